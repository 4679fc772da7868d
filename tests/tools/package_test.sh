#!/usr/bin/env bash
# Checks a release zip: exactly the six files, a sample Ostrelle.ini that
# `ostrelle check` passes, the version resources in Ostrelle.asi and the
# players' window, the window's size beside ostrelle.exe's, what
# `ostrelle doctor` makes of the zip unpacked into a game folder, and the
# zip's own Linux ostrelle: a statically linked x86-64 program that unpacks
# executable, checks the sample and installs the zip's files.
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

lists_exactly_the_six_files() {
    local listed
    listed=$(unzip -Z1 "$zip_file" | LC_ALL=C sort)
    echo "$listed"
    [[ $listed == $'Ostrelle Setup.exe\nOstrelle.asi\nOstrelle.ini\nREADME.txt\nostrelle\nostrelle.exe' ]]
}

# The guide names the three steps of the window, and the picture's line,
# which only the project's page can show, is gone.
readme_is_the_guide_as_text() {
    local readme=$unpacked/README.txt
    grep -qi 'double-click' "$readme" && grep -q 'Ostrelle Setup.exe' "$readme" &&
        ! grep -q '^!\[' "$readme" && ! grep -q 'setup-window.png' "$readme"
}

# sample_passes_check TOOL: TOOL run in the unpacked zip.
sample_passes_check() {
    local report
    report=$(cd "$unpacked" && "$1" check) && echo "$report" &&
        [[ $report == *"weapons:  19, in this order"* && $report == *"no problems found"* ]]
}

# Players run it on any distribution and on SteamOS: no program interpreter
# (the dynamic loader) and no shared libraries.
linux_tool_is_static_x86_64() {
    local tool=$unpacked/ostrelle header segments dynamic
    header=$(readelf -hW "$tool") && segments=$(readelf -lW "$tool") &&
        dynamic=$(readelf -dW "$tool") || return 1
    printf '%s\n' "$header" "$segments" "$dynamic"
    [[ $header == *"Class:"*"ELF64"* && $header == *"Machine:"*"X86-64"* &&
        $header =~ Type:\ +(EXEC|DYN) && $segments != *INTERP* && $dynamic != *"(NEEDED)"* ]]
}

linux_tool_is_executable_after_unzip() {
    ls -l "$unpacked/ostrelle"
    [[ -f $unpacked/ostrelle && -x $unpacked/ostrelle ]]
}

linux_tool_shows_the_zips_version() {
    local shown
    shown=$("$unpacked/ostrelle" --version) && echo "$shown" && [[ $shown == "ostrelle $version" ]]
}

# The version resource's strings are UTF-16.
# carries_the_version FILE
carries_the_version() {
    strings -e l "$unpacked/$1" | grep -qx "$version"
}

# The window is a thin layer over the tool's libraries: at most 300 KB more
# than the command line.
window_is_small() {
    local window tool
    window=$(stat -c %s "$unpacked/Ostrelle Setup.exe") &&
        tool=$(stat -c %s "$unpacked/ostrelle.exe") &&
        echo "Ostrelle Setup.exe: $window bytes, ostrelle.exe: $tool bytes" &&
        ((window <= tool + 307200))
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

# The zip's ostrelle, run by its path from elsewhere, installs the files that
# sit beside it into a game folder that lacks them.
linux_tool_installs_beside_itself() {
    local fresh report status=0
    fresh=$(mktemp -d)
    for standin in RDR2.exe ScriptHookRDR2.dll dinput8.dll; do
        cp "$unpacked/ostrelle.exe" "$fresh/$standin"
    done
    report=$(cd / && "$unpacked/ostrelle" install "$fresh") || status=$?
    echo "$report"
    [[ $status -eq 0 && $report == *"all is well"* ]] &&
        cmp "$unpacked/Ostrelle.asi" "$fresh/Ostrelle.asi" &&
        cmp "$unpacked/Ostrelle.ini" "$fresh/Ostrelle.ini"
    local result=$?
    rm -rf "$fresh"
    return $result
}

# A Steam Deck's Steam: ~/.steam/steam links to ~/.local/share/Steam, whose
# second library (the SD card) holds the game; the user's launch options for
# it are $1, as Steam writes them in localconfig.vdf.
make_steam_deck() {
    local home=$1 options=$2
    local steam=$home/.local/share/Steam library=$home/sdcard
    local folder="$library/steamapps/common/Red Dead Redemption 2"
    mkdir -p "$steam/steamapps" "$home/.steam" "$folder" "$steam/userdata/42/config"
    ln -sfn "$steam" "$home/.steam/steam"
    printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n\t"1"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n}\n' \
        "$steam" "$library" >"$steam/steamapps/libraryfolders.vdf"
    printf '"AppState"\n{\n\t"appid"\t\t"1174180"\n\t"installdir"\t\t"Red Dead Redemption 2"\n}\n' \
        >"$library/steamapps/appmanifest_1174180.acf"
    printf '"UserLocalConfigStore"\n{\n\t"Software"\n\t{\n\t\t"Valve"\n\t\t{\n\t\t\t"Steam"\n\t\t\t{\n\t\t\t\t"apps"\n\t\t\t\t{\n\t\t\t\t\t"1174180"\n\t\t\t\t\t{\n\t\t\t\t\t\t"LaunchOptions"\t\t"%s"\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n' \
        "$options" >"$steam/userdata/42/config/localconfig.vdf"
    for standin in RDR2.exe ScriptHookRDR2.dll dinput8.dll; do
        cp "$unpacked/ostrelle.exe" "$folder/$standin"
    done
    echo "$folder"
}

# ./ostrelle install from the unpacked zip finds the game in the Steam
# library, installs, and prints the launch option alone on its line; a second
# run changes nothing and keeps the player's Ostrelle.ini; with the option
# set, Proton goes unmentioned. Steam's files are only read.
linux_tool_installs_into_a_steam_library() {
    local home folder report status=0 steam_before
    home=$(mktemp -d)
    folder=$(make_steam_deck "$home" "PROTON_LOG=1 %command%")
    steam_before=$(cd "$home/.local/share/Steam" && find . -type f -exec sha256sum {} +)
    report=$(cd "$unpacked" && HOME=$home ./ostrelle install) || status=$?
    echo "$report"
    local first=$status
    printf '; mine\r\n[General]\r\nENABLED=0\r\n' >"$folder/Ostrelle.ini"
    status=0
    local second
    second=$(cd "$unpacked" && HOME=$home ./ostrelle install) || status=$?
    echo "$second"
    local second_status=$status
    local steam_after
    steam_after=$(cd "$home/.local/share/Steam" && find . -type f -exec sha256sum {} +)
    make_steam_deck "$home" 'WINEDLLOVERRIDES=\"dinput8=n,b\" %command%' >/dev/null
    status=0
    local third
    third=$(cd "$unpacked" && HOME=$home ./ostrelle install) || status=$?
    echo "$third"
    [[ $first -eq 1 && $report == *"Ostrelle.asi  copied"* ]] &&
        grep -qxF 'WINEDLLOVERRIDES="dinput8=n,b" %command%' <<<"$report" &&
        cmp "$unpacked/Ostrelle.asi" "$folder/Ostrelle.asi" &&
        [[ $second_status -eq 1 && $second == *"Ostrelle.asi  unchanged"* &&
            $second == *"Ostrelle.ini  kept"* ]] &&
        grep -qxF 'WINEDLLOVERRIDES="dinput8=n,b" %command%' <<<"$second" &&
        [[ $(cat "$folder/Ostrelle.ini") == $'; mine\r\n[General]\r\nENABLED=0\r' ]] &&
        [[ $steam_before == "$steam_after" ]] &&
        [[ $status -eq 0 && $third != *WINEDLLOVERRIDES* && $third != *Proton* ]]
    local result=$?
    rm -rf "$home"
    return $result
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

check "the zip holds exactly Ostrelle Setup.exe, Ostrelle.asi, Ostrelle.ini, README.txt, ostrelle \
and ostrelle.exe" \
    lists_exactly_the_six_files
check "ostrelle check passes the sample Ostrelle.ini with its 19 weapons" \
    sample_passes_check "$ostrelle"
check "README.txt is the guide without its picture's line" readme_is_the_guide_as_text
check "the zip's ostrelle is a statically linked x86-64 program" linux_tool_is_static_x86_64
check "the zip's ostrelle unpacks executable" linux_tool_is_executable_after_unzip
check "the zip's ostrelle --version shows $version" linux_tool_shows_the_zips_version
check "the zip's ostrelle passes the sample Ostrelle.ini with its 19 weapons" \
    sample_passes_check ./ostrelle
check "the zip's ostrelle installs the files beside it into a game folder" \
    linux_tool_installs_beside_itself
check "the zip's ostrelle installs into a Steam library and prints the launch option" \
    linux_tool_installs_into_a_steam_library
check "Ostrelle.asi carries a version resource with $version" carries_the_version Ostrelle.asi
check "Ostrelle Setup.exe carries a version resource with $version" \
    carries_the_version "Ostrelle Setup.exe"
check "Ostrelle Setup.exe is at most 300 KB larger than ostrelle.exe" window_is_small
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
