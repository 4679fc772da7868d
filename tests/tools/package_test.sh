#!/usr/bin/env bash
# Checks a release zip: exactly the four files, a sample Ostrelle.ini that
# `ostrelle check` passes, the version resource in Ostrelle.asi, and what
# `ostrelle doctor` makes of the zip unpacked into a game folder.
#   bash tests/tools/package_test.sh dist/Ostrelle-<version>.zip OSTRELLE
# OSTRELLE is the Linux build of the tool. With wine and a WINEPREFIX at hand,
# the zip's own ostrelle.exe checks the sample file too, and fixes a file as
# the Linux tool does.
set -euo pipefail

zip_file=$(realpath "$1")
ostrelle=$(realpath "$2")
version=$(basename "$zip_file" .zip)
version=${version#Ostrelle-}

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$zip_file" -d "$unpacked"

passed=0
failed=0
# check DESCRIPTION COMMAND...: runs one check; its output shows when it fails.
check() {
    local description=$1 output
    shift
    if output=$("$@" 2>&1); then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "package: FAILED: $description" >&2
        [[ -z $output ]] || echo "$output" >&2
    fi
}

lists_exactly_the_four_files() {
    local listed
    listed=$(unzip -Z1 "$zip_file" | LC_ALL=C sort)
    echo "$listed"
    [[ $listed == $'Ostrelle.asi\nOstrelle.ini\nREADME.txt\nostrelle.exe' ]]
}

sample_passes_check() {
    local report
    report=$(cd "$unpacked" && "$ostrelle" check) && echo "$report" &&
        [[ $report == *"weapons:  19, in this order"* && $report == *"no problems found"* ]]
}

# The version resource's strings are UTF-16.
asi_carries_the_version() {
    strings -e l "$unpacked/Ostrelle.asi" | grep -qx "$version"
}

exe_passes_the_sample() {
    cd "$unpacked" && wine ostrelle.exe check
}

# The zip unpacked on its own, as into a downloads folder: the game and the
# host are missing.
doctor_misses_the_game() {
    local report status=0
    report=$("$ostrelle" doctor "$unpacked") || status=$?
    echo "$report"
    [[ $status -eq 2 && $report == *"RDR2.exe            missing"* &&
        $report == *"Ostrelle.asi        found, version $version.0"* ]]
}

# A game folder: the zip's files beside stand-ins for the game, the host and
# the loader (copies of ostrelle.exe: programs without a version resource).
game=$(mktemp -d)
trap 'rm -rf "$unpacked" "$game"' EXIT
cp "$unpacked"/* "$game/"
for standin in RDR2.exe ScriptHookRDR2.dll dinput8.dll; do
    cp "$unpacked/ostrelle.exe" "$game/$standin"
done

doctor_passes_the_game_folder() {
    local report
    report=$("$ostrelle" doctor "$game") && echo "$report" &&
        [[ $report == *"Ostrelle.asi        found, version $version.0"* &&
            $report == *"all is well"* ]]
}

doctor_json_is_json() {
    "$ostrelle" doctor --json "$game" | python3 -c '
import json, sys
report = json.load(sys.stdin)
assert report["exitStatus"] == 0, report
assert [part["state"] for part in report["parts"]] == ["found"] * 5, report
assert report["check"]["weapons"], report
'
}

exe_doctor_passes_the_game_folder() {
    local report
    report=$(cd "$game" && wine ostrelle.exe doctor) && echo "$report" &&
        [[ $report == *"Ostrelle.asi        found, version $version.0"* &&
            $report == *"all is well"* ]]
}

# The zip's ostrelle.exe fixes a file with slips as the Linux tool does, with
# the same status, and keeps the original as Ostrelle.ini.bak.
exe_fixes_as_the_linux_tool_does() {
    local work linux_status=0 exe_status=0
    work=$(mktemp -d)
    mkdir "$work/linux" "$work/exe"
    printf '[weapons] ; guns\r\nlist= WEAPON_A ; a\r\nWEAPON_B\r\nweapon_a\r\n' \
        >"$work/original.ini"
    cp "$work/original.ini" "$work/linux/Ostrelle.ini"
    cp "$work/original.ini" "$work/exe/Ostrelle.ini"
    (cd "$work/linux" && "$ostrelle" check --fix) || linux_status=$?
    (cd "$work/exe" && wine "$unpacked/ostrelle.exe" check --fix) || exe_status=$?
    echo "status: linux $linux_status, exe $exe_status"
    cmp "$work/linux/Ostrelle.ini" "$work/exe/Ostrelle.ini" &&
        cmp "$work/original.ini" "$work/exe/Ostrelle.ini.bak" &&
        ! cmp -s "$work/original.ini" "$work/exe/Ostrelle.ini" &&
        [[ $linux_status -eq $exe_status ]]
    local result=$?
    rm -rf "$work"
    return $result
}

check "the zip holds exactly Ostrelle.asi, Ostrelle.ini, README.txt and ostrelle.exe" \
    lists_exactly_the_four_files
check "ostrelle check passes the sample Ostrelle.ini with its 19 weapons" sample_passes_check
check "Ostrelle.asi carries a version resource with $version" asi_carries_the_version
check "ostrelle doctor on the zip alone finds Ostrelle.asi and misses the game" \
    doctor_misses_the_game
check "ostrelle doctor passes the zip unpacked into a game folder" doctor_passes_the_game_folder
check "ostrelle doctor --json gives JSON" doctor_json_is_json
if command -v wine >/dev/null && [[ -n ${WINEPREFIX:-} ]]; then
    check "the zip's ostrelle.exe passes the sample under wine" exe_passes_the_sample
    check "the zip's ostrelle.exe doctor passes its own game folder under wine" \
        exe_doctor_passes_the_game_folder
    check "the zip's ostrelle.exe fixes a file as the Linux tool does" \
        exe_fixes_as_the_linux_tool_does
fi

echo "package: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
