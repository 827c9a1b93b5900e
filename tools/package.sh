#!/usr/bin/env bash
# Builds the Debian package of the game into build/ (build/pondwise_VERSION_ARCH.deb) and prints
# its path. The package has its own build, in build/package: installed under /usr, with Debian's
# hardening flags, and without the tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

build=build/package
# The flags every Debian package is built with: fortified functions, stack protector, read-only
# relocations bound at start-up, and no build folder recorded in the binary.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build"

rm -f build/pondwise_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
cp "$build"/pondwise_*.deb build/
ls build/pondwise_*.deb
