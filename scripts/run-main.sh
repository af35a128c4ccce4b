#!/usr/bin/env bash
# Builds the library and its command-line tool, then shows the stored preferences
# (or runs the tool with the arguments given, e.g. "bash scripts/run-main.sh dictionaries").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# RIVUREVO_QT_MAJOR=6 builds against Qt 6. The major is passed on every run,
# so that a plain run after a Qt 6 one builds against Qt 5 again instead of
# keeping the value CMake cached.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRIVUREVO_QT_MAJOR="${RIVUREVO_QT_MAJOR:-5}" >/dev/null
cmake --build build -j"$(nproc)" --target folivane-settings
if [ $# -eq 0 ]; then set -- show; fi
./build/bin/folivane-settings "$@"
