#include "CsvExport.h"

#include "PracticeReport.h"

#include <array>
#include <ctime>
#include <optional>
#include <string_view>

namespace pondwise {

std::string LocalTime(std::int64_t ms) {
    const auto seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

namespace {

struct CodePoint {
    char32_t value;
    std::size_t bytes;
};

// The character that `text` begins with; nothing where its bytes are no UTF-8, which no
// spreadsheet reads as a sign either.
std::optional<CodePoint> FirstCodePoint(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return CodePoint{lead, 1};
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) {
        return std::nullopt;
    }
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = (value << 6) | (next & 0x3F);
    }
    static constexpr std::array<char32_t, 5> kSmallestOfLength{0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallestOfLength[length] || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return CodePoint{value, length};
}

// A spreadsheet takes these for the start of a formula. Some pass over a leading tab or CR and
// run what follows, so those count whatever comes after them. The other forms of the four signs
// count because spreadsheets, and the input methods in front of them, fold them into the plain
// ones.
constexpr std::u32string_view kFormulaStarts = U"\t\r=+-@"
                                               U"\u2212"                   // the minus sign
                                               U"\uFF0B\uFF0D\uFF1D\uFF20" // full-width + - = @
                                               U"\uFE62\uFE63\uFE66\uFE6B" // small + - = @
                                               U"\u207A\u207B\u207C"       // raised + - =
                                               U"\u208A\u208B\u208C";      // lowered + - =

// Blanks that a spreadsheet may pass over before it looks for a sign, and that a reader does
// not see in front of one.
bool IsLeadingBlank(char32_t c) {
    return c == U' ' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\u00A0' ||
           c == U'\u1680' || c == U'\u180E' || (c >= U'\u2000' && c <= U'\u200B') ||
           c == U'\u2028' || c == U'\u2029' || c == U'\u202F' || c == U'\u205F' || c == U'\u2060' ||
           c == U'\u3000' || c == U'\uFEFF';
}

bool StartsAFormula(std::string_view cell) {
    while (const std::optional<CodePoint> c = FirstCodePoint(cell)) {
        if (kFormulaStarts.find(c->value) != std::u32string_view::npos) {
            return true;
        }
        if (!IsLeadingBlank(c->value)) {
            return false;
        }
        cell.remove_prefix(c->bytes);
    }
    return false;
}

} // namespace

std::string CsvField(std::string_view text) {
    std::string cell;
    cell.reserve(text.size() + 1);
    for (const char c : text) {
        if (c != '\0') {
            cell += c;
        }
    }
    // What a spreadsheet takes for a formula, it runs; behind an apostrophe it stays text.
    if (StartsAFormula(cell)) {
        cell.insert(cell.begin(), '\'');
    }
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        return cell;
    }
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string CsvStart(std::span<const TranslatableText> header, const TranslateText& toLanguage) {
    std::string csv = "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < header.size(); ++i) {
        csv += (i == 0 ? "" : ",") + CsvField(toLanguage(header[i]));
    }
    return csv + "\r\n";
}

bool WriteLandingsCsv(RecordAccess& store, const CsvSink& write, const TranslateText& toLanguage,
                      const ChildNameShown& childName) {
    const std::array<TranslatableText, 8> header{{
        PONDWISE_TRANSLATABLE("PracticeReport", "局"),
        PONDWISE_TRANSLATABLE("PracticeReport", "题组"),
        PONDWISE_TRANSLATABLE("PracticeReport", "级别"),
        PONDWISE_TRANSLATABLE("PracticeReport", "时间"),
        PONDWISE_TRANSLATABLE("PracticeReport", "题目"),
        PONDWISE_TRANSLATABLE("PracticeReport", "答案"),
        PONDWISE_TRANSLATABLE("PracticeReport", "结果"),
        PONDWISE_TRANSLATABLE("PracticeReport", "孩子"),
    }};
    constexpr std::size_t kPiece = 64 * 1024;
    std::string csv = CsvStart(header, toLanguage);
    bool writing = true;
    // The landings come game by game: a child's name is worked out once for a run of them.
    std::string stored;
    std::string shown;
    bool known = false;
    store.forEachLanding([&](const StoredLanding& l) {
        if (!writing) {
            return;
        }
        if (!known || l.child != stored) {
            stored = l.child;
            shown = childName ? childName(l.child) : ChildName(l.child, toLanguage);
            known = true;
        }
        csv += std::to_string(l.gameId) + ',' + CsvField(ProblemSetName(l.problemSet, toLanguage)) +
               ',' + CsvField(LevelName(l.levelOffset, toLanguage)) + ',' +
               LocalTime(l.landedAtMs) + ',' + CsvField(l.question) + ',' + CsvField(l.answer) +
               ',' + CsvField(OutcomeName(l.outcome, toLanguage)) + ',' + CsvField(shown) + "\r\n";
        if (csv.size() >= kPiece) {
            writing = write(csv);
            csv.clear();
        }
    });
    return writing && write(csv);
}

std::string LandingsCsv(RecordAccess& store, const TranslateText& toLanguage,
                        const ChildNameShown& childName) {
    std::string csv;
    WriteLandingsCsv(
        store,
        [&csv](std::string_view piece) {
            csv += piece;
            return true;
        },
        toLanguage, childName);
    return csv;
}

} // namespace pondwise
