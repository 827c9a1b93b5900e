#pragma once

#include "ChildrenMenu.h"
#include "PracticeRecorder.h"
#include "PracticeSession.h"
#include "VirtualPlatform.h"

#include <QAction>
#include <QMenu>
#include <filesystem>
#include <memory>

namespace pondwise {

// The parents' menu with the children's items, over a game on the virtual clock, and the
// record's one owner as a run of the game has it.
// With `shared`, the games go to a class's record instead of the file.
struct ParentsMenu {
    explicit ParentsMenu(const std::filesystem::path& file,
                         std::unique_ptr<SharedRecord> shared = nullptr)
        : recorder(file, {}, std::move(shared)), session(recorder, game) {
        game.setLandingObserver(&session);
        menu.addAction(QStringLiteral("练习报告…"));
        children = new ChildrenMenu(&menu, session, nullptr);
    }

    // The names as the menu shows them, "[x]" before the child now playing.
    QStringList names() {
        children->refresh();
        QStringList shown;
        for (QAction* item : children->childrenMenu()->actions()) {
            if (item->isCheckable()) {
                shown << (item->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                             item->text();
            }
        }
        return shown;
    }

    testing::VirtualPlatform platform{9};
    Game game{platform};
    PracticeRecorder recorder;
    PracticeSession session;
    QMenu menu;
    ChildrenMenu* children;
};

} // namespace pondwise
