#pragma once

#include "ClassOverview.h"
#include "ProblemSets.h"

class QLabel;
class QTableWidget;

namespace pondwise {

// The class's grid of a set's facts ("全班最需要练的题"): each cell says the share of the class
// that has the fact weak or due, shaded from grey (nobody) to deep orange (everybody), and its
// tooltip how many children that is. The whole grid is shown, as the report shows it: a teacher
// compares facts at a glance, on a classroom projector of 1024 x 768.
void SetUpClassNeedsGrid(QTableWidget& grid, QLabel& details);
void ShowClassNeeds(QTableWidget& grid, const ClassOverview& overview, int problemSet,
                    const ProblemSetSource& problemSets);

} // namespace pondwise
