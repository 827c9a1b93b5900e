#pragma once

#include <string>
#include <vector>

namespace pondwise::testing {

// The golden trace files: gzip-compressed text, read and written whole.
std::string ReadCompressedText(const std::string& path);
void WriteCompressedText(const std::string& path, const std::string& text);

// The trace files of the committed corpus, one per problem set the games open with.
std::vector<std::string> GoldenFileNames();

} // namespace pondwise::testing
