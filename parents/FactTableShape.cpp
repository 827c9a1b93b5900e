/*
 * Sizes and heads an emptied table from a grid's numbers, without making any cells.
 */
#include "FactTableShape.h"

#include <QStringList>
#include <QTableWidget>

namespace pondwise {

void ShapeFactTable(QTableWidget& table, const FactGrid& grid) {
    // clear() drops items and headers but keeps the old dimensions, so both counts are set before
    // the labels, which reach only existing rows and columns.
    table.clear();
    table.setRowCount(static_cast<int>(grid.rows.size()));
    table.setColumnCount(static_cast<int>(grid.columns.size()));
    QStringList rowNames;
    for (const int row : grid.rows) {
        rowNames << QString::number(row);
    }
    QStringList columnNames;
    for (const int column : grid.columns) {
        columnNames << QString(QChar::fromLatin1(grid.operation)) + QString::number(column);
    }
    table.setVerticalHeaderLabels(rowNames);
    table.setHorizontalHeaderLabels(columnNames);
}

} // namespace pondwise
