#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("Pondwise: the game window is not built yet."));
    placeholder.setWindowTitle(QStringLiteral("Pondwise"));
    placeholder.resize(426, 500);
    placeholder.show();
    return app.exec();
}
