#pragma once

class QComboBox;

namespace pondwise {

// The choice of a set in the report and the class window: the Start items' sets in the menu's
// order, each item's data its number, the list as wide as the longest name in the language shown.
void ListProblemSets(QComboBox& selector);
// The sets' names in the language now shown.
void NameProblemSets(QComboBox& selector);

} // namespace pondwise
