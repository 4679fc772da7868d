#!/usr/bin/env bash
# Sets up and runs every test: the Linux suite with GCC, then with Clang under
# the sanitizers, the fuzzers, the Windows cross-build with its tests under
# wine, and last the release zip. Ends with the wall time of each stage.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
stage_names=()
stage_seconds=()

print_stages() {
    ((${#stage_names[@]})) || return 0
    local total=0 i
    echo
    printf '%-16s %8s\n' stage seconds
    for i in "${!stage_names[@]}"; do
        printf '%-16s %8d\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
        total=$((total + stage_seconds[i]))
    done
    printf '%-16s %8d\n' total "$total"
}

# stage NAME COMMAND...: runs the command as one stage of the table.
stage() {
    local name=$1 start=$SECONDS
    shift
    echo "== $name"
    "$@"
    stage_names+=("$name")
    stage_seconds+=($((SECONDS - start)))
}

configure() {
    cmake --preset "$1" -DOSTRELLE_WERROR=ON >/dev/null
}

build() {
    configure "$1"
    cmake --build --preset "$1"
}

trap print_stages EXIT

stage setup bash scripts/setup.sh

stage "debug build" build debug
stage "debug tests" ctest --preset debug --parallel "$jobs"

# Clang with AddressSanitizer and UndefinedBehaviorSanitizer: it also holds
# the suite to Clang's warnings, so no plain Clang build runs beside it.
stage "asan build" build asan
asan_tests() {
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ctest --preset asan --parallel "$jobs"
}
stage "asan tests" asan_tests

# ThreadSanitizer over the tests that race threads against each other. Only
# their binary is built: the allocation-counting tests replace operator new,
# which TSan's runtime defines as well.
tsan() {
    configure tsan
    cmake --build --preset tsan --target concurrency_tests
    ctest --preset tsan
}
stage tsan tsan

# Each fuzzer for a short fixed budget; docs/fuzzing.md has the longer runs.
stage "fuzz build" build fuzz
stage "fuzz run" ctest --preset fuzz --parallel "$jobs"

# The benchmarks are built so that they keep compiling, but not run here:
# bash bench/run.sh runs them.
stage "bench build" build bench

stage "windows build" build windows
# A throw-away wine prefix. The server is started first and kept up for the
# whole run, so that no test's output pipe is inherited and held open by it.
wine_home=$(mktemp -d)
export WINEPREFIX="$wine_home/prefix" WINEDEBUG=-all
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$wine_home"
    print_stages
}
trap stop_wine EXIT
windows_tests() {
    mkdir "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot -i </dev/null >/dev/null 2>&1
    # With no window manager on the screen, wine waits two seconds for one
    # each time a window closes, unless it places the windows itself.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    export OSTRELLE_WINE_RETRY_LOG="$wine_home/retries.log"
    local status=0
    ctest --preset windows --parallel "$jobs" || status=$?
    if [ -s "$OSTRELLE_WINE_RETRY_LOG" ]; then
        echo "Test programs that wine ended before they printed anything, then ran again:"
        cat "$OSTRELLE_WINE_RETRY_LOG"
    fi
    return "$status"
}
# The players' window's tests need a screen: the whole stage runs under one
# Xvfb of a fixed size and depth (xvfb-run's default is 640x480 at 8 bits),
# so that one prefix, and its desktop, serve every test. Wine asks for no
# Mono or Gecko, which cannot be downloaded here; and those tests fail,
# rather than skip, when no window can open. xvfb-run, a sh script, drops
# exported bash functions: the function goes by its text.
windows_tests_on_a_screen() {
    jobs=$jobs wine_home=$wine_home WINEDLLOVERRIDES="mscoree,mshtml=" \
        OSTRELLE_WINDOW_TESTS=required \
        xvfb-run -a -s "-screen 0 1280x800x24" \
        bash -euo pipefail -c "$(declare -f windows_tests); windows_tests"
}
stage "windows tests" windows_tests_on_a_screen

# The release package is checked here, after the Windows build it packs. The
# statically linked Linux tool it packs too is built for it: that one target.
package() {
    configure linux-static
    local zip_file
    zip_file=$(bash scripts/package.sh build/windows build/linux-static | tail -n 1)
    bash tests/tools/package_test.sh "$zip_file" build/debug/tools/ostrelle/ostrelle
}
stage package package
