#!/bin/sh
# Runs a cross-built test under wine for CTest. The wine server, and the
# system processes that the first program starts, inherit that program's
# output pipes and hold them open for seconds after it ends, so CTest would
# wait that long on a test. When no server is up, this starts one, and the
# system processes, apart from the pipes; the server stays up until 5 s after
# the last test. When one is up already, this costs a few milliseconds.
if wineserver -p5 </dev/null >/dev/null 2>&1; then
    wineboot </dev/null >/dev/null 2>&1
fi

# Every program run here is a GoogleTest program, which prints before any
# test can fail. Seldom, wine ends one at once with an error code and no
# output at all: that is wine failing to start it, not a test failing, so it
# is started once more, with wine's error messages switched on (WINEDEBUG
# usually silences them). Each such retry is noted, with the error messages
# of the retry, on standard error, or in the file OSTRELLE_WINE_RETRY_LOG
# names, so that a run's summary can show it.
retry_debug=-all,err+all
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
wine "$@" >"$out" 2>"$err"
status=$?
if [ "$status" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
    WINEDEBUG=$retry_debug wine "$@" >"$out" 2>"$err"
    retry_status=$?
    # What wine printed: all of standard error if the program printed
    # nothing again, else wine's own lines ("<thread>:err:<channel>:...",
    # "wine: ...") among the program's.
    if [ -s "$out" ]; then
        said=$(grep -E '^([0-9a-f]+:[a-z]+:|wine[a-z]*: )' "$err")
    else
        said=$(cat "$err")
    fi
    {
        echo "wine ended '$*' with status $status before it printed anything;" \
            "started it again with WINEDEBUG=$retry_debug: status $retry_status"
        if [ -n "$said" ]; then
            printf '%s\n' "$said" | sed 's/^/    /'
        else
            echo "    (wine printed no message)"
        fi
    } >>"${OSTRELLE_WINE_RETRY_LOG:-/dev/stderr}"
    status=$retry_status
fi
cat "$out"
cat "$err" >&2
exit "$status"
