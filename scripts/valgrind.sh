#!/usr/bin/env bash
# A manager's whole life under valgrind memcheck, with the real Hunspell
# dictionaries: folivane-settings changes one setting (it creates the manager,
# which reads the store and opens every dictionary beside the program, writes
# and destroys it). Fails on any definite leak or memory error. Slow: valgrind
# runs Hunspell's dictionary loading some 30 times slower.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages valgrind
bash scripts/install-deps.sh
build=${BUILD_DIR:-build-valgrind}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target folivane-settings
ls "$build"/bin/i18n/*.dic >/dev/null # the dictionaries must be there

store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
log=$store/memcheck.log
QT_QPA_PLATFORM=offscreen valgrind --tool=memcheck --leak-check=full \
    --errors-for-leak-kinds=definite --show-leak-kinds=definite --error-exitcode=1 \
    --suppressions=scripts/valgrind.supp --log-file="$log" \
    "$build"/bin/folivane-settings --store "$store" set general/grid/dx 30 >/dev/null || {
    cat "$log"
    echo "valgrind FAILED"
    exit 1
}
grep -E "definitely lost|indirectly lost|ERROR SUMMARY" "$log"
