/*
 * Keeps each set's number as its item's data and derives the shown name from it, so a change of
 * language renames the items in place and leaves the choice as it was.
 */
#include "ProblemSetSelector.h"

#include "Language.h"
#include "MenuChoices.h"
#include "PracticeReport.h"

#include <QComboBox>

namespace pondwise {

void ListProblemSets(QComboBox& selector) {
    for (const ProblemSetChoice& choice : kProblemSetChoices) {
        // The text stays empty until NameProblemSets fills it below.
        selector.addItem(QString(), choice.number);
    }
    selector.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    NameProblemSets(selector);
}

void NameProblemSets(QComboBox& selector) {
    for (int i = 0; i < selector.count(); ++i) {
        selector.setItemText(i, QString::fromStdString(ProblemSetName(selector.itemData(i).toInt(),
                                                                      CoreTranslator())));
    }
}

} // namespace pondwise
