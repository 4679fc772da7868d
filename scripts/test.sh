#!/usr/bin/env bash
# Sets up and runs every test: the Linux suite with GCC and with Clang, then
# the Windows cross-build, its tests run under wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

for preset in debug clang; do
    echo "== $preset"
    cmake --preset "$preset" -DOSTRELLE_WERROR=ON >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

# The benchmarks are built so that they keep compiling, but not run here:
# bash bench/run.sh runs them.
echo "== bench"
cmake --preset bench -DOSTRELLE_WERROR=ON >/dev/null
cmake --build --preset bench

echo "== windows"
cmake --preset windows -DOSTRELLE_WERROR=ON >/dev/null
cmake --build --preset windows

# A throw-away wine prefix. The server is started first and kept up for the
# whole run, so that no test's output pipe is inherited and held open by it.
wine_home=$(mktemp -d)
export WINEPREFIX="$wine_home/prefix" WINEDEBUG=-all
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$wine_home"
}
trap stop_wine EXIT
mkdir "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1
ctest --preset windows

# The release package is checked here, after the Windows build it packs.
echo "== package"
zip_file=$(bash scripts/package.sh build/windows | tail -n 1)
bash tests/tools/package_test.sh "$zip_file" build/debug/tools/ostrelle/ostrelle
