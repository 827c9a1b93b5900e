/*
 * Reads a process's memory, mapped libraries and processor time from the text files under /proc,
 * afresh at each call, and gives 0 when they cannot be opened.
 */
#include "ProcessFigures.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <unistd.h>

namespace procfs {

qint64 residentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // Files under /proc report a size of zero, so a loop on atEnd() would stop at once; readAll()
    // does not rely on the size.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

int mappedLibraries(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) {
        return 0;
    }
    QSet<QByteArray> libraries;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // The path is the sixth field; a library's name has ".so" in it, as "libc.so.6".
        const QByteArray path = line.simplified().split(' ').value(5);
        if (path.startsWith('/') && path.contains(".so")) {
            // A library has a line for each mapped segment; the set counts it once.
            libraries.insert(path);
        }
    }
    return static_cast<int>(libraries.size());
}

qint64 runTimeUs(qint64 pid) {
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    qint64 totalNs = 0;
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + u'/' + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly)) {
            // The first number is nanoseconds on the processor; a thread gone since the listing
            // adds nothing.
            totalNs += schedstat.readAll().split(' ').value(0).toLongLong();
        }
    }
    return totalNs / 1000;
}

qint64 cpuMs(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // The fields after the command name, which may itself hold spaces.
    const QByteArray text = stat.readAll();
    // After the last ')' index 0 is the state, so 11 and 12 are user and system ticks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    // Multiplying first keeps the fraction: at 100 ticks a second, 7 ticks give 70 ms, not 0.
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

} // namespace procfs
