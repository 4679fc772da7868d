#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12, as root).
set -euo pipefail

# The Windows build's tests use mingw's posix thread model
# (x86_64-w64-mingw32-g++-posix), the shipped module its win32 one. GNU patch
# applies the diff of check --fix --dry-run in the tool's tests.
# nlohmann-json3-dev writes the tool's --json output, in both builds. Every
# preset compiles through ccache (cmake/ccache.sh).
packages=(
    cmake ninja-build ccache g++ clang clang-format libclang-rt-14-dev
    googletest libgtest-dev libbenchmark-dev
    g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-win32
    mingw-w64-tools binutils-mingw-w64-x86-64 wine wine64
    libinih-dev libsimpleini-dev nlohmann-json3-dev pkg-config zip unzip valgrind python3 patch
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if ((${#missing[@]})); then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
