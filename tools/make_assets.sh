#!/usr/bin/env bash
# Builds the asset generator and regenerates every bitmap, sound and icon in assets/.
# On the same machine the result is byte for byte what is committed.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
build=build/assetgen
cmake -S tools/assetgen -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"
"$build/pondwise_assetgen" assets

# The resource file lists every asset the program reads at run time under its folder and number;
# the problem-set texts are not among them, the rules have them compiled in (game/CMakeLists.txt).
{
    echo '<!DOCTYPE RCC>'
    echo '<RCC version="1.0">'
    echo '    <qresource prefix="/pondwise">'
    (cd assets && for f in bitmaps/*.bmp bitmaps/*.png sounds/*.wav icon/*; do
        echo "        <file>$f</file>"
    done)
    echo '    </qresource>'
    echo '</RCC>'
} > assets/pondwise.qrc.new
mv assets/pondwise.qrc.new assets/pondwise.qrc
git status --short -- assets
