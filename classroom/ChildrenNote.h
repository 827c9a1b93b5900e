#pragma once

#include "RecordAccess.h"

#include <string>
#include <vector>

namespace pondwise {

// The last list of the class's children seen, as this machine keeps it in its outbox's notes so
// that it knows them when the server does not answer at its next start. One child a line: the
// number, a tab, the name with its backslashes, tabs and line ends escaped ("\\", "\t", "\n").
// Every program that shares the outbox reads this text, so it is written as it always was.
std::string ChildrenNoteText(const std::vector<Child>& children);

// The children of a note: a line without a number and a tab is passed over, and a backslash
// before any other character stands for that character.
std::vector<Child> ChildrenOfNote(const std::string& text);

} // namespace pondwise
