/*
 * Watches and drives the desktop by running command-line tools: swaymsg for the window tree and
 * for closing, grim for pictures, wtype for keys. Nothing is remembered between calls, so each
 * lookup fetches a new tree, flattens it into a list and compares whole titles. Keys name no
 * window and go to the one with the focus, so a caller has to settle the focus first.
 */
#include "WaylandDesktop.h"

#include "GameWindow.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

namespace wayland_desktop {
namespace {

QRect rectOf(const QJsonObject& rect) {
    return {rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
            rect.value(QStringLiteral("width")).toInt(),
            rect.value(QStringLiteral("height")).toInt()};
}

// Windows of clients are the nodes with a process; floating ones stack in the order listed.
void collect(const QJsonObject& node, int stackPlace, std::vector<Toplevel>& found) {
    if (node.contains(QStringLiteral("pid"))) {
        const QRect outer = rectOf(node.value(QStringLiteral("rect")).toObject());
        // The inner rectangle is relative to the outer one: an outer corner at 100,50 and an inner
        // corner at 2,25 put the client area at 102,75.
        const QRect inner = rectOf(node.value(QStringLiteral("window_rect")).toObject());
        found.push_back({node.value(QStringLiteral("id")).toInteger(),
                         node.value(QStringLiteral("name")).toString(),
                         inner.translated(outer.topLeft()),
                         node.value(QStringLiteral("focused")).toBool(), stackPlace});
    }
    // Tiled children keep the place handed down, so windows inside a floating container share its
    // place, and those outside one stay at -1.
    for (const QJsonValue child : node.value(QStringLiteral("nodes")).toArray()) {
        collect(child.toObject(), stackPlace, found);
    }
    const QJsonArray floating = node.value(QStringLiteral("floating_nodes")).toArray();
    // Counting starts again at 0 in each list, so places compare only between windows floating in
    // the same one.
    for (int i = 0; i < floating.size(); ++i) {
        collect(floating[i].toObject(), i, found);
    }
}

void wtype(const QStringList& arguments) {
    runCommand(QStringLiteral("wtype"), arguments);
}

} // namespace

bool available() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           !qEnvironmentVariableIsEmpty("SWAYSOCK");
}

std::vector<Toplevel> toplevels() {
    const QString tree =
        runCommand(QStringLiteral("swaymsg"),
                   {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    std::vector<Toplevel> found;
    // Output that is not JSON becomes an empty object, and the result is then an empty list.
    collect(QJsonDocument::fromJson(tree.toUtf8()).object(), -1, found);
    return found;
}

std::optional<Toplevel> find(const QString& title, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The look comes before the time check, so a timeout of 0 still looks once, which isShown
    // needs.
    do {
        for (const Toplevel& window : toplevels()) {
            if (window.title == title) {
                return window;
            }
        }
        QThread::msleep(100);
    } while (clock.elapsed() < timeoutMs);
    return std::nullopt;
}

bool isShown(const QString& title) {
    return find(title, 0).has_value();
}

QImage grab(const QRect& area) {
    QProcess grim;
    grim.start(QStringLiteral("grim"), {QStringLiteral("-g"),
                                        QStringLiteral("%1,%2 %3x%4")
                                            .arg(area.x())
                                            .arg(area.y())
                                            .arg(area.width())
                                            .arg(area.height()),
                                        QStringLiteral("-")});
    // A grim that cannot start or overruns ten seconds gives a null image; after the kill, the
    // second wait lets the process end before its QProcess is destroyed.
    if (!grim.waitForFinished(10000)) {
        grim.kill();
        grim.waitForFinished();
        return {};
    }
    return QImage::fromData(grim.readAllStandardOutput(), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

void keys(const QStringList& names) {
    QStringList arguments;
    for (const QString& name : names) {
        // A modifier given with -M changes only the modifier state; a program that watches for
        // Alt pressed alone needs the key itself.
        if (name == QStringLiteral("alt")) {
            arguments << QStringLiteral("-P") << QStringLiteral("Alt_L") << QStringLiteral("-p")
                      << QStringLiteral("Alt_L");
        } else {
            arguments << QStringLiteral("-k") << name;
        }
        // wtype works through its arguments in order, so this 20 ms sleep parts each key from the
        // next: two Escapes become -k Escape -s 20 -k Escape -s 20.
        arguments << QStringLiteral("-s") << QStringLiteral("20");
    }
    wtype(arguments);
}

void type(const QString& text) {
    wtype({text});
}

// The window is picked by its node id, so another one with the same title is left alone.
void close(const Toplevel& window) {
    runCommand(QStringLiteral("swaymsg"),
               {QStringLiteral("[con_id=%1]").arg(window.id), QStringLiteral("kill")});
}

} // namespace wayland_desktop
