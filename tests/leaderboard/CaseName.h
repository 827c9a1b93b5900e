#pragma once

#include <cctype>
#include <string>
#include <string_view>

// The name a table case shows in test listings, made from its reason: "a half of zero"
// becomes "AHalfOfZero", so that ctest lists and reports it readably.
inline std::string CaseName(std::string_view why) {
    std::string name;
    bool wordStart = true;
    for (const char c : why) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name;
}

// For INSTANTIATE_TEST_SUITE_P: names each case by its `why`.
struct NameByWhy {
    template <typename ParamInfo> std::string operator()(const ParamInfo& info) const {
        return CaseName(info.param.why);
    }
};
