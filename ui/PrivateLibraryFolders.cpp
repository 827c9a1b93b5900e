/*
 * Lists the library folders afresh on each call, from the running program's location, so a
 * QCoreApplication must already exist.
 */
#include "PrivateLibraryFolders.h"

#include <QCoreApplication>
#include <QDir>

namespace pondwise {

QStringList privateLibraryFolders() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList folders{programFolder};
#if defined(PONDWISE_PRIVATE_LIBDIR_FROM_PROGRAM) && defined(PONDWISE_PRIVATE_LIBDIR)
    // Cleaning resolves "..", so /usr/bin with ../lib/x becomes /usr/lib/x and the text comparison
    // below can spot a duplicate.
    folders << QDir::cleanPath(programFolder + u'/' +
                               QStringLiteral(PONDWISE_PRIVATE_LIBDIR_FROM_PROGRAM));
    const QString installed = QStringLiteral(PONDWISE_PRIVATE_LIBDIR);
    if (!folders.contains(installed)) {
        folders << installed;
    }
#endif
    return folders;
}

} // namespace pondwise
