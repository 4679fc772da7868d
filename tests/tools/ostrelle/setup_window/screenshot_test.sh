#!/usr/bin/env bash
# Takes the players' window's picture under wine, at 100 % and at 150 % DPI,
# on a game folder with Ostrelle installed, into OUT_DIR/setup-100.png and
# setup-150.png (ImageMagick's import, cut to the window). The window at
# 150 % must be half as large again, or as wide as the screen: its layout
# follows the DPI.
#   screenshot_test.sh SETUP_EXE MODULE TOOL INI HOST DRIVER OUT_DIR
# HOST is the stand-in host library; DRIVER the window driver program. The
# wine prefix is WINEPREFIX, shared with the other tests: the DPI is set for
# the prefix, so CTest runs this test alone, and the old value comes back.
# With no X display (or no import) it skips, with status 77, unless the run
# requires the window (OSTRELLE_WINDOW_TESTS=required or CI=true).
set -euo pipefail

setup_exe=$1 module=$2 tool=$3 ini=$4 host=$5 driver=$6 out_dir=$7

if [[ -z ${DISPLAY:-} ]] || ! command -v import >/dev/null; then
    echo "screenshot: no X display or no ImageMagick import; run under xvfb-run"
    [[ ${OSTRELLE_WINDOW_TESTS:-} == required || ${CI:-} == true ]] && exit 1
    exit 77
fi

work=$(mktemp -d)
desktop_key='HKCU\Control Panel\Desktop'
previous_dpi=
screen_width=0
restore_dpi() {
    if [[ -n $previous_dpi ]]; then
        wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$previous_dpi" /f >/dev/null 2>&1
    else
        wine reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1 || true
    fi
}
# The game where players' games are, as the picture shows it: C:\Games in
# the prefix, unless the prefix has one already, which stays untouched.
games=${WINEPREFIX:-$HOME/.wine}/drive_c/Games
if mkdir "$games" 2>/dev/null; then
    game="$games/Red Dead Redemption 2"
    game_arg='C:\Games\Red Dead Redemption 2'
else
    games=
    game="$work/Red Dead Redemption 2"
    game_arg="Z:${game//\//\\}"
fi
cleanup() {
    wine "$driver" close >/dev/null 2>&1 || true
    [[ -z ${dpi_changed:-} ]] || restore_dpi
    rm -rf "$work" ${games:+"$games"}
}
trap cleanup EXIT

package=$work/package
mkdir -p "$package" "$game" "$out_dir"
cp "$setup_exe" "$package/Ostrelle Setup.exe"
for folder in "$package" "$game"; do
    cp "$module" "$folder/Ostrelle.asi"
    cp "$tool" "$folder/ostrelle.exe"
    cp "$ini" "$folder/Ostrelle.ini"
done
# Stand-ins for the game and the loader: programs without a version resource.
cp "$tool" "$game/RDR2.exe"
cp "$tool" "$game/dinput8.dll"
cp "$host" "$game/ScriptHookRDR2.dll"

# shot NAME: starts the window on the game folder, waits for its first
# state, takes its picture as OUT_DIR/setup-NAME.png, and closes it.
shot() {
    local file=$out_dir/setup-$1.png said x y width height
    rm -f "$file"
    wine "$package/Ostrelle Setup.exe" "$game_arg" >/dev/null 2>&1 &
    local window=$!
    said=$(wine "$driver" ready | tr -d '\r') || {
        echo "screenshot $1: $said"
        return 1
    }
    echo "screenshot $1: ${said//$'\n'/, }"
    read -r x y width height < <(sed -n 's/^window //p' <<<"$said")
    read -r screen_width _ < <(sed -n 's/^screen //p' <<<"$said")
    import -window root -crop "${width}x${height}+${x}+${y}" +repage "$file"
    wine "$driver" close
    wait "$window" || true
    echo "screenshot $1: $file, $(identify -format '%wx%h, %k colours' "$file")"
}

# width FILE
width() {
    identify -format '%w' "$1"
}

# dpi VALUE: the prefix's DPI for the windows that open next.
dpi() {
    wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}

status=0
previous_dpi=$( (wine reg query "$desktop_key" /v LogPixels 2>/dev/null || true) |
    sed -n 's/.*REG_DWORD[[:space:]]*0x\([0-9a-fA-F]*\).*/\1/p' | head -n 1)
[[ -z $previous_dpi ]] || previous_dpi=$((16#$previous_dpi))
dpi_changed=1
# Each picture at its own DPI, whatever the prefix held before.
dpi 96
shot 100 || status=1
dpi 144
shot 150 || status=1
restore_dpi
dpi_changed=

if ((status == 0)); then
    narrow=$(width "$out_dir/setup-100.png") wide=$(width "$out_dir/setup-150.png")
    # A picture of one colour is a window that drew nothing.
    for file in "$out_dir/setup-100.png" "$out_dir/setup-150.png"; do
        if (($(identify -format '%k' "$file") < 8)); then
            echo "screenshot: $file shows next to nothing"
            status=1
        fi
    done
    wanted=$((narrow * 14 / 10 < screen_width ? narrow * 14 / 10 : screen_width))
    if ((wide < wanted)); then
        echo "screenshot: the window is $narrow pixels wide at 100 % and $wide at 150 %" \
            "(the screen: $screen_width)"
        status=1
    fi
fi
exit "$status"
