/*
 * Picks a CSV file's path through a save dialog and writes bytes to a device that the caller has
 * already opened.
 */
#include "CsvSaving.h"

#include <QDir>
#include <QFileDialog>
#include <QIODevice>
#include <QStandardPaths>

namespace pondwise {

QString ChooseCsvFile(QWidget* parent, const QString& title, const QString& suggestedName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(suggestedName),
                                        QStringLiteral("CSV (*.csv)"));
}

bool WriteWhole(QIODevice& out, std::string_view piece) {
    // write() returns the bytes taken or -1, so a partial write and an error both give false.
    return out.write(piece.data(), static_cast<qint64>(piece.size())) ==
           static_cast<qint64>(piece.size());
}

} // namespace pondwise
