#!/usr/bin/env bash
# Builds the benchmarks (release build) and prints the table of ratios against
# the raw limits. Extra arguments go to the benchmark program, for example
# --benchmark_filter=hot.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
bash scripts/install-deps.sh
ensure_packages libbenchmark-dev
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DRIVUREVO_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target rivurevo-bench
"./$build/bin/rivurevo-bench" "$@"
