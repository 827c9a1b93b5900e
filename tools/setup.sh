#!/usr/bin/env bash
# Installs every Debian package the project needs, when it is missing.
# Both README commands start here; this is the one list of dependencies.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config clang-format
  # Qt 6: widgets, the xcb and offscreen platforms; sound through the PulseAudio client library
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libpulse-dev
  # the languages: Qt's translation tools, and Qt's own dialogs in Chinese
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  # the font configuration, read ahead of the first caption
  libfontconfig-dev
  # the practice record
  libsqlite3-dev
  # a school's practice record on a PostgreSQL server: the C++ client (it brings libpq), and a
  # private server with a test CA for the tests, and the locale sources from which the tests
  # make the languages a server speaks in (localedef)
  libpqxx-dev postgresql-15 openssl locales
  # tests and benchmarks; zlib reads the compressed golden traces of the game
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  # fuzzing the leaderboard reader
  clang-14 libclang-rt-14-dev
  # real windows in tests, screenshots, Chinese captions
  xvfb xauth xdotool x11-utils imagemagick fonts-wqy-microhei
  # a desktop as players have it: a window manager and its close request
  openbox wmctrl
  # a Wayland desktop: Qt's Wayland platform, a headless compositor, its keyboard and screenshots
  qt6-wayland sway wtype grim
  # sound plots for the asset contact sheet
  sox
  # the sound tests: private PulseAudio and PipeWire servers, recorded with parec
  pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber dbus-daemon
  # the Debian package and its checks: shared-library dependencies, lintian, validators
  dpkg-dev file lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
