// Writes every bitmap, sound and icon of the game into the assets folder, or, with
// --sheet, draws a contact sheet of what is there for a reviewer.
#include "ContactSheet.h"
#include "Files.h"
#include "Pictures.h"
#include "Sounds.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <functional>

namespace {

// Replaces a file that already exists. Writing fewer bytes than given counts as a failure, just
// like a file that cannot be opened.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool writeBitmap(const QString& path, const QImage& picture) {
    // 24-bit BMP: Qt writes every image without a colour table at 24 bits a pixel.
    if (!picture.convertToFormat(QImage::Format_RGB32).save(path, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool writePng(const QString& path, const QImage& picture) {
    if (!picture.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Carries on after a failed write, so one run reports every file that could not be written, and
// then returns 1. A folder that cannot be made shows up as failures of the files inside it.
int generate(const QString& assetsDir) {
    QDir root(assetsDir);
    for (const char* folder : {"bitmaps", "sounds", "icon"}) {
        root.mkpath(QString::fromLatin1(folder));
    }
    // The number becomes the file name. Default arguments are lost when a function is stored this
    // way, so the scale is always passed.
    const std::pair<int, std::function<QImage(int)>> bitmaps[] = {
        {101, assetgen::drawBanner},       {102, assetgen::drawPond},
        {300, assetgen::drawFrogMother},   {301, assetgen::drawFallingTadpole},
        {302, assetgen::drawSwimmingAway}, {204, assetgen::drawSnail},
        {214, assetgen::drawBee},          {224, assetgen::drawButterfly},
        {234, assetgen::drawChick},        {244, assetgen::drawRotorCreature},
    };
    bool ok = true;
    for (const auto& [number, draw] : bitmaps) {
        // With &= the call on the right runs even when ok is already false, whereas && would skip
        // the remaining files.
        ok &= writeBitmap(root.filePath(QStringLiteral("bitmaps/%1.bmp").arg(number)), draw(1));
        // The sets for sharper screens, as PNG: a quarter of the size of the same BMP.
        for (int scale : {2, 3}) {
            const QString name = QStringLiteral("bitmaps/%1@%2x.png").arg(number).arg(scale);
            ok &= writePng(root.filePath(name), draw(scale).convertToFormat(QImage::Format_RGB32));
        }
    }
    ok &= writeFile(root.filePath(QStringLiteral("sounds/104.wav")),
                    assetgen::wavFile(assetgen::makeJingle(), assetgen::kJingleRate));
    ok &= writeFile(root.filePath(QStringLiteral("sounds/106.wav")),
                    assetgen::wavFile(assetgen::makeReward(), assetgen::kRewardRate));
    for (int size : {16, 32, 48, 64, 96, 128, 256}) {
        ok &= writePng(root.filePath(QStringLiteral("icon/pondwise-%1.png").arg(size)),
                       assetgen::drawIcon(size));
    }
    // Drawn once and used for both the PNG and the ICO, so the two hold the same picture.
    const QImage sixteen = assetgen::drawIcon(32, assetgen::IconColours::Sixteen);
    ok &= writePng(root.filePath(QStringLiteral("icon/pondwise-16colours.png")), sixteen);
    ok &= writeFile(root.filePath(QStringLiteral("icon/pondwise.ico")),
                    assetgen::icoFile(assetgen::drawIcon(32), sixteen));
    return ok ? 0 : 1;
}

} // namespace

// Returns 0 on success, 1 when something could not be written and 2 when the arguments fit neither
// form.
int main(int argc, char** argv) {
    if (argc == 2) {
        return generate(QString::fromLocal8Bit(argv[1]));
    }
    if (argc >= 4 && QByteArray(argv[1]) == "--sheet") {
        // Captions need fonts, and fonts need an application; no screen is needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            // Has to happen before the application object is created, which is when Qt picks its
            // platform. A value the user has set is kept.
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QGuiApplication app(argc, argv);
        QStringList plots;
        // Everything after the output name is a plot, and there may be none.
        for (int i = 4; i < argc; ++i) {
            plots << QString::fromLocal8Bit(argv[i]);
        }
        const QImage sheet = assetgen::makeContactSheet(QString::fromLocal8Bit(argv[2]), plots);
        return sheet.save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
    }
    std::fprintf(stderr,
                 "usage: %s ASSETS_DIR\n       %s --sheet ASSETS_DIR OUT.png "
                 "[SOUND_PLOT.png...]\n",
                 argv[0], argv[0]);
    return 2;
}
