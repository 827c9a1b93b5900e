#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

namespace pondwise {

// The scores of the last games of a set as bars, oldest on the left, the best score written
// above the tallest.
class ScoreChart : public QWidget {
  public:
    explicit ScoreChart(QWidget* parent = nullptr);

    void setScores(std::vector<std::int32_t> scores);
    [[nodiscard]] const std::vector<std::int32_t>& scores() const { return scores_; }

    // What the chart says while the set has no game yet, in the language shown.
    static QString emptyText();

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<std::int32_t> scores_;
};

} // namespace pondwise
