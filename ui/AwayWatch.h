#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace pondwise {

// Tells when nobody can be looking at the game: the program as a whole has stopped being the
// active one (another program's window has the focus), or its main window has been minimised
// or hidden. The program's own windows (the rules, the leaderboard, the report) keep it active.
class AwayWatch : public QObject {
  public:
    // `window` must outlive the watch.
    AwayWatch(QWidget* window, std::function<void()> onAway);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    std::function<void()> onAway_;
};

} // namespace pondwise
