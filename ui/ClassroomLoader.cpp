/*
 * Tries the folders in order until a library yields the factory symbol, gathering a reason for
 * each failure; the result carries either what the factory made or those reasons joined by
 * semicolons.
 */
#include "ClassroomLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace pondwise {

LoadedClassroom LoadClassroom(const QStringList& folders) {
    LoadedClassroom loaded;
    QStringList tried;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QLatin1String(kClassroomLibraryFile));
        if (!QFileInfo::exists(path)) {
            tried << path + QStringLiteral(": not there");
            continue;
        }
        // Never unloaded: the record and the window it makes run its code until the program
        // ends.
        QLibrary library(path);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            tried << library.errorString();
            continue;
        }
        if (auto factory =
                reinterpret_cast<ClassroomFactory>(library.resolve(kClassroomFactoryName))) {
            // Returning destroys only the QLibrary object, which leaves the library itself loaded.
            loaded.classroom.reset(factory());
            return loaded;
        }
        // Read before unload(), which can replace the message.
        tried << library.errorString();
        library.unload();
    }
    // With no folders given, the parentheses are simply empty.
    loaded.problem = (QStringLiteral("no classroom library could be loaded (") +
                      tried.join(QStringLiteral("; ")) + QLatin1Char(')'))
                         .toStdString();
    return loaded;
}

} // namespace pondwise
