#pragma once

#include <QString>
#include <string_view>

class QIODevice;
class QWidget;

namespace pondwise {

// Asks where to save a CSV file: in the documents folder, under `suggestedName` to start with.
// Empty when the parent or teacher cancels.
QString ChooseCsvFile(QWidget* parent, const QString& title, const QString& suggestedName);

// Writes the whole of `piece` to `out`: false when any of it could not be written.
bool WriteWhole(QIODevice& out, std::string_view piece);

} // namespace pondwise
