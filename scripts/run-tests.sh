#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite.
#   scripts/run-tests.sh              the normal build (build-tests)
#   scripts/run-tests.sh --sanitize   everything built with AddressSanitizer and
#                                     UndefinedBehaviorSanitizer (build-sanitize)
# Further arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
options=(-DCMAKE_BUILD_TYPE=Debug -DRIVUREVO_WERROR=ON)
build=${BUILD_DIR:-build-tests}
if [ "${1:-}" = "--sanitize" ]; then
    shift
    options+=(-DRIVUREVO_SANITIZE=ON)
    build=${BUILD_DIR:-build-sanitize}
fi
cmake -S . -B "$build" "${options[@]}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
