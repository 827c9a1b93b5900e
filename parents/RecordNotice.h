#pragma once

#include "PracticeRecorder.h"

#include <QString>

namespace pondwise {

// What the report says about the record in this run: that a damaged record was kept aside,
// that the record cannot be opened, or that this run's games are not being kept, and why.
// Empty when all is well. `opened`: the report could read the record.
QString RecordNotice(const RecordingState& recording, bool opened);

// Why a machine set up for a class's server keeps this run's games at home: the classroom's
// part of the program is missing or does not load.
QString ClassroomMissingNotice();

// Why games are not kept, in a few words for a parent; `file` names the file beside the record
// that the problem is about, when it is one.
QString ProblemReason(RecordProblem problem, const QString& file = {});

} // namespace pondwise
