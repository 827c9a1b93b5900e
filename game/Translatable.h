#pragma once

#include <functional>
#include <string>

namespace pondwise {

// A text a player or a parent reads, with the context its translations are kept under. The
// rules core knows no toolkit: it only marks its texts, and the windows translate them.
struct TranslatableText {
    const char* context;
    const char* source;
};

// Translates a marked text into the language shown; the identity keeps the source (Chinese).
using TranslateText = std::function<std::string(const TranslatableText&)>;
inline std::string UntranslatedText(const TranslatableText& text) {
    return text.source;
}

} // namespace pondwise

// Marks a text for the translation tools without translating it; they take this name for
// QT_TRANSLATE_NOOP (see i18n/CMakeLists.txt).
#define PONDWISE_TRANSLATABLE(context, text)                                                       \
    ::pondwise::TranslatableText {                                                                 \
        context, text                                                                              \
    }
