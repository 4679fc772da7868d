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
# is started once more. Each such retry is noted on standard error, or in the
# file OSTRELLE_WINE_RETRY_LOG names, so that a run's summary can show it.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
    wine "$@" >"$out" 2>"$err"
    status=$?
    if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$attempt" -eq 2 ]; then
        break
    fi
    echo "wine ended '$*' with status $status before it printed anything; starting it again" \
        >>"${OSTRELLE_WINE_RETRY_LOG:-/dev/stderr}"
done
cat "$out"
cat "$err" >&2
exit "$status"
