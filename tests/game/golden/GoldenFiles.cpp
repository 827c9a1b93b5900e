/*
 * Moves whole texts in and out of gzip files through zlib, and names the files that make up the
 * corpus. A failed open, read or write is thrown as a runtime_error carrying the path, after any
 * opened file has been closed.
 */
#include "GoldenFiles.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <zlib.h>

namespace pondwise::testing {

std::string ReadCompressedText(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw std::runtime_error("cannot open " + path);
    }
    std::string text;
    std::array<char, 1 << 16> buffer{};
    int read = 0;
    while ((read = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(read));
    }
    int error = Z_OK;
    // Copied into a string before gzclose, because the text gzerror returns belongs to the open
    // file.
    const std::string message = read < 0 ? gzerror(file, &error) : "";
    gzclose(file);
    if (read < 0) {
        throw std::runtime_error("cannot read " + path + ": " + message);
    }
    return text;
}

void WriteCompressedText(const std::string& path, const std::string& text) {
    // The most compression: the files are written once and read by every test run.
    gzFile file = gzopen(path.c_str(), "wb9");
    if (file == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
    bool written = true;
    // gzwrite takes an unsigned length and returns an int, so a long text goes in pieces of 1 MiB:
    // 2.5 MiB makes two full pieces and a half one.
    constexpr std::size_t kChunk = 1 << 20;
    for (std::size_t from = 0; written && from < text.size(); from += kChunk) {
        const auto size = static_cast<unsigned>(std::min(kChunk, text.size() - from));
        written = gzwrite(file, text.data() + from, size) == static_cast<int>(size);
    }
    // Closing comes first in the condition so that it happens even after a failed write. It also
    // flushes what is still buffered, so its own result counts.
    if (gzclose(file) != Z_OK || !written) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::string> GoldenFileNames() {
    std::vector<std::string> names;
    for (int set = 1; set <= 5; ++set) {
        names.push_back("games-set" + std::to_string(set) + ".txt.gz");
    }
    return names;
}

} // namespace pondwise::testing
