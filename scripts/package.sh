#!/usr/bin/env bash
# Builds the Windows flavour and the statically linked Linux tool, and packs
# the release: dist/Ostrelle-<version>.zip with Ostrelle.asi, the sample
# Ostrelle.ini, the players' window Ostrelle Setup.exe, ostrelle.exe,
# ostrelle (for players on Linux and the Steam Deck, who run the game through
# Proton) and the player's guide as README.txt,
# all at the top of the zip so that it unpacks straight into the game folder.
# The zip's path is the last line of the output.
#   bash scripts/package.sh [BUILD_DIR [LINUX_BUILD_DIR]]
# BUILD_DIR is the Windows build (default: build/windows, the preset's, which
# the script configures when no argument is given). LINUX_BUILD_DIR is the
# static build of the tool (default: build/linux-static, the linux-static
# preset's, which the script configures when the argument is not given).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build/windows}
linux_build_dir=${2:-build/linux-static}
if [[ $# -eq 0 ]]; then
    cmake --preset windows >/dev/null
fi
if [[ $# -lt 2 ]]; then
    cmake --preset linux-static >/dev/null
fi
cmake --build "$build_dir" --target ostrelle_module ostrelle ostrelle_setup_window
# The static build needs only the tool.
cmake --build "$linux_build_dir" --target ostrelle

project_version() {
    sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}
version=$(project_version "$build_dir")
if [[ -z $version ]]; then
    echo "package.sh: no project version in $build_dir/CMakeCache.txt" >&2
    exit 1
fi
linux_version=$(project_version "$linux_build_dir")
if [[ $linux_version != "$version" ]]; then
    echo "package.sh: $linux_build_dir is of version '$linux_version', $build_dir of $version" >&2
    exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$build_dir/bin/Ostrelle.asi" "$build_dir/bin/ostrelle.exe" "$build_dir/bin/Ostrelle Setup.exe" \
    "$stage/"
cp "$linux_build_dir/tools/ostrelle/ostrelle" "$stage/"
# Text files get Windows line ends for the players' editors; the module reads
# either kind alike. The guide's picture shows on the project's page; the
# text file drops its line, and the empty line after it.
sed 's/$/\r/' data/Ostrelle.ini >"$stage/Ostrelle.ini"
sed '/^!\[.*\](.*)$/{N;d;}; s/$/\r/' docs/PLAYERS.md >"$stage/README.txt"

mkdir -p dist
zip_file="$PWD/dist/Ostrelle-$version.zip"
rm -f "$zip_file"
# zip keeps each file's permission bits, so that ostrelle unpacks executable.
(cd "$stage" && zip -q -X -D "$zip_file" Ostrelle.asi Ostrelle.ini "Ostrelle Setup.exe" ostrelle \
    ostrelle.exe README.txt)
echo "$zip_file"
