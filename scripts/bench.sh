#!/usr/bin/env bash
# Builds and runs every benchmark. Each prints lines ending in "ratio=R target=T" (against the reference
# the line names) or "ms=M target=T". --quick runs the same figures on sizes ten times smaller.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=""
[ "${1:-}" = "--quick" ] && quick="--quick"
scripts/setup.sh build >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# The server benchmarks run on a throwaway PostgreSQL cluster, stopped however the run ends.
trap 'scripts/pg-test-cluster.sh stop build/pgbench' EXIT
trap 'exit 130' INT TERM HUP
eval "$(scripts/pg-test-cluster.sh start build/pgbench)"
mkdir -p build/bench-work
status=0
for b in build/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "# $(basename "$b")"
  (cd build/bench-work && "../bin/$(basename "$b")" $quick) || status=1
done
exit $status
