// The barest Qt 6 window of the main window's size and place, for the start-up figures to be
// measured against.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    QPalette colour = window.palette();
    colour.setColor(QPalette::Window, QColor(200, 40, 200));
    window.setPalette(colour);
    window.setAutoFillBackground(true);
    window.setFixedSize(426, 520);
    window.move(133, 0);
    window.show();
    return QApplication::exec();
}
