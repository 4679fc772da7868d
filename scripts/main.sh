#!/usr/bin/env bash
# Sets up, builds, and runs the demo: the module driven frame by frame
# through the simulated host.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
./build/release/demo/ostrelle_demo
