#!/usr/bin/env bash
# Sets everything up, builds the whole test suite with address and undefined-behaviour sanitizers (leak
# checking on, Qt's own allocations suppressed) into build-asan/, and runs it headless, with a throwaway
# PostgreSQL cluster for the server half (stopped however the run ends).
set -euo pipefail
cd "$(dirname "$0")/.."
# -O1 and line tables only: the sanitizers' stacks stay readable and the build stays within CI's time.
scripts/setup.sh build-asan -DEST_SANITIZE=ON -DEST_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1"
trap 'scripts/pg-test-cluster.sh stop build-asan/pgtest' EXIT
trap 'exit 130' INT TERM HUP
eval "$(scripts/pg-test-cluster.sh start build-asan/pgtest)"
export QT_QPA_PLATFORM=offscreen
# Two frames per allocation stack, so that the leak suppressions match the allocating code only (see lsan.supp);
# rerun with a larger malloc_context_size to see a whole allocation stack.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0:strict_string_checks=1:malloc_context_size=2
# use_tls=0: this toolchain's leak checker crashes reading the thread-local storage some runs leave behind
# (its tracer faults in ScanRangeForPointers on a range near address 0); pointers kept only in thread-local
# variables would then show as leaks, and none does.
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0:use_tls=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Every run is several times slower here: the real session-kill sweeps take every third operation (the plain
# suite takes them all), so the whole run stays within CI's time.
export EST_SWEEP_STRIDE=3
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 1200
