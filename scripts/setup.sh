#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12, as root).
#   bash scripts/setup.sh         everything: the builds, the tests, wine
#   bash scripts/setup.sh build   only what configuring and building the
#                                 release and windows presets needs (main.sh)
set -euo pipefail

# The Windows build's tests use mingw's posix thread model
# (x86_64-w64-mingw32-g++-posix), the shipped module its win32 one; the
# presets configure their tests, so GoogleTest is needed to build too.
# nlohmann-json3-dev writes the tool's --json output, in both builds. Every
# preset compiles through ccache (cmake/ccache.sh).
packages=(
    cmake ninja-build ccache g++ googletest libgtest-dev nlohmann-json3-dev
    g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-win32
    mingw-w64-tools binutils-mingw-w64-x86-64
)
# The tests beyond that: Clang with its sanitizers and libFuzzer, the
# benchmarks and the INI readers they compare against, wine for the Windows
# tests, GNU patch to apply the diff of check --fix --dry-run, zip for the
# release package; Xvfb (with xauth, which xvfb-run needs) gives the players'
# window a screen under wine, and ImageMagick's import takes its picture.
if [[ ${1:-} != build ]]; then
    packages+=(
        clang clang-format libclang-rt-14-dev libbenchmark-dev libinih-dev libsimpleini-dev
        pkg-config wine wine64 zip unzip valgrind python3 patch xvfb xauth imagemagick
    )
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if ((${#missing[@]})); then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
