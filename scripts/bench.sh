#!/usr/bin/env bash
# Builds the benchmarks (release build) and prints the table of ratios against
# the raw limits. Extra arguments go to the benchmark program, for example
# --benchmark_filter=hot. RV_BENCH_PROCESS_RUNS sets how often each
# fresh-process pair runs (11), JOBS the build's parallelism (all cores),
# QT_MAJOR the Qt to build against (5; use another BUILD_DIR for 6).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
bash scripts/install-deps.sh
# Benchmark only: Google Benchmark, and KDE's kreadconfig5/kwriteconfig5 as a
# reference beside the command-line tool (never a dependency of the library).
ensure_packages libbenchmark-dev libkf5config-bin
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DRIVUREVO_BENCH=ON -DBUILD_TESTING=OFF \
    -DRIVUREVO_QT_MAJOR="${QT_MAJOR:-5}" >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target rivurevo-bench
"./$build/bin/rivurevo-bench" "$@"
