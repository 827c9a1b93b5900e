#include "GbkText.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace pondwise {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

class Converter {
  public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("iconv cannot convert between GBK and UTF-8");
        }
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `input`; `onBadInput` is told the rest of the input where a sequence
    // cannot be converted and answers how many bytes to skip, having appended its stand-in.
    template <typename OnBadInput>
    std::string Convert(std::string_view input, OnBadInput onBadInput) {
        std::string output;
        output.reserve(input.size() * 2);
        std::array<char, 1024> chunk{};
        // iconv's interface is not const-correct; it only reads the input.
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char* out = chunk.data();
            std::size_t outLeft = chunk.size();
            const std::size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
            const int error = errno;
            output.append(chunk.data(), chunk.size() - outLeft);
            if (result != static_cast<std::size_t>(-1) || error == E2BIG) {
                continue;
            }
            // EILSEQ (a sequence the other side lacks or malformed input) or EINVAL (a
            // sequence cut off by the end of the input).
            const std::size_t skip = onBadInput(std::string_view(in, inLeft), output);
            in += skip;
            inLeft -= skip;
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        }
        return output;
    }

  private:
    iconv_t handle_;
};

// Length of the UTF-8 sequence that starts `rest`, as far as its bytes are well formed; at
// least 1, so one bad byte is one "?".
std::size_t Utf8SequenceLength(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    std::size_t taken = 1;
    while (taken < length && taken < rest.size() &&
           (static_cast<unsigned char>(rest[taken]) & 0xC0) == 0x80) {
        ++taken;
    }
    return taken;
}

} // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    Converter converter("GBK", "UTF-8");
    return converter.Convert(utf8, [](std::string_view rest, std::string& output) {
        output += '?';
        return Utf8SequenceLength(rest);
    });
}

std::string GbkToUtf8(std::string_view gbk) {
    Converter converter("UTF-8", "GBK");
    // Skipping only the first byte keeps an ASCII byte that follows a broken lead byte.
    return converter.Convert(gbk, [](std::string_view, std::string& output) {
        output += kReplacementUtf8;
        return std::size_t{1};
    });
}

} // namespace pondwise
