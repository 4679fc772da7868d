#!/usr/bin/env bash
# Wall time and peak resident memory of the ostrelle process on two large
# files, the same shapes as the check-memory and fix-memory benchmarks:
# "sections", many small sections after a short list, and "long-name", one
# list line of a name as long as the file. Builds nothing:
#
#   bash bench/peak_rss.sh build/bench/tools/ostrelle/ostrelle [MB]
#
# MB is each file's size, 200 unless given. At 200 MB the runs take minutes
# and several GB, so bench/run.sh leaves this to be run on its own.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 OSTRELLE [MB]" >&2
    exit 2
fi
ostrelle=$(realpath "$1")
megabytes=${2:-200}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

python3 - "$folder" "$megabytes" <<'PYTHON'
import pathlib
import sys

folder = pathlib.Path(sys.argv[1])
size = int(sys.argv[2]) * 1000 * 1000
head = b"[General]\r\nENABLED=1\r\n[Weapons]\r\nList=\r\n"

parts = [head, b"WEAPON_REPEATER_CARBINE\r\nWEAPON_RIFLE_SPRINGFIELD\r\n"]
written = sum(len(part) for part in parts)
section = 0
while written < size:
    section += 1
    name = b"Section_%06d" % section
    block = b"; section %d\r\n[%s]\r\n" % (section, name) + b"".join(
        b"Key_%02d = value %02d of %s\r\n" % (key, key, name) for key in range(1, 8))
    parts.append(block)
    written += len(block)
(folder / "sections.ini").write_bytes(b"".join(parts))
(folder / "long-name.ini").write_bytes(head + b"WEAPON_" + b"A" * size + b"\r\n")
PYTHON

# check exits 1 when it warns; only a crash or a kill matters here.
measure() {
    local label=$1
    shift
    local status=0
    /usr/bin/time -f "%e s %M KB" -o "$folder/time" "$@" >/dev/null 2>"$folder/stderr" ||
        status=$?
    if ((status > 1)); then
        echo "$label: exit status $status" >&2
        tail -n 5 "$folder/stderr" >&2
    fi
    printf '%-26s %s\n' "$label" "$(tail -n 1 "$folder/time")"
}

echo "files of ${megabytes} MB, $ostrelle"
for shape in sections long-name; do
    file=$folder/$shape.ini
    measure "check $shape" "$ostrelle" check "$file"
    cp "$file" "$folder/copy.ini"
    measure "check --fix $shape" "$ostrelle" check --fix "$folder/copy.ini"
    rm -f "$folder/copy.ini" "$folder/copy.ini.bak"
done
