#!/usr/bin/env bash
# Sets up, builds the ostrelle tool and replays the bundled example scenario
# through the module and the simulated game with the sample Ostrelle.ini,
# printing the module's decisions frame by frame. Then cross-builds the
# Windows module, Ostrelle.asi. Only those targets are built: the tests, and
# ostrelle.exe for the release zip, are built by scripts/test.sh and
# scripts/package.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh build
cmake --preset release >/dev/null
cmake --build --preset release --target ostrelle
./build/release/tools/ostrelle/ostrelle sim tools/ostrelle/examples/cocking.scenario \
    --ini data/Ostrelle.ini

cmake --preset windows >/dev/null
cmake --build --preset windows --target ostrelle_module
echo "Ostrelle.asi: $PWD/build/windows/bin/Ostrelle.asi"
