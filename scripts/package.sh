#!/usr/bin/env bash
# Builds the Windows flavour and packs the release: dist/Ostrelle-<version>.zip
# with Ostrelle.asi, the sample Ostrelle.ini, ostrelle.exe and the player's
# guide as README.txt, all at the top of the zip so that it unpacks straight
# into the game folder.
#   bash scripts/package.sh [BUILD_DIR]   (default: build/windows, the preset)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build/windows}
if [[ $# -eq 0 ]]; then
    cmake --preset windows >/dev/null
fi
cmake --build "$build_dir" --target ostrelle_module ostrelle

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
if [[ -z $version ]]; then
    echo "package.sh: no project version in $build_dir/CMakeCache.txt" >&2
    exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$build_dir/bin/Ostrelle.asi" "$build_dir/bin/ostrelle.exe" "$stage/"
# Text files get Windows line ends for the players' editors; the module reads
# either kind alike.
sed 's/$/\r/' data/Ostrelle.ini >"$stage/Ostrelle.ini"
sed 's/$/\r/' docs/PLAYERS.md >"$stage/README.txt"

mkdir -p dist
zip_file="$PWD/dist/Ostrelle-$version.zip"
rm -f "$zip_file"
(cd "$stage" && zip -q -X -D "$zip_file" Ostrelle.asi Ostrelle.ini ostrelle.exe README.txt)
echo "$zip_file"
