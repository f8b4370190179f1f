#!/usr/bin/env bash
# Builds the database engine, its own tests and the C host that calls zdb.h from several threads with the
# thread sanitizer into build-tsan/, and runs them on every backend, with a throwaway PostgreSQL cluster for the
# server half (stopped however the run ends). Only the engine: the screens are single-threaded, and CI time is
# a budget.
set -euo pipefail
cd "$(dirname "$0")/.."
engine_tests=(test_db_engine test_db_sessions test_db_embedded test_db_sqlite test_db_secrets test_db_registry
              test_db_backends test_oracle_dialect test_pgsession test_c_threads_host)
cmake -S . -B build-tsan -G Ninja -DEST_SANITIZE_THREAD=ON -DEST_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" >/dev/null
cmake --build build-tsan -j"$(nproc)" --target "${engine_tests[@]}" c_threads_host
trap 'scripts/pg-test-cluster.sh stop build-tsan/pgtest' EXIT
trap 'exit 130' INT TERM HUP
eval "$(scripts/pg-test-cluster.sh start build-tsan/pgtest)"
export QT_QPA_PLATFORM=offscreen
# Qt's own libraries are not instrumented: the races they are told of inside them are theirs to keep
# (tsan.supp names each); a report in our code fails the run.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/sanitizers/tsan.supp"
ctest --test-dir build-tsan --output-on-failure -j"$(nproc)" --timeout 1200 -L engine
