#pragma once

#include "DisplayModel.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pondwise::testing {

// What the main window shows, told element by element in the player's words ("tadpoles",
// "preview", "score", "cell 2,9", "menu"), each element with the fields that changed between
// what was `shown` and what is shown `now`: one line per changed element, e.g.
// `tadpoles at=2,1|3,1` or `cell 0,9 shown=yes picture=frog text="7"`; then `shown` is brought
// up to date. With nothing shown yet, every field of every element.
// The falling pair is told in cells, whatever pixels the view places it at.
void ScreenChanges(std::optional<DisplayModel>& shown, const DisplayModel& now,
                   const std::function<void(const std::string&)>& emit);

// Whether a recorded line tells of labels the window once kept but never showed: two under the
// banner, which covered them, and one per cell for its answer, which the cell's picture prints.
// The screen no longer has them, so a replay never tells of them.
bool TellsOfARetiredElement(std::string_view line);
// A recorded game's lines without those.
std::vector<std::string> WithoutRetiredElements(std::vector<std::string> lines);

} // namespace pondwise::testing
