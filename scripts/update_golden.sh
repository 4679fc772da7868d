#!/usr/bin/env bash
# Rewrites the tool's recorded outputs (tests/tools/ostrelle/golden/expected)
# from the current debug build, for review with git diff before committing.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset debug >/dev/null
cmake --build --preset debug --target tool_tests
OSTRELLE_UPDATE_GOLDEN=1 build/debug/tests/tool_tests --gtest_filter='*Golden*' --gtest_brief=1
git status --short tests/tools/ostrelle/golden/expected
