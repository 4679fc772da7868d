#!/usr/bin/env bash
# Sets up and runs every test: the Linux suite with GCC and with Clang.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

for preset in debug clang; do
    echo "== $preset"
    cmake --preset "$preset" -DOSTRELLE_WERROR=ON >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
