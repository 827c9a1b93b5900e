/*
 * Turns the difference between two screen models into lines of text. Elements() holds a list,
 * built once, that gives each part of the screen a name, a comparison, its fields as text and a
 * way to copy it. ScreenChanges walks that list twice, first to emit a line for what differs and
 * then to copy the new state into shown. The last two functions work on recorded lines instead and
 * drop those of retired elements.
 */
#include "ScreenLines.h"

#include "GameState.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace pondwise::testing {

namespace {

using Fields = std::vector<std::pair<const char*, std::string>>;

// Compares the same three members that PictureFields writes out. A member written there but not
// compared here could change without a line, as ScreenChanges skips elements that are the same.
bool Same(const PictureElement& a, const PictureElement& b) {
    return a.Visible == b.Visible && a.Bitmap == b.Bitmap && a.Printed == b.Printed;
}

bool Same(const TadpolePicture& a, const TadpolePicture& b) {
    // The casts pick the PictureElement overload; without them the call would choose this very
    // function and recurse without end.
    return Same(static_cast<const PictureElement&>(a), static_cast<const PictureElement&>(b)) &&
           a.placed == b.placed && a.column == b.column && a.row == b.row;
}

bool Same(const LabelElement& a, const LabelElement& b) {
    return a.Visible == b.Visible && a.Caption == b.Caption;
}

template <typename Element, std::size_t N>
bool Same(const std::array<Element, N>& a, const std::array<Element, N>& b) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!Same(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

std::string YesNo(bool value) {
    return value ? "yes" : "no";
}

// Keeps the text on one line. Backslashes are escaped too, so a line break, written as a backslash
// and an n, stays distinct from those two characters in the text itself.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string PictureName(int bitmap) {
    switch (bitmap) {
    case kBannerBitmap:
        return "banner";
    case kPondBitmap:
        return "pond";
    case kFrogMotherBitmap:
        return "frog";
    case kTadpoleBitmap:
        return "tadpole";
    case kSwimmingAwayBitmap:
        return "swimming";
    default:
        break;
    }
    // Portraits lie ten apart, five in all: kFirstPortraitBitmap + 20 gives rank2, while + 25 and
    // + 50 fall through to the plain number. The >= test is needed because a bitmap ten below the
    // first also divides evenly and would read rank-1.
    const int rank = (bitmap - kFirstPortraitBitmap) / 10;
    if (bitmap >= kFirstPortraitBitmap && (bitmap - kFirstPortraitBitmap) % 10 == 0 && rank < 5) {
        return "rank" + std::to_string(rank);
    }
    return std::to_string(bitmap);
}

// The cell a falling tadpole stands on. Before the first deal it stands nowhere, which the
// recordings write as the window's top-left pixel, where such a picture was kept.
std::string CellAt(const TadpolePicture& tadpole) {
    if (!tadpole.placed) {
        return "px0,0";
    }
    return std::to_string(tadpole.column) + "," + std::to_string(tadpole.row);
}

template <typename Element, typename Show>
std::string Both(const std::array<Element, 2>& pair, Show show) {
    return show(pair[0]) + "|" + show(pair[1]);
}

// Joins the names of the checked indices from first up to, but not including, count. With 2 and 4
// checked and first at 1, the start items read 2,4; a dash means that none is checked.
std::string CheckedItems(const bool* checked, std::size_t count, std::size_t first,
                         const std::function<std::string(std::size_t)>& name) {
    std::string items;
    for (std::size_t i = first; i < count; ++i) {
        if (checked[i]) {
            items += (items.empty() ? "" : ",") + name(i);
        }
    }
    return items.empty() ? "-" : items;
}

// One element of the screen: its name, whether it differs between two models (a cheap test
// made before any text is built), its fields as text, and how to bring what was shown of it up
// to date.
struct Element {
    std::string name;
    std::function<bool(const DisplayModel&, const DisplayModel&)> same;
    // Has to give the same fields in the same order for any model, since ScreenChanges compares
    // two such lists by position.
    std::function<Fields(const DisplayModel&)> fields;
    std::function<void(DisplayModel& shown, const DisplayModel& now)> copy;
    // Told in the opening picture too; else only when it changes.
    bool toldAtStart = true;
    // The board cell the element belongs to, tested directly: most of a screen is cells.
    int cell = -1;
};

template <auto Member>
Element Whole(std::string name, std::function<Fields(const DisplayModel&)> fields) {
    return {std::move(name),
            [](const DisplayModel& a, const DisplayModel& b) { return Same(a.*Member, b.*Member); },
            std::move(fields),
            [](DisplayModel& shown, const DisplayModel& now) { shown.*Member = now.*Member; }};
}

Fields PictureFields(const PictureElement& picture) {
    return {{"shown", YesNo(picture.Visible)},
            {"picture", PictureName(picture.Bitmap)},
            {"text", Quoted(picture.Printed)}};
}

const std::vector<Element>& Elements() {
    // Built on the first call and kept from then on. The order of the pushes is the order in which
    // ScreenChanges emits its lines, so moving one changes the traces.
    static const std::vector<Element> elements = [] {
        std::vector<Element> list;
        list.push_back(Whole<&DisplayModel::pond>(
            "pond", [](const DisplayModel& m) { return PictureFields(m.pond); }));
        list.push_back(Whole<&DisplayModel::rankPortrait>(
            "status", [](const DisplayModel& m) { return PictureFields(m.rankPortrait); }));
        list.push_back(Whole<&DisplayModel::scoreLabel>("score", [](const DisplayModel& m) {
            return Fields{{"shown", YesNo(m.scoreLabel.Visible)},
                          {"text", Quoted(m.scoreLabel.Caption)}};
        }));
        list.push_back(Whole<&DisplayModel::preview>("preview", [](const DisplayModel& m) {
            return Fields{{"shown", Both(m.preview, [](auto& l) { return YesNo(l.Visible); })},
                          {"text", Both(m.preview, [](auto& l) { return Quoted(l.Caption); })}};
        }));
        list.push_back(Whole<&DisplayModel::tadpoles>("tadpoles", [](const DisplayModel& m) {
            return Fields{
                {"shown", Both(m.tadpoles, [](auto& p) { return YesNo(p.Visible); })},
                {"picture", Both(m.tadpoles, [](auto& p) { return PictureName(p.Bitmap); })},
                {"text", Both(m.tadpoles, [](auto& p) { return Quoted(p.Printed); })},
                {"at", Both(m.tadpoles, [](auto& p) { return CellAt(p); })}};
        }));
        // Cells are numbered row by row and named column first: n = 0 is cell 0,0 and n = kCols is
        // cell 0,1. The lambdas take n by value because they outlive the loop.
        for (std::size_t n = 0; n < DisplayModel::kCells; ++n) {
            const std::string name = "cell " + std::to_string(n % GameState::kCols) + "," +
                                     std::to_string(n / GameState::kCols);
            const auto same = [n](const DisplayModel& a, const DisplayModel& b) {
                return Same(a.cells[n], b.cells[n]);
            };
            const auto copy = [n](DisplayModel& shown, const DisplayModel& now) {
                shown.cells[n] = now.cells[n];
            };
            list.push_back({name, same,
                            [n](const DisplayModel& m) { return PictureFields(m.cells[n]); }, copy,
                            true, static_cast<int>(n)});
        }
        list.push_back(
            {"menu",
             [](const DisplayModel& a, const DisplayModel& b) {
                 return a.StartChecked == b.StartChecked && a.LevelChecked == b.LevelChecked;
             },
             [](const DisplayModel& m) {
                 static constexpr std::array<const char*, 3> kLevels{"low", "medium", "high"};
                 // Start items count from 1, so index 0 is passed over; levels count from 0 and
                 // index straight into kLevels.
                 return Fields{{"start", CheckedItems(m.StartChecked.data(), m.StartChecked.size(),
                                                      1, [](auto i) { return std::to_string(i); })},
                               {"level", CheckedItems(m.LevelChecked.data(), m.LevelChecked.size(),
                                                      0, [](auto i) { return kLevels[i]; })}};
             },
             [](DisplayModel& shown, const DisplayModel& now) {
                 shown.StartChecked = now.StartChecked;
                 shown.LevelChecked = now.LevelChecked;
             }});
        return list;
    }();
    return elements;
}

} // namespace

void ScreenChanges(std::optional<DisplayModel>& shown, const DisplayModel& now,
                   const std::function<void(const std::string&)>& emit) {
    const bool first = !shown;
    if (first) {
        // From here on both models are equal, so the loop goes by first and not by a comparison to
        // tell everything.
        shown = now;
    }
    DisplayModel& before = *shown;
    for (const Element& element : Elements()) {
        if (first) {
            if (!element.toldAtStart) {
                continue;
            }
        } else if (element.cell >= 0 ? Same(before.cells[static_cast<std::size_t>(element.cell)],
                                            now.cells[static_cast<std::size_t>(element.cell)])
                                     : element.same(before, now)) {
            continue;
        }
        const Fields fields = element.fields(now);
        // Empty on the first call; the loop below tests first before it reads was[i], so the empty
        // list is not indexed.
        const Fields was = first ? Fields{} : element.fields(before);
        std::string line = element.name;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (first || was[i].second != fields[i].second) {
                line += std::string(" ") + fields[i].first + "=" + fields[i].second;
            }
        }
        // Two models can differ while their text agrees: a tadpole that is not placed still reads
        // px0,0 when its column goes from 2 to 3. Nothing but the name is left then, and no line
        // is emitted.
        if (line.size() > element.name.size()) {
            emit(line);
        }
    }
    // Brought up to date only now: a cell's two elements both compare with what was shown.
    if (!first) {
        // Uses the same test as the loop above, so it also updates elements that differed without
        // a line. Without the copy they would be compared with an old state at the next call.
        for (const Element& element : Elements()) {
            if (element.cell >= 0 ? !Same(before.cells[static_cast<std::size_t>(element.cell)],
                                          now.cells[static_cast<std::size_t>(element.cell)])
                                  : !element.same(before, now)) {
                element.copy(before, now);
            }
        }
    }
}

// Looks at what follows the first space, which in a timed line is the text after the time. The
// space that ends each name makes it match as a whole word. A header such as game 7 seed 9 leaves
// 7 seed 9 and is not matched.
bool TellsOfARetiredElement(std::string_view line) {
    const auto space = line.find(' ');
    if (space == std::string_view::npos) {
        return false;
    }
    const std::string_view what = line.substr(space + 1);
    return what.starts_with("top-labels ") || what.starts_with("answer-labels ");
}

std::vector<std::string> WithoutRetiredElements(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& line) { return TellsOfARetiredElement(line); });
    return lines;
}

} // namespace pondwise::testing
