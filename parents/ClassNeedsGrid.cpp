#include "ClassNeedsGrid.h"

#include "FactGridTable.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <map>

namespace pondwise {

namespace {

// As narrow as a fact and its share need.
constexpr int kGridCellWidth = 48;
constexpr int kGridCellHeight = 40;

// The share of the class that needs a fact, as a shade from the report's "not yet seen" grey
// (nobody) to a deep version of its "weak" orange (everybody): the darker, the more children.
QColor ShadeOf(double share) {
    const QColor none(238, 238, 238);
    const QColor all(236, 142, 60);
    const double s = std::clamp(share, 0.0, 1.0);
    const auto mix = [s](int from, int to) {
        return static_cast<int>(std::lround(from + (to - from) * s));
    };
    return {mix(none.red(), all.red()), mix(none.green(), all.green()),
            mix(none.blue(), all.blue())};
}

} // namespace

void SetUpClassNeedsGrid(QTableWidget& grid, QLabel& details) {
    SetUpFactGrid(grid, kGridCellWidth, kGridCellHeight, details);
}

void ShowClassNeeds(QTableWidget& grid, const ClassOverview& overview, int problemSet,
                    const ProblemSetSource& problemSets) {
    std::map<std::string, const FactNeed*> needs;
    for (const FactNeed& need : overview.needsOf(problemSet)) {
        needs[need.question] = &need;
    }
    const int children = static_cast<int>(overview.children.size());
    FillFactGrid(grid, BuildFactGrid(problemSet, {}, problemSets),
                 [&](QTableWidgetItem& item, const FactCounts& fact) {
                     const auto found = needs.find(fact.question);
                     const FactNeed* need = found != needs.end() ? found->second : nullptr;
                     const double share = need != nullptr ? need->share : 0.0;
                     const int count = need != nullptr ? need->children : 0;
                     item.setText(QString::fromStdString(fact.question) + QLatin1Char('\n') +
                                  QStringLiteral("%1%").arg(std::lround(share * 100)));
                     item.setBackground(ShadeOf(share));
                     item.setForeground(share > 0.6 ? QColor(255, 255, 255) : QColor(40, 40, 40));
                     // The set's own question, never a text from the server.
                     item.setToolTip(QCoreApplication::translate("ClassWindow",
                                                                 "%1：%2 / %3 个孩子薄弱或该复习")
                                         .arg(QString::fromStdString(fact.question))
                                         .arg(count)
                                         .arg(children));
                 });
    const int frame = 2 * grid.frameWidth();
    grid.setMinimumSize(
        grid.verticalHeader()->sizeHint().width() + grid.columnCount() * kGridCellWidth + frame,
        grid.horizontalHeader()->sizeHint().height() + grid.rowCount() * kGridCellHeight + frame);
}

} // namespace pondwise
