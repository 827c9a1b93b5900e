#pragma once

#include "PracticeReport.h"

class QTableWidget;

namespace pondwise {

// Empties `table` and gives it the grid's rows and columns, each row headed by its first number
// and each column by the operation and its second number ("+3"), as the report's grid and the
// class's grid both show a set.
void ShapeFactTable(QTableWidget& table, const FactGrid& grid);

} // namespace pondwise
