#include "RulesWindow.h"

#include "Layout.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

namespace pondwise {

// A dialog to the window system: Qt passes a window's transient parent on to X11
// (WM_TRANSIENT_FOR) only for dialogs, and that is what keeps the rules above the main window.
RulesWindow::RulesWindow(std::function<void()> onUnload)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      rulesLabel_(new QLabel(QStringLiteral("Label1"), this)), onUnload_(std::move(onUnload)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(layout::kRulesClientSize);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, QColor(layout::kRulesBackground));
    setPalette(white);

    rulesLabel_->setGeometry(layout::kRulesLabel);
    // Shown as it is written, never read as markup.
    rulesLabel_->setTextFormat(Qt::PlainText);
    rulesLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rulesLabel_->setWordWrap(true);
    placeAndTranslate();
}

QString RulesWindow::rulesText() {
    return QCoreApplication::translate("RulesWindow", "游戏目的：帮助儿童提高口算能力。") +
           QStringLiteral("\r\n\r\n") +
           QCoreApplication::translate(
               "RulesWindow",
               "游戏方法：青蛙妈妈给每个小蝌蚪出了一道算术题，小蝌蚪要做对了才能找到自己"
               "的妈妈，如果找不到，青蛙妈妈就会告诉小蝌蚪答案。使用键盘的上下左右箭头"
               "调整小蝌蚪的位置，使小蝌蚪能碰到自己的妈妈，找对了小蝌蚪就会和妈妈一起"
               "游走。");
}

void RulesWindow::placeAndTranslate() {
    move(layout::kRulesPlace);
    retranslateUi();
}

void RulesWindow::retranslateUi() {
    setWindowTitle(QCoreApplication::translate("RulesWindow", "玩法"));
    rulesLabel_->setText(rulesText());
}

// An open window follows a change of language at once.
void RulesWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QWidget::changeEvent(event);
}

void RulesWindow::closeEvent(QCloseEvent* event) {
    if (onUnload_) {
        onUnload_();
    }
    event->accept();
}

} // namespace pondwise
