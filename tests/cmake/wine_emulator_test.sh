#!/bin/sh
# Checks cmake/wine-emulator.sh with stand-ins for wine, wineserver and
# wineboot on PATH: a program that wine ends silently is started once more
# with wine's error messages on, and the note of it carries them; a program
# that fails with output is not started again.
#   sh tests/cmake/wine_emulator_test.sh cmake/wine-emulator.sh
set -u

wrapper=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# A server is up already: `wineserver -p5` fails, and wineboot is not run.
printf '#!/bin/sh\nexit 2\n' >"$work/bin/wineserver"
printf '#!/bin/sh\necho wineboot >>"$STANDIN_CALLS"\n' >"$work/bin/wineboot"

# Each call of the stand-in wine plays the next line of $STANDIN_PLAN:
#   silent N   prints nothing and ends with status N
#   errors N   prints a wine error message if WINEDEBUG lets it, and ends with N
#   runs N     prints the same message, then the program's output, and ends with N
# and appends "WINEDEBUG=<value> <arguments, one per line>" to $STANDIN_CALLS.
cat >"$work/bin/wine" <<'EOF'
#!/bin/sh
call=$(($(grep -c '^WINEDEBUG=' "$STANDIN_CALLS" 2>/dev/null) + 1))
echo "WINEDEBUG=${WINEDEBUG-unset}" >>"$STANDIN_CALLS"
printf '%s\n' "$@" >>"$STANDIN_CALLS"
set -- $(sed -n "${call}p" "$STANDIN_PLAN")
case "$WINEDEBUG" in *err+all*) errors=1 ;; *) errors=0 ;; esac
case $1 in
    silent) ;;
    errors | runs)
        [ "$errors" -eq 1 ] &&
            echo "0024:err:module:import_dll Library gtest.dll not found" >&2
        if [ "$1" = runs ]; then
            echo "[==========] Running 1 test"
            echo "the program's own line" >&2
        fi
        ;;
esac
exit "$2"
EOF
chmod +x "$work/bin/wine" "$work/bin/wineserver" "$work/bin/wineboot"

passed=0
failed=0
# expect DESCRIPTION COMMAND...: one check; on failure, the run's files show.
expect() {
    description=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "wine_emulator_test: FAILED: $case_name: $description" >&2
        for file in status stdout stderr calls log; do
            echo "--- $file:" >&2
            cat "$work/$file" >&2 2>/dev/null
        done
    fi
}

# run_case NAME PLAN...: runs the wrapper on a program with two arguments,
# one holding a blank, with the retry log in $work/log.
run_case() {
    case_name=$1
    shift
    printf '%s\n' "$@" >"$work/plan"
    rm -f "$work/calls" "$work/log"
    PATH="$work/bin:$PATH" WINEDEBUG=-all STANDIN_PLAN="$work/plan" STANDIN_CALLS="$work/calls" \
        OSTRELLE_WINE_RETRY_LOG="$work/log" \
        sh "$wrapper" prog.exe "--gtest_filter=A.*" "two words" >"$work/stdout" 2>"$work/stderr"
    echo $? >"$work/status"
}

status_is() { [ "$(cat "$work/status")" = "$1" ]; }
calls_are() { [ "$(grep -c '^WINEDEBUG=' "$work/calls")" = "$1" ]; }
call_env_is() { [ "$(grep '^WINEDEBUG=' "$work/calls" | sed -n "$1p")" = "WINEDEBUG=$2" ]; }
file_has() { grep -qF -- "$2" "$work/$1"; }
file_lacks() { ! grep -qF -- "$2" "$work/$1" 2>/dev/null; }
no_log() { [ ! -e "$work/log" ]; }
args_passed() {
    [ "$(sed -n 2,4p "$work/calls")" = "$(printf 'prog.exe\n--gtest_filter=A.*\ntwo words')" ]
}

run_case "silent once, then runs" "silent 53" "runs 0"
expect "ends with the retry's status" status_is 0
expect "starts wine twice" calls_are 2
expect "passes the arguments as they are" args_passed
expect "keeps the caller's WINEDEBUG the first time" call_env_is 1 -all
expect "switches wine's errors on for the retry" call_env_is 2 -all,err+all
expect "passes the program's output on" file_has stdout "[==========] Running 1 test"
expect "passes the program's errors on" file_has stderr "the program's own line"
expect "notes the first status" file_has log "with status 53 before it printed anything"
expect "notes the retry's status" file_has log "WINEDEBUG=-all,err+all: status 0"
expect "notes wine's error message" file_has log "0024:err:module:import_dll Library gtest.dll"
expect "leaves the program's errors out of the note" file_lacks log "the program's own line"
expect "starts no wineboot while a server is up" file_lacks calls wineboot

run_case "fails with output" "runs 1"
expect "ends with the program's status" status_is 1
expect "starts wine once" calls_are 1
expect "writes no note" no_log
expect "passes the program's output on" file_has stdout "[==========] Running 1 test"

run_case "silent, then silent again but for wine's errors" "silent 53" "errors 53"
expect "ends with the retry's status" status_is 53
expect "starts wine twice" calls_are 2
expect "notes wine's error message" file_has log "0024:err:module:import_dll Library gtest.dll"

run_case "silent twice" "silent 53" "silent 5"
expect "ends with the retry's status" status_is 5
expect "notes that wine said nothing" file_has log "(wine printed no message)"

echo "wine_emulator_test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
