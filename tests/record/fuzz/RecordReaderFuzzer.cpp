// libFuzzer target for the record's one owner: any bytes as the record, and any bytes as a log
// beside it, opened and checked as the game opens them. Whatever the bytes, the owner neither
// crashes nor hangs, and leaves no notice out: a record it cannot open has a reason, a record it
// moves aside is kept byte for byte with the log that was beside it, and a record it opens for
// writing takes a game or says why not.
//
// The first four bytes (little-endian) give the record's length; the rest after it is the log.
// At the end, the counts of what the owner made of the inputs go to the error output.
#include "PracticeStore.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

std::filesystem::path folder;

struct Counts {
    long inputs = 0;
    long sound = 0;
    long recovered = 0;
    long aside = 0;
    long logAside = 0;
    long readOnly = 0;
    long unopened = 0;
} counts;

void Write(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[noreturn]] void Fault(const char* what, const pondwise::PracticeStore& store) {
    std::fprintf(stderr, "record reader fault: %s (%s)\n", what, store.problem().c_str());
    std::abort();
}

void PrintCounts() {
    std::fprintf(
        stderr,
        "record reader: %ld inputs: %ld opened sound, %ld recovered from damage, %ld moved "
        "aside whole, %ld with a foreign log set aside, %ld only read, %ld not opened\n",
        counts.inputs, counts.sound, counts.recovered, counts.aside, counts.logAside,
        counts.readOnly, counts.unopened);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string name = (std::filesystem::temp_directory_path() / "record-fuzz-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
        std::abort();
    }
    folder = name;
    std::atexit(PrintCounts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t recordLength = input.size();
    if (input.size() >= 4) {
        recordLength = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8 |
                       static_cast<std::size_t>(data[2]) << 16 |
                       static_cast<std::size_t>(data[3]) << 24;
        recordLength = std::min(recordLength, input.size() - 4);
    }
    const std::string_view body = input.size() >= 4 ? input.substr(4) : input;
    const std::string_view record = body.substr(0, recordLength);
    const std::string_view log = body.substr(recordLength);
    const auto file = folder / "practice.sqlite3";
    Write(file, record);
    if (!log.empty()) {
        Write(file.string() + "-wal", log);
    }
    ++counts.inputs;

    pondwise::PracticeStore store(file);
    if (!store.open(50, pondwise::RecordCheck::Full)) {
        ++counts.unopened;
        if (store.problemKind() == pondwise::RecordProblem::None || store.problem().empty()) {
            Fault("not opened, and no reason given", store);
        }
        return 0;
    }
    if (const auto& aside = store.movedAside()) {
        if (Read(*aside) != record) {
            Fault("the record kept aside is not the record as found", store);
        }
        if (Read(aside->string() + "-wal") != log) {
            Fault("the log kept aside is not the log as found", store);
        }
        ++(store.asideReason() == pondwise::AsideReason::ForeignLog ? counts.logAside
           : store.recovery().source != pondwise::Recovery::Nothing ? counts.recovered
                                                                    : counts.aside);
    } else if (store.canWrite()) {
        ++counts.sound;
    }
    if (!store.canWrite()) {
        ++counts.readOnly;
        if (store.problemKind() == pondwise::RecordProblem::None) {
            Fault("opened only for reading, and no reason given", store);
        }
        return 0;
    }
    const int before = store.gameCount();
    if (store.children().empty()) {
        Fault("a record opened for writing has no child", store);
    }
    store.forEachLanding([](const pondwise::StoredLanding&) {});
    const auto game = store.addGame(2, 0, 1000);
    if (!game && store.problem().empty()) {
        Fault("a game was refused without a reason", store);
    }
    if (game && store.gameCount() != before + 1) {
        Fault("a game written is not counted", store);
    }
    return 0;
}
