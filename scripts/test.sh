#!/usr/bin/env bash
# Sets up and runs every test: the Linux suite with GCC and with Clang, under
# the sanitizers and the fuzzers, then the Windows cross-build, its tests run
# under wine, and last the release zip.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

for preset in debug clang; do
    echo "== $preset"
    cmake --preset "$preset" -DOSTRELLE_WERROR=ON >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

# The whole Linux suite under AddressSanitizer and UndefinedBehaviorSanitizer.
echo "== asan"
cmake --preset asan -DOSTRELLE_WERROR=ON >/dev/null
cmake --build --preset asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --preset asan

# ThreadSanitizer over the tests that race threads against each other. Only
# their binary is built: the allocation-counting tests replace operator new,
# which TSan's runtime defines as well.
echo "== tsan"
cmake --preset tsan -DOSTRELLE_WERROR=ON >/dev/null
cmake --build --preset tsan --target concurrency_tests
ctest --preset tsan

# Each fuzzer of the configuration readers for a short fixed budget;
# docs/fuzzing.md has the longer runs.
echo "== fuzz"
cmake --preset fuzz -DOSTRELLE_WERROR=ON >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz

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
export OSTRELLE_WINE_RETRY_LOG="$wine_home/retries.log"
windows_status=0
ctest --preset windows || windows_status=$?
if [ -s "$OSTRELLE_WINE_RETRY_LOG" ]; then
    echo "Test programs that wine ended before they printed anything, then ran again:"
    cat "$OSTRELLE_WINE_RETRY_LOG"
fi
[ "$windows_status" -eq 0 ] || exit "$windows_status"

# The release package is checked here, after the Windows build it packs. The
# statically linked Linux tool it packs too is built for it: that one target.
echo "== package"
cmake --preset linux-static -DOSTRELLE_WERROR=ON >/dev/null
zip_file=$(bash scripts/package.sh build/windows build/linux-static | tail -n 1)
bash tests/tools/package_test.sh "$zip_file" build/debug/tools/ostrelle/ostrelle
