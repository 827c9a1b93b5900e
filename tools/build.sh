#!/usr/bin/env bash
# Installs what is missing, then configures one preset (default: dev) and builds it: every
# target, or only the targets named after the preset.
#   bash tools/build.sh                    everything of the dev preset
#   bash tools/build.sh asan               everything of the asan preset
#   bash tools/build.sh dev pondwise       the game alone, with what it loads at run time
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
targets=("${@:2}")
bash tools/setup.sh
cmake --preset "$preset" >/dev/null
if [ ${#targets[@]} -eq 0 ]; then
    cmake --build --preset "$preset"
else
    cmake --build --preset "$preset" --target "${targets[@]}"
fi
