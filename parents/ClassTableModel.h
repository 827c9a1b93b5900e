#pragma once

#include "ClassOverview.h"

#include <QAbstractTableModel>
#include <vector>

namespace pondwise {

// The class table's rows: one per child, with the counts of the set shown in each state and
// when the child last played. Numbers and times sort as numbers and times, not as the text the
// locale writes them in (`kSortRole`).
class ClassTableModel : public QAbstractTableModel {
  public:
    enum Column { kName, kKnown, kDue, kWeak, kNotYetSeen, kLastPlayed, kColumns };
    // The child's id, on the name's cell.
    static constexpr int kIdRole = Qt::UserRole;
    static constexpr int kSortRole = Qt::UserRole + 1;

    // The children as read, with the counts of `problemSet`.
    void show(std::vector<ClassChild> children, int problemSet);
    void clear();
    // The headers and the words for a child who has not played, in the language now shown.
    void retranslate();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

  private:
    [[nodiscard]] QVariant shown(const ClassChild& child, int column) const;

    std::vector<ClassChild> children_;
    int problemSet_ = 1;
};

} // namespace pondwise
