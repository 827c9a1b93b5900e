// The barest Qt 6 window of the main window's size and place, for the start-up figures to be
// measured against. With --caption it also shows a menu bar with one Chinese menu: the least a
// window pays to draw any text at all, font configuration and all.
#include <QApplication>
#include <QMenuBar>
#include <QVBoxLayout>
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
    if (QApplication::arguments().contains(QStringLiteral("--caption"))) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* menus = new QMenuBar;
        menus->addMenu(QStringLiteral("开始"));
        layout->setMenuBar(menus);
        layout->addStretch();
    }
    window.show();
    return QApplication::exec();
}
