#!/usr/bin/env bash
# Builds the asset generator and regenerates every bitmap, sound and icon in assets/.
# On the same machine the result is byte for byte what is committed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/assetgen
cmake -S tools/assetgen -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"
"$build/pondwise_assetgen" assets
git status --short -- assets
