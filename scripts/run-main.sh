#!/usr/bin/env bash
# Builds the library and its command-line tool, then shows the stored preferences.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target folivane-settings
./build/bin/folivane-settings "$@"
