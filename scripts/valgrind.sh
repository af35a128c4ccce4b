#!/usr/bin/env bash
# A manager's whole life under valgrind memcheck, with the real Hunspell
# dictionaries: the spell-check tests that create managers on copies of the
# system's dictionaries, in every loading mode (they read the store, open the
# dictionaries, on a worker or not, write and destroy them), then
# folivane-settings changing one setting. Fails on any definite leak or memory
# error. Slow: valgrind runs Hunspell's dictionary loading some 30 times slower.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages valgrind
bash scripts/install-deps.sh
build=${BUILD_DIR:-build-valgrind}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIVUREVO_EXAMPLES=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target folivane-settings tst_spellcheck
ls "$build"/test-dictionaries/*.dic >/dev/null # the dictionaries must be there

store=$(mktemp -d)
runtime=$(mktemp -d) # where the save leaves its record (mode 0700)
trap 'rm -rf "$store" "$runtime"' EXIT
log=$store/memcheck.log
XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen valgrind --tool=memcheck --leak-check=full \
    --errors-for-leak-kinds=definite --show-leak-kinds=definite --error-exitcode=1 \
    --suppressions=scripts/valgrind.supp --log-file="$log" \
    "$build"/bin/folivane-settings --store "$store" set general/grid/dx 30 >/dev/null || {
    cat "$log"
    echo "valgrind FAILED"
    exit 1
}
grep -E "definitely lost|indirectly lost|ERROR SUMMARY" "$log"

QT_QPA_PLATFORM=offscreen valgrind --tool=memcheck --leak-check=full \
    --errors-for-leak-kinds=definite --show-leak-kinds=definite --error-exitcode=1 \
    --suppressions=scripts/valgrind.supp --log-file="$log" \
    "$build"/tests/spellcheck-bin/tst_spellcheck realDictionary loadingModes \
    backgroundLoadingInterrupted >/dev/null || {
    cat "$log"
    echo "valgrind FAILED"
    exit 1
}
grep -E "definitely lost|indirectly lost|ERROR SUMMARY" "$log"
