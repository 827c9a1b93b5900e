#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ source or header is not laid out as the repository's
# .clang-format lays it out. tools/test.sh runs it before it builds, so that CI stops at once.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
    echo "check_format: clang-format is missing (tools/setup.sh installs it)" >&2
    exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# clang-format goes on through every file after the first it finds fault with, so one run names
# them all; each fault is told as "file:line:column: error: ...".
if report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
    exit 0
fi
mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)
if [ ${#unformatted[@]} -eq 0 ]; then
    echo "check_format: clang-format failed:" >&2
    echo "$report" >&2
    exit 1
fi
{
    echo "check_format: ${#unformatted[@]} file(s) not laid out as .clang-format says:"
    printf '  %s\n' "${unformatted[@]}"
    echo "Format them with: clang-format -i ${unformatted[*]}"
} >&2
exit 1
