/*
 * Funnels two sources, the application's state signal and an event filter on the window, into one
 * callback, which may therefore run more than once for a single absence.
 */
#include "AwayWatch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace pondwise {

AwayWatch::AwayWatch(QWidget* window, std::function<void()> onAway)
    : window_(window), onAway_(std::move(onAway)) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive) {
                    onAway_();
                }
            });
    window_->installEventFilter(this);
}

bool AwayWatch::eventFilter(QObject* watched, QEvent* event) {
    // WindowStateChange also arrives on restoring or maximising, hence the isMinimized() check.
    if (watched == window_ &&
        (event->type() == QEvent::Hide ||
         (event->type() == QEvent::WindowStateChange && window_->isMinimized()))) {
        onAway_();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pondwise
