#pragma once

#include "ChildrenMenu.h"
#include "PracticeRecorder.h"
#include "PracticeSession.h"
#include "VirtualPlatform.h"

#include <QMenu>
#include <filesystem>

namespace pondwise {

// The parents' menu with the children's items, over a game on the virtual clock, and the
// record's one owner as a run of the game has it.
struct ParentsMenu {
    explicit ParentsMenu(const std::filesystem::path& file)
        : recorder(file), session(recorder, game) {
        game.setLandingObserver(&session);
        menu.addAction(QStringLiteral("练习报告…"));
        children = new ChildrenMenu(&menu, session, nullptr);
    }

    testing::VirtualPlatform platform{9};
    Game game{platform};
    PracticeRecorder recorder;
    PracticeSession session;
    QMenu menu;
    ChildrenMenu* children;
};

} // namespace pondwise
