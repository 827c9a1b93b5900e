// The class's children as this machine sees them: the teacher's list from the server, kept in the
// outbox's notes for a start without the server, and this machine's own choices beside it.
#include "ChildrenNote.h"
#include "ClassRecord.h"

#include <algorithm>

namespace pondwise {
namespace {

constexpr const char* kChildrenNote = "class_children";
constexpr const char* kChosenNote = "chosen_child";
const std::string kDrillNotePrefix = "weak_drill:";

} // namespace

void ClassRecord::keepNotedChildren() {
    if (const auto noted = outbox_.note(kChildrenNote)) {
        const std::lock_guard lock(mutex_);
        children_ = ChildrenOfNote(*noted);
    }
}

std::vector<Child> ClassRecord::knownChildren() {
    std::vector<Child> children;
    {
        const std::lock_guard lock(mutex_);
        children = children_;
    }
    for (Child& child : children) {
        child.weakDrill = outbox_.note(kDrillNotePrefix + std::to_string(child.id)) == "1";
    }
    return children;
}

std::int64_t ClassRecord::childOrChosen(std::int64_t child) {
    // The first game of a machine new to the class may come before the record's thread has read
    // the children.
    const std::vector<Child> children = ClassRecord::children();
    if (std::any_of(children.begin(), children.end(),
                    [child](const Child& c) { return c.id == child; })) {
        return child;
    }
    if (const auto chosen = chosenChild()) {
        return chosen->id;
    }
    return 0;
}

std::vector<Child> ClassRecord::children() {
    bool read = false;
    bool quiet = false;
    {
        const std::lock_guard lock(mutex_);
        read = childrenRead_;
        quiet = std::chrono::steady_clock::now() < quietUntil_;
    }
    if (!read && !quiet) {
        readChildren();
    }
    return knownChildren();
}

std::optional<Child> ClassRecord::chosenChild() {
    const std::vector<Child> children = knownChildren();
    if (children.empty()) {
        return std::nullopt;
    }
    if (const auto noted = outbox_.note(kChosenNote)) {
        for (const Child& child : children) {
            if (std::to_string(child.id) == *noted) {
                return child;
            }
        }
    }
    return children.front();
}

bool ClassRecord::chooseChild(std::int64_t child) {
    const std::vector<Child> children = knownChildren();
    if (std::none_of(children.begin(), children.end(),
                     [child](const Child& c) { return c.id == child; })) {
        return false;
    }
    const bool noted = outbox_.setNote(kChosenNote, std::to_string(child));
    sendSoon();
    return noted;
}

std::optional<std::int64_t> ClassRecord::addChild(const std::string&) {
    return std::nullopt;
}

bool ClassRecord::renameChild(std::int64_t, const std::string&) {
    return false;
}

bool ClassRecord::deleteChild(std::int64_t) {
    return false;
}

bool ClassRecord::setWeakDrill(std::int64_t child, bool on) {
    return outbox_.setNote(kDrillNotePrefix + std::to_string(child), on ? "1" : "0");
}

bool ClassRecord::readChildren() {
    std::optional<std::vector<Child>> read = reader_.children();
    if (!read) {
        return false;
    }
    const std::string noted = ChildrenNoteText(*read);
    bool changed = false;
    {
        const std::lock_guard lock(mutex_);
        changed = !childrenRead_ || noted != ChildrenNoteText(children_);
        children_ = std::move(*read);
        childrenRead_ = true;
    }
    if (changed) {
        // Known the next time this machine starts, when the server may not answer.
        outbox_.setNote(kChildrenNote, noted);
    }
    return true;
}

} // namespace pondwise
