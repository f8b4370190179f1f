#!/usr/bin/env bash
# Builds and runs every benchmark. Each prints lines ending in "ratio=R target=T" (against the reference
# the line names) or "ms=M target=T"; every such figure is checked against its target, and the run fails
# naming each miss. --quick runs the same figures on sizes ten times smaller.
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
misses=()
run() { # name, program, arguments...
  local name=$1 out
  shift
  echo "# $name"
  if ! out=$(cd build/bench-work && "$@" 2>&1); then
    echo "$out"
    misses+=("$name: did not finish")
    status=1
    return
  fi
  echo "$out"
  # A figure above its numeric target (ratios, milliseconds and failures alike: lower is better) is a miss.
  while read -r figure; do
    [ -n "$figure" ] && misses+=("$name: $figure") && status=1
  done < <(echo "$out" | awk '{
      v = ""; t = ""
      for (i = 1; i <= NF; ++i) {
        if ($i ~ /^(ratio|ms|failures)=/) { split($i, a, "="); v = a[2]; k = a[1] }
        if ($i ~ /^target=/) { split($i, b, "="); t = b[2] }
      }
      if (v != "" && t ~ /^[0-9.]+$/ && v + 0 > t + 0) print $1 " " k "=" v " > target " t
    }')
}
for b in build/bin/bench_*; do
  [ -x "$b" ] || continue
  run "$(basename "$b")" "../bin/$(basename "$b")" $quick
done
run "bench_est026_query --growth" ../bin/bench_est026_query --growth $quick
if [ ${#misses[@]} -gt 0 ]; then
  echo "# missed:"
  printf '  %s\n' "${misses[@]}"
fi
exit $status
