#!/usr/bin/env bash
# Rewrites every recorded output the tests compare against (the tool's
# outputs in tests/tools/ostrelle/golden/expected and the sim trace in
# tests/tools/ostrelle/expected) from the current debug build, for review with
# git diff before committing. The cases that rewrote a recording report
# themselves as skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset debug >/dev/null
cmake --build --preset debug --target cli_tests
OSTRELLE_UPDATE_GOLDEN=1 build/debug/tests/cli_tests \
    --gtest_filter='Check/Golden.*:Commands/Golden.*:SimCommand.BundledScenarioGivesTheReviewedTrace' \
    --gtest_brief=1
git status --short tests/tools/ostrelle/golden/expected tests/tools/ostrelle/expected
