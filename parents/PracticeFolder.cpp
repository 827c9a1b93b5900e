/*
 * Places the practice record in the user's data location, or beside the executable when Qt names
 * none, without creating the folder.
 */
#include "PracticeFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace pondwise {

QString practiceRecordFile() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) {
        folder = QCoreApplication::applicationDirPath();
    }
    return QDir(folder).filePath(QStringLiteral("practice.sqlite3"));
}

} // namespace pondwise
