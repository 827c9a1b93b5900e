/*
 * Lays a set's facts out as a table of cells and mirrors the tooltip of a cell into a label.
 * SetUpFactGrid connects the table's signals, so it is for one call per table, while FillFactGrid
 * can run again for each new grid. The painter passed to FillFactGrid gives a cell its tooltip,
 * and the handler set up earlier reads it from there.
 */
#include "FactGridTable.h"

#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>

namespace pondwise {

void SetUpFactGrid(QTableWidget& table, int cellWidth, int cellHeight, QLabel& details) {
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, cellEntered would come only while a mouse button is held down.
    table.setMouseTracking(true);
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.horizontalHeader()->setDefaultSectionSize(cellWidth);
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(cellHeight);
    table.setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table.setStyleSheet(QStringLiteral("QTableWidget::item:selected { border: 2px solid #333; "
                                       "color: black; }"));
    // Places without a cell or a tooltip leave the last details standing. The label is captured by
    // reference and is also the connections' context, so they end with it.
    const auto showDetails = [&table, &details](int row, int column) {
        const QTableWidgetItem* item = table.item(row, column);
        if (item != nullptr && !item->toolTip().isEmpty()) {
            details.setText(item->toolTip());
        }
    };
    QObject::connect(&table, &QTableWidget::currentCellChanged, &details, showDetails);
    QObject::connect(&table, &QTableWidget::cellEntered, &details, showDetails);
}

namespace {

void ShapeFactTable(QTableWidget& table, const FactGrid& grid) {
    table.clear();
    table.setRowCount(static_cast<int>(grid.rows.size()));
    table.setColumnCount(static_cast<int>(grid.columns.size()));
    QStringList rowNames;
    for (const int row : grid.rows) {
        rowNames << QString::number(row);
    }
    QStringList columnNames;
    for (const int column : grid.columns) {
        // Starting from a QString makes + join text: operation '+' and column 3 give "+3".
        columnNames << QString(QChar::fromLatin1(grid.operation)) + QString::number(column);
    }
    table.setVerticalHeaderLabels(rowNames);
    table.setHorizontalHeaderLabels(columnNames);
}

} // namespace

void FillFactGrid(
    QTableWidget& table, const FactGrid& grid,
    const std::function<void(QTableWidgetItem& cell, const FactCounts& fact)>& paint) {
    ShapeFactTable(table, grid);
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        for (std::size_t c = 0; c < grid.columns.size(); ++c) {
            auto* item = new QTableWidgetItem;
            if (const auto& fact = grid.cells[r][c]) {
                paint(*item, *fact);
                // Set after `paint`, so this alignment wins over one that `paint` chose.
                item->setTextAlignment(Qt::AlignCenter);
            } else {
                item->setFlags(Qt::NoItemFlags);
            }
            // The table takes ownership of the item here.
            table.setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
}

} // namespace pondwise
