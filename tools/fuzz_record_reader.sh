#!/usr/bin/env bash
# Builds the practice record reader's fuzz target with clang++-14 (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it from seeds written by the game's own code: records
# made as the game makes them, with their own log, another database's log, or none.
# Usage: tools/fuzz_record_reader.sh WORK_FOLDER [SECONDS] [extra libFuzzer options...]
# The corpus grows in WORK_FOLDER/corpus. At the end the target prints what the record's owner
# made of the inputs (opened, recovered, moved aside, only read, not opened).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:?usage: $0 WORK_FOLDER [SECONDS] [libFuzzer options...]}"
seconds="${2:-25}"
shift $(( $# >= 2 ? 2 : 1 ))

mkdir -p "$work/corpus"
p="$root/record"
sources=("$p/PracticeStore.cpp" "$p/PracticeGames.cpp" "$p/PracticeChildren.cpp"
         "$p/PracticeReads.cpp" "$p/RecordGuard.cpp" "$p/RecordSchema.cpp" "$p/RecordContents.cpp"
         "$p/RecordLock.cpp" "$p/RecordRecovery.cpp" "$p/RecordBackups.cpp" "$p/FilesystemKind.cpp"
         "$p/SqliteOpening.cpp"
         "$root/learning/MemoryModel.cpp")
flags=(-std=c++20 -O1 -g -Wall -Wextra -Werror -fno-omit-frame-pointer -I "$p" -I "$root/learning" -I "$root/game")
clang++-14 "${flags[@]}" "$root/tests/record/fuzz/RecordFuzzSeeds.cpp" "${sources[@]}" \
    -lsqlite3 -pthread -o "$work/record_fuzz_seeds"
clang++-14 "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    "$root/tests/record/fuzz/RecordReaderFuzzer.cpp" "${sources[@]}" \
    -lsqlite3 -pthread -o "$work/record_reader_fuzzer"
"$work/record_fuzz_seeds" "$work/corpus"

cd "$work"
unset UBSAN_OPTIONS
export ASAN_OPTIONS=quarantine_size_mb=16
# -rss_limit_mb and -timeout turn an owner that costs too much into a reported failure. Records
# of a few games are some tens of kilobytes.
./record_reader_fuzzer -max_total_time="$seconds" -rss_limit_mb=512 -timeout=10 \
    -max_len=131072 -print_final_stats=1 "$@" corpus
