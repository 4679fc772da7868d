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
exec wine "$@"
