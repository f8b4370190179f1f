#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (coverage, address and undefined-behaviour checks) into
# build-fuzz/ and runs each one from its seeds for a while; fails naming each target that crashed or broke
# one of its properties (the input that did is left in build-fuzz/work/<target>-crash-...).
# Usage: scripts/fuzz.sh [seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

# The libraries' own packages come from scripts/setup.sh; the fuzzers need clang and its libFuzzer runtime.
packages=(clang-14 libclang-rt-14-dev)
bash scripts/install-packages.sh "${packages[@]}"

targets=(oracle_translate sql_sections param_scanner ui_text format_mask)
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DEST_FUZZ=ON -DEST_BUILD_TESTS=OFF -DEST_BUILD_BENCH=OFF
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/%/_fuzz}"

export QT_QPA_PLATFORM=offscreen
failed=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/work/$t"
  echo "# $t: ${seconds} s"
  if ! "build-fuzz/bin/${t}_fuzz" "build-fuzz/work/$t" "fuzz/$t/corpus" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="build-fuzz/work/$t-" >"build-fuzz/work/$t.log" 2>&1; then
    tail -n 30 "build-fuzz/work/$t.log"
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "# fuzz targets that failed: ${failed[*]}"
  exit 1
fi
