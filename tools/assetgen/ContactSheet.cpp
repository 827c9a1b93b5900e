/*
 * Builds one large picture that shows bitmaps, icons, a mocked-up board corner and the given sound
 * plots, each under a caption. It works in three passes: collect the entries, place them in rows,
 * paint them. The sheet is created between the last two, because its height is known only after
 * the placing. A file that can't be read gives a null image, whose entry keeps its caption over an
 * empty space.
 */
#include "ContactSheet.h"

#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace assetgen {

namespace {

constexpr int kSheetWidth = 3000;
constexpr int kGap = 24;
constexpr int kCaption = 34;

// magnify asks for a second copy at four times the size, to the right of the first.
struct Entry {
    QString caption;
    QImage picture;
    bool magnify = true;
};

QImage loadBitmap(const QString& assetsDir, int number) {
    return QImage(QStringLiteral("%1/bitmaps/%2.bmp").arg(assetsDir).arg(number));
}

// A board cell as the game shows it: the picture with its text printed from the top-left.
QImage printedOn(const QImage& cell, const QString& text, int pixelSize, const QColor& colour) {
    // Works on a copy, so the cell passed in stays as it was, and in a format QPainter can paint
    // on, which an image with a colour table is not.
    QImage shown = cell.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRect(0, 0, shown.width(), shown.height()), Qt::AlignLeft | Qt::AlignTop,
                     text);
    return shown;
}

// A corner of the board during a game: frog mothers, the falling pair and a met cell.
QImage boardCorner(const QString& assetsDir) {
    // Cells of 70 by 45 with a line of 1 pixel between them, hence the steps of 71 and 46 and a
    // board of 212 by 137. The fill shows as these lines and in the two cells left empty.
    QImage board(3 * 71 - 1, 3 * 46 - 1, QImage::Format_RGB32);
    board.fill(QColor(125, 198, 34));
    QPainter painter(&board);
    const QImage frog = loadBitmap(assetsDir, 300);
    const QImage tadpole = loadBitmap(assetsDir, 301);
    const QImage away = loadBitmap(assetsDir, 302);
    painter.drawImage(71, 0, printedOn(tadpole, QStringLiteral("7+5"), 16, Qt::red));
    painter.drawImage(142, 0, printedOn(tadpole, QStringLiteral("10-9"), 16, Qt::red));
    painter.drawImage(0, 92, printedOn(frog, QStringLiteral("12"), 19, Qt::black));
    painter.drawImage(71, 92, away);
    painter.drawImage(142, 92, printedOn(frog, QStringLiteral("1"), 19, Qt::black));
    painter.drawImage(0, 46, printedOn(frog, QStringLiteral("18"), 19, Qt::black));
    painter.drawImage(142, 46, printedOn(frog, QStringLiteral("10"), 19, Qt::black));
    return board;
}

} // namespace

QImage makeContactSheet(const QString& assetsDir, const QStringList& soundPlots) {
    std::vector<Entry> entries;
    for (int number : {101, 102, 300, 301, 302, 204, 214, 224, 234, 244}) {
        entries.push_back({QStringLiteral("bitmap %1").arg(number), loadBitmap(assetsDir, number)});
    }
    entries.push_back(
        {QStringLiteral("board corner in play (300, 301, 302 with text)"), boardCorner(assetsDir)});
    for (int size : {16, 32, 48, 64, 128}) {
        entries.push_back(
            {QStringLiteral("icon %1").arg(size),
             QImage(QStringLiteral("%1/icon/pondwise-%2.png").arg(assetsDir).arg(size)),
             size <= 32});
    }
    entries.push_back({QStringLiteral("icon, 16 colours"),
                       QImage(QStringLiteral("%1/icon/pondwise-16colours.png").arg(assetsDir))});
    for (const QString& plot : soundPlots) {
        entries.push_back(
            {QStringLiteral("sound %1").arg(QFileInfo(plot).baseName()), QImage(plot), false});
    }

    // Lay the entries out in rows, left to right.
    struct Placed {
        QPoint at;
        const Entry* entry;
    };
    std::vector<Placed> placed;
    int x = kGap;
    int y = kGap;
    int rowHeight = 0;
    // The space an entry takes, caption strip included. A magnified 70 by 45 picture needs 70 * 5
    // + 24 = 374 across and 34 + 180 = 214 down; without the second copy it would need 70 by 79.
    auto extent = [](const Entry& e) {
        const QSize one = e.picture.size();
        const int scale = e.magnify ? 4 : 0;
        return QSize(one.width() * (1 + scale) + (e.magnify ? kGap : 0),
                     kCaption + std::max(one.height(), one.height() * scale));
    };
    for (const Entry& entry : entries) {
        const QSize size = extent(entry);
        // An entry at the start of a row is not moved on, even if it is wider than the sheet, as
        // that would only leave an empty row.
        if (x + size.width() > kSheetWidth && x > kGap) {
            x = kGap;
            y += rowHeight + kGap * 2;
            rowHeight = 0;
        }
        // Points into entries, which must not grow from here on, or the pointers would dangle.
        placed.push_back({QPoint(x, y), &entry});
        x += size.width() + kGap * 3;
        rowHeight = std::max(rowHeight, size.height());
    }

    QImage sheet(kSheetWidth, y + rowHeight + kGap, QImage::Format_RGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter painter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    painter.setFont(font);
    for (const Placed& p : placed) {
        const Entry& e = *p.entry;
        painter.setPen(Qt::black);
        // The point given is the text's baseline, 24 pixels down in the caption strip of 34.
        painter.drawText(p.at + QPoint(0, 24), e.caption);
        const QPoint origin = p.at + QPoint(0, kCaption);
        // A checkerboard under pictures with transparency.
        if (e.picture.hasAlphaChannel()) {
            // The squares cover both copies and the gap between them; they alternate because (cx +
            // cy) / 8 changes parity at each step of 8.
            const QSize size = extent(e) - QSize(0, kCaption);
            for (int cy = 0; cy < size.height(); cy += 8) {
                for (int cx = 0; cx < size.width(); cx += 8) {
                    const bool dark = ((cx + cy) / 8) % 2 == 0;
                    painter.fillRect(QRect(origin + QPoint(cx, cy), QSize(8, 8)),
                                     dark ? QColor(200, 200, 200) : QColor(250, 250, 250));
                }
            }
        }
        painter.drawImage(origin, e.picture);
        if (e.magnify) {
            // The fast transformation takes the nearest pixel without smoothing, so each one
            // becomes a sharp 4 by 4 block.
            const QImage large = e.picture.scaled(e.picture.size() * 4, Qt::IgnoreAspectRatio,
                                                  Qt::FastTransformation);
            painter.drawImage(origin + QPoint(e.picture.width() + kGap, 0), large);
        }
    }
    return sheet;
}

} // namespace assetgen
