/*
 * Draws a row of scores as bars scaled to the best of them, or a line of text when there are none.
 * setScores and a change of language both renew the accessible description and ask for a repaint,
 * so what is spoken and what is painted stay in step.
 */
#include "ScoreChart.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace pondwise {

namespace {
// The width is always shared among this many slots, so a few games give a few narrow bars at the
// left; scores beyond it would run past the right edge.
constexpr int kSlots = 30;
const QColor kBar(94, 154, 196);
const QColor kAxis(150, 150, 150);
} // namespace

ScoreChart::ScoreChart(QWidget* parent) : QWidget(parent) {
    // Nine pixels a slot and the side margins of six each: 282 pixels across.
    setMinimumSize(kSlots * 9 + 12, 110);
    setAccessibleDescription(emptyText());
}

QString ScoreChart::emptyText() {
    return QCoreApplication::translate("ScoreChart", "还没有玩过这一组");
}

// Painted anew in the language shown; a screen reader hears what is painted.
void ScoreChart::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        setAccessibleDescription(scores_.empty() ? emptyText() : QString());
        update();
    }
    QWidget::changeEvent(event);
}

void ScoreChart::setScores(std::vector<std::int32_t> scores) {
    scores_ = std::move(scores);
    setAccessibleDescription(scores_.empty() ? emptyText() : QString());
    update();
}

void ScoreChart::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int textHeight = fontMetrics().height();
    // The strip left free at the top holds the best score's number.
    const QRect area = rect().adjusted(6, textHeight + 4, -6, -4);
    painter.setPen(kAxis);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    if (scores_.empty()) {
        painter.drawText(area, Qt::AlignCenter, emptyText());
        return;
    }
    // At least 1, so that scores of zero cannot lead to a division by zero.
    const std::int32_t best =
        std::max<std::int32_t>(*std::max_element(scores_.begin(), scores_.end()), 1);
    const double pitch = static_cast<double>(area.width()) / kSlots;
    std::size_t bestIndex = 0;
    for (std::size_t i = 0; i < scores_.size(); ++i) {
        // In floating point: a score near 2^31 times the height overflows an int.
        const double height = area.height() * static_cast<double>(std::max(scores_[i], 0)) /
                              static_cast<double>(best);
        // With a pitch of 10, bar 2 starts 21.5 pixels from the left and is 7 wide. A score of
        // zero or less still leaves a mark one pixel high.
        const QRectF bar(area.left() + i * pitch + pitch * 0.15, area.bottom() - height,
                         pitch * 0.7, std::max(height, 1.0));
        painter.fillRect(bar, kBar);
        // Of equal best scores the last one wins, which is the newest game: 5, 9, 9 puts the
        // number over the third bar.
        if (scores_[i] == best) {
            bestIndex = i;
        }
    }
    painter.setPen(palette().color(QPalette::WindowText));
    const double centre = area.left() + (static_cast<double>(bestIndex) + 0.5) * pitch;
    painter.drawText(QRectF(centre - 60, 0, 120, textHeight), Qt::AlignCenter,
                     QString::number(best));
}

} // namespace pondwise
