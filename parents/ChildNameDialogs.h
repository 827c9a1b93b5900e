#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace pondwise {

// The dialogs that keep a list of children, in the parents' menu and in the class window; tests
// answer in their place.

// Asks for a name, starting from `current`; nothing when the parent or teacher cancels.
using NameAsker =
    std::function<std::optional<QString>(const QString& title, const QString& current)>;
// Asks whether to go ahead.
using Confirmer = std::function<bool(const QString& question)>;

// A dialog with one line, labelled `label`; the name typed comes back as typed.
std::optional<QString> AskNameWithDialog(QWidget* parent, const QString& title,
                                         const QString& label, const QString& current);
// Yes or no, no when Return is pressed. The question holds a child's name: it is shown as text,
// never as markup.
bool ConfirmWithDialog(QWidget* parent, const QString& title, const QString& question);

// The name typed, cleaned as a child's name (CleanChildName): empty when nothing that counts was
// typed; nothing when the dialog was cancelled.
std::optional<QString> AskCleanChildName(const NameAsker& ask, const QString& title,
                                         const QString& current);

} // namespace pondwise
