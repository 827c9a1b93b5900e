#pragma once

#include "PracticeReport.h"

#include <functional>

class QLabel;
class QTableWidget;
class QTableWidgetItem;

namespace pondwise {

// The grid of a set's facts, as the report and the class window both show a set: a row for each
// first number, a column for the operation and each second number ("+3"), one cell per fact.

// Cells of a fixed size, one chosen at a time, never edited; the tooltip of the cell chosen or
// under the pointer is shown in `details` as well.
void SetUpFactGrid(QTableWidget& table, int cellWidth, int cellHeight, QLabel& details);

// Empties `table`, gives it the grid's rows and columns, each headed by its number, and makes a
// cell for each place in it: `paint` fills a fact's cell, centred; a place without a fact is left
// empty and cannot be chosen.
void FillFactGrid(QTableWidget& table, const FactGrid& grid,
                  const std::function<void(QTableWidgetItem& cell, const FactCounts& fact)>& paint);

} // namespace pondwise
