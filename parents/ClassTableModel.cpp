/*
 * Keeps the children as they were read and answers a view's requests cell by cell and role by
 * role. The counts are not stored: they are worked out from a child's knowledge of `problemSet_`
 * at each request, so show() replaces the children and the set together. Rows stay in the order
 * given; sorting is left to a proxy that compares the values of kSortRole.
 */
#include "ClassTableModel.h"

#include "ChildrenMenu.h"
#include "PlainLabels.h"
#include "ShownDate.h"

#include <QBrush>
#include <QCoreApplication>
#include <QDateTime>

namespace pondwise {

namespace {

// The report's colours of the states, behind a count that is not nought.
QVariant CountBackground(int column, int count) {
    // An empty QVariant leaves the view its own background, alternating row colours included.
    if (count <= 0) {
        return {};
    }
    switch (column) {
    case ClassTableModel::kKnown:
        return QBrush(QColor(190, 226, 180));
    case ClassTableModel::kDue:
        return QBrush(QColor(178, 208, 246));
    case ClassTableModel::kWeak:
        return QBrush(QColor(248, 210, 140));
    default:
        return {};
    }
}

// Whatever is not known, due or weak counts as not yet seen, so the callers must rule out the name
// and last-played columns first.
int CountOf(const KnowledgeTally& t, int column) {
    switch (column) {
    case ClassTableModel::kKnown:
        return t.known;
    case ClassTableModel::kDue:
        return t.due;
    case ClassTableModel::kWeak:
        return t.weak;
    default:
        return t.notYetSeen;
    }
}

} // namespace

void ClassTableModel::show(std::vector<ClassChild> children, int problemSet) {
    // Both members change inside the reset, so a view cannot read new children with the old set. A
    // reset also makes views drop their selection; ClassWindow::showClass puts it back.
    beginResetModel();
    children_ = std::move(children);
    problemSet_ = problemSet;
    endResetModel();
}

void ClassTableModel::clear() {
    // The set number is kept; only the rows go.
    show({}, problemSet_);
}

void ClassTableModel::retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
    // Without rows the last index would be row -1, which is no valid cell. Of the cells, only the
    // last-played column holds words translated here; the counts and names stay as they are.
    if (!children_.empty()) {
        emit dataChanged(index(0, kLastPlayed), index(rowCount() - 1, kLastPlayed));
    }
}

int ClassTableModel::rowCount(const QModelIndex& parent) const {
    // A table is flat: cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(children_.size());
}

int ClassTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ClassTableModel::shown(const ClassChild& child, int column) const {
    if (column == kName) {
        return ShownChildName(child.name);
    }
    if (column == kLastPlayed) {
        return child.lastPlayedMs ? ShownDate(QDateTime::fromMSecsSinceEpoch(*child.lastPlayedMs))
                                  : QCoreApplication::translate("ClassWindow", "还没玩过");
    }
    // An int, not text, so that the sort role can reuse it: 9 sorts before 10, where as text "10"
    // would come first.
    return CountOf(child.knowledgeOf(problemSet_), column);
}

QVariant ClassTableModel::data(const QModelIndex& index, int role) const {
    // Guards the vector access below against an index that no longer has a row.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const ClassChild& child = children_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    const bool count = column != kName && column != kLastPlayed;
    switch (role) {
    case Qt::DisplayRole:
        return shown(child, column);
    case kSortRole:
        // A child who has not played sorts before every game.
        return column == kLastPlayed
                   ? QVariant::fromValue<qlonglong>(child.lastPlayedMs.value_or(0))
                   : shown(child, column);
    // Other columns answer with an empty QVariant, so the id has to be asked of the name's cell,
    // as ClassWindow does.
    case kIdRole:
        return column == kName ? QVariant::fromValue<qlonglong>(child.id) : QVariant();
    case Qt::ToolTipRole:
        // A long name is cut short on a narrow screen; it is whole in its tooltip.
        return column == kName ? PlainToolTip(ShownChildName(child.name)) : QVariant();
    case Qt::TextAlignmentRole:
        return count ? QVariant(static_cast<int>(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::BackgroundRole:
        // The count is worked out again for the colour; a count of 0 gets none, and neither does
        // the not-yet-seen column.
        return count ? CountBackground(column, CountOf(child.knowledgeOf(problemSet_), column))
                     : QVariant();
    default:
        return {};
    }
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers, and roles other than the text, keep Qt's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case kName:
        return QCoreApplication::translate("ClassWindow", "孩子");
    case kKnown:
        return QCoreApplication::translate("ClassWindow", "已掌握");
    case kDue:
        return QCoreApplication::translate("ClassWindow", "该复习");
    case kWeak:
        return QCoreApplication::translate("ClassWindow", "薄弱");
    case kNotYetSeen:
        return QCoreApplication::translate("ClassWindow", "还没见过");
    case kLastPlayed:
        return QCoreApplication::translate("ClassWindow", "上次玩");
    default:
        return {};
    }
}

} // namespace pondwise
