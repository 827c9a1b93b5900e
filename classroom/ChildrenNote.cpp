/*
 * Writes each child's id and name to a line of text and reads them back; since names are escaped
 * on the way out, a raw tab or line end can only be a separator.
 */
#include "ChildrenNote.h"

#include <sstream>

namespace pondwise {

std::string ChildrenNoteText(const std::vector<Child>& children) {
    std::string text;
    for (const Child& child : children) {
        text += std::to_string(child.id) + "\t";
        for (const char c : child.name) {
            switch (c) {
            case '\\':
                text += "\\\\";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\t':
                text += "\\t";
                break;
            default:
                text += c;
            }
        }
        text += "\n";
    }
    return text;
}

std::vector<Child> ChildrenOfNote(const std::string& text) {
    std::vector<Child> children;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) {
            continue;
        }
        Child child;
        try {
            // Throws when no number leads the line or it overflows, and the line is dropped; "12x"
            // still reads as 12.
            child.id = std::stoll(line.substr(0, tab));
        } catch (const std::exception&) {
            continue;
        }
        for (std::size_t i = tab + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                // Stepping past both characters keeps an escaped backslash from escaping what
                // follows: \\n reads as a backslash and an n. A lone backslash ending the line
                // stays.
                const char escaped = line[++i];
                child.name += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            } else {
                child.name += line[i];
            }
        }
        children.push_back(std::move(child));
    }
    return children;
}

} // namespace pondwise
