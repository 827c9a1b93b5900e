#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
# Only the program is built, not the tests, benchmarks and tools (tools/test.sh builds those):
# the target `pondwise` brings with it everything the program loads at run time, the sound
# library beside it (ui/CMakeLists.txt) and, compiled in, the translations, pictures, sounds and
# problem sets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh dev pondwise
exec build/dev/ui/pondwise "$@"
