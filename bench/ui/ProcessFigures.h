#pragma once

#include <QtGlobal>

// What /proc tells about a running process.
namespace procfs {

// Resident memory, in kilobytes; 0 when unknown.
qint64 residentKb(qint64 pid);
// How many shared libraries the process has mapped, the program itself not counted.
int mappedLibraries(qint64 pid);
// Processor time of all the process's threads so far, in microseconds, to the scheduler's
// precision: the work done, however busy the machine.
qint64 runTimeUs(qint64 pid);
// Processor time used so far, user and system together, in milliseconds.
qint64 cpuMs(qint64 pid);

} // namespace procfs
