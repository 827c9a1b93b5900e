#pragma once

#include <QString>

namespace pondwise {

// The practice record's file, in this program's data folder of the user: the folder the
// leaderboards fall back to.
QString practiceRecordFile();

} // namespace pondwise
