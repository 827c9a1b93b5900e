#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The headless Wayland desktop of tests/e2e/with_wayland.sh, seen and driven from outside as a
// player does: the compositor lists the windows, takes screenshots, and sends keys to the
// window that has the keyboard. Nothing here reaches into the game.
namespace wayland_desktop {

struct Toplevel {
    qint64 id = 0;
    QString title;
    // The window's own area on the screen, inside the title bar and borders the compositor
    // draws around it.
    QRect client;
    bool focused = false;
    // Place in the stack of floating windows: a higher one is drawn over a lower one.
    int stackPlace = -1;
};

// Whether the environment has a Wayland desktop to test on.
bool available();
std::vector<Toplevel> toplevels();
// The window titled `title`, waiting up to `timeoutMs` for it to appear.
std::optional<Toplevel> find(const QString& title, int timeoutMs = 5000);
// Whether a window titled `title` is on the screen now.
bool isShown(const QString& title);
QImage grab(const QRect& area);
// Key names as xkb names them ("Return", "Left"); "alt" is the left Alt key pressed alone.
void keys(const QStringList& names);
void type(const QString& text);
// What the window's close box does: the compositor asks the window to close.
void close(const Toplevel& window);

} // namespace wayland_desktop
