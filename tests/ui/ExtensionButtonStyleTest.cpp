// The menu bar's extension button shows two chevrons pointing the way its hidden menus lie,
// in the button text's colour, at whatever size the button asks for.
#include "ExtensionButtonStyle.h"

#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QStyleOption>
#include <QtTest>

namespace {

// The rightmost column with ink in a row, or -1.
int rightmostInk(const QImage& image, int y) {
    for (int x = image.width() - 1; x >= 0; --x) {
        if (qAlpha(image.pixel(x, y)) > 64) {
            return x;
        }
    }
    return -1;
}

QImage arrows(Qt::LayoutDirection direction, int size) {
    pondwise::ExtensionButtonStyle style;
    QStyleOption option;
    option.direction = direction;
    const QIcon icon =
        style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option, nullptr);
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class ExtensionButtonStyleTest : public QObject {
    Q_OBJECT

  private slots:
    void chevronsPointTheWayOfTheText_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("16 pixels") << 16;
        QTest::newRow("32 pixels") << 32;
    }
    void chevronsPointTheWayOfTheText() {
        QFETCH(int, size);
        const QImage leftToRight = arrows(Qt::LeftToRight, size);
        QCOMPARE(leftToRight.size(), QSize(size, size));
        // Pointing right: the tips, half-way down, reach further right than the tails.
        const int tip = rightmostInk(leftToRight, size / 2);
        const int tail = rightmostInk(leftToRight, size * 5 / 16);
        QVERIFY2(tail >= 0 && tip > tail,
                 qPrintable(QStringLiteral("tip %1, tail %2").arg(tip).arg(tail)));

        // Right to left, the same arrows seen in a mirror.
        const QImage rightToLeft = arrows(Qt::RightToLeft, size);
        const QImage mirrored = leftToRight.mirrored(true, false);
        int differing = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (std::abs(qAlpha(rightToLeft.pixel(x, y)) - qAlpha(mirrored.pixel(x, y))) > 32) {
                    ++differing;
                }
            }
        }
        QCOMPARE(differing, 0);
    }

    void inkIsTheButtonTextColour() {
        const QImage image = arrows(Qt::LeftToRight, 16);
        const QColor text = QApplication::palette().color(QPalette::ButtonText);
        int solid = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 255) {
                    ++solid;
                    QCOMPARE(QColor(pixel).rgb(), text.rgb());
                }
            }
        }
        QVERIFY(solid > 0);
    }
};

QTEST_MAIN(ExtensionButtonStyleTest)
#include "ExtensionButtonStyleTest.moc"
