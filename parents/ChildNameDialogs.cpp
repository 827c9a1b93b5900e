/*
 * Asks for a name or a yes or no through modal Qt dialogs, and cleans a typed name with
 * CleanChildName(), keeping a cancelled dialog apart from a name that comes out empty.
 */
#include "ChildNameDialogs.h"

#include "ChildrenMenu.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace pondwise {

std::optional<QString> AskNameWithDialog(QWidget* parent, const QString& title,
                                         const QString& label, const QString& current) {
    bool ok = false;
    const QString typed =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, current, &ok);
    // The text alone cannot tell a cancelled dialog from one accepted with nothing typed; only ok
    // does.
    return ok ? std::optional<QString>(typed) : std::nullopt;
}

bool ConfirmWithDialog(QWidget* parent, const QString& title, const QString& question) {
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> AskCleanChildName(const NameAsker& ask, const QString& title,
                                         const QString& current) {
    const std::optional<QString> typed = ask(title, current);
    if (!typed) {
        return std::nullopt;
    }
    return CleanChildName(*typed);
}

} // namespace pondwise
