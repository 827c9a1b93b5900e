#!/usr/bin/env bash
# Installs what is missing, builds one preset (default: dev) and runs every test.
# Tests with a real window need an X display: without one, they get a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
bash tools/build.sh "$preset"
if [ -n "${DISPLAY:-}" ]; then
    ctest --preset "$preset"
else
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --preset "$preset"
fi
