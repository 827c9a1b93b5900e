#!/usr/bin/env bash
# Builds the leaderboard reader's fuzz target with clang++-14 (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it from the seed corpus.
# Usage: tools/fuzz_leaderboard_reader.sh WORK_FOLDER [SECONDS] [extra libFuzzer options...]
# The corpus grows in WORK_FOLDER/corpus; the seeds in the repository stay as they are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:?usage: $0 WORK_FOLDER [SECONDS] [libFuzzer options...]}"
seconds="${2:-25}"
shift $(( $# >= 2 ? 2 : 1 ))

mkdir -p "$work/corpus"
cp -n "$root"/tests/leaderboard/fuzz/corpus/* "$work/corpus/" 2>/dev/null || true

lb="$root/leaderboard"
clang++-14 -std=c++20 -O1 -g -Wall -Wextra -Werror \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer \
    -I "$lb" \
    "$root/tests/leaderboard/fuzz/ListReaderFuzzer.cpp" \
    "$lb/ListParser.cpp" "$lb/ListEntries.cpp" "$lb/GbkText.cpp" "$lb/ScoreText.cpp" \
    -o "$work/list_reader_fuzzer"

cd "$work"
# The fuzzer keeps its own defaults (leak detection on), whatever the calling build set,
# except that AddressSanitizer keeps less freed memory aside: with inputs of many kilobytes
# its usual 256 MB would reach the memory limit below, which is meant for the reader.
unset UBSAN_OPTIONS
export ASAN_OPTIONS=quarantine_size_mb=16
# -rss_limit_mb and -timeout turn a reader that costs too much into a reported failure.
# -max_len leaves room for several lines past the reader's line bound (64 KiB); the seeds
# hold such lines, and inputs that scale the bounds down reach the file bound as well.
./list_reader_fuzzer -max_total_time="$seconds" -rss_limit_mb=256 -timeout=5 \
    -max_len=1048576 -print_final_stats=1 "$@" corpus
