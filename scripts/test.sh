#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite headless, the database tests on both
# backends: a throwaway PostgreSQL cluster under build/pgtest serves the server half and is stopped
# (and removed) however the run ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
trap 'scripts/pg-test-cluster.sh stop build/pgtest' EXIT
trap 'exit 130' INT TERM HUP
eval "$(scripts/pg-test-cluster.sh start build/pgtest)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
