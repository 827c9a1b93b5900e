/*
 * Turns a class overview into CSV text: a translated header, then a row for each pairing of a
 * child with a listed problem set that the overview has read. Rows follow the order of the
 * children, then that of `kProblemSetChoices`.
 */
#include "ClassCsv.h"

#include "CsvExport.h"
#include "MenuChoices.h"
#include "PracticeReport.h"

#include <array>

namespace pondwise {

std::string ClassCsv(const ClassOverview& overview, const TranslateText& toLanguage) {
    // These titles must stay in the order in which the row below joins its values.
    const std::array<TranslatableText, 7> header{{
        PONDWISE_TRANSLATABLE("ClassOverview", "孩子"),
        PONDWISE_TRANSLATABLE("ClassOverview", "题组"),
        PONDWISE_TRANSLATABLE("ClassOverview", "已掌握"),
        PONDWISE_TRANSLATABLE("ClassOverview", "该复习"),
        PONDWISE_TRANSLATABLE("ClassOverview", "薄弱"),
        PONDWISE_TRANSLATABLE("ClassOverview", "还没见过"),
        PONDWISE_TRANSLATABLE("ClassOverview", "上次玩"),
    }};
    std::string csv = CsvStart(header, toLanguage);
    for (const ClassChild& child : overview.children) {
        const std::string name = CsvField(ChildName(child.name, toLanguage));
        const std::string lastPlayed = child.lastPlayedMs ? LocalTime(*child.lastPlayedMs) : "";
        for (const ProblemSetChoice& choice : kProblemSetChoices) {
            // An unread set gets no row, as zeros would look like real counts.
            if (!overview.hasRead(choice.number)) {
                continue;
            }
            const KnowledgeTally& t = child.knowledgeOf(choice.number);
            // Counts of 5, 2, 1 and 4 end the row as "5,2,1,4,": a child without a last game keeps
            // an empty seventh field.
            csv += name + ',' + CsvField(ProblemSetName(choice.number, toLanguage)) + ',' +
                   std::to_string(t.known) + ',' + std::to_string(t.due) + ',' +
                   std::to_string(t.weak) + ',' + std::to_string(t.notYetSeen) + ',' + lastPlayed +
                   "\r\n";
        }
    }
    return csv;
}

} // namespace pondwise
