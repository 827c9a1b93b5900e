#!/usr/bin/env bash
# Draws one PNG for a reviewer: every bitmap and icon in assets/ at 1x and 4x beside its
# number, two board cells printed as the game prints them, and a spectrogram of each sound.
# Usage: tools/contact_sheet.sh [OUT.png]   (default build/contact_sheet.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/contact_sheet.png}")
cd "$root"
build=build/assetgen
cmake -S tools/assetgen -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
plots=$(mktemp -d)
trap 'rm -rf "$plots"' EXIT
for number in 104 106; do
    sox "assets/sounds/$number.wav" -n spectrogram -x 700 -y 257 -z 80 \
        -t "sound $number" -o "$plots/$number.png"
done
mkdir -p "$(dirname "$out")"
"$build/pondwise_assetgen" --sheet assets "$out" "$plots/104.png" "$plots/106.png"
echo "$out"
