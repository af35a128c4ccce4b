#!/usr/bin/env bash
# Fuzzes the settings store: builds a libFuzzer target (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a fixed number of executions.
#
#   fuzz_store   (default) the manager on the store, from the real stores in
#                tests/fuzz/corpus; a store left unreadable or unsaved fails
#   fuzz_reader  the store's own INI reader and mend against QSettings, from
#                public INI test data and files a Debian system ships
#                (tests/fuzz/corpus-reader) and the store seeds; any
#                disagreement fails
#
# A crash, a leak, a hang (an input taking over 10 s), an undefined behaviour
# fails either; the input that did it is left in the work folder.
#
# Usage: scripts/fuzz.sh [EXECUTIONS] [JOBS]   (defaults: 100000 on 1 job)
#   FUZZ_TARGET   fuzz_store or fuzz_reader
#   QT_MAJOR      5 (default) or 6; the build goes to build-fuzz (Qt 5) or build-fuzz-qt6
# The executions are shared out over the jobs, which run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100000}
jobs=${2:-1}
target=${FUZZ_TARGET:-fuzz_store}
major=${QT_MAJOR:-5}
case "$target" in
    fuzz_store) seeds=(tests/fuzz/corpus) ;;
    fuzz_reader) seeds=(tests/fuzz/corpus-reader tests/fuzz/corpus) ;;
    *) echo "unknown FUZZ_TARGET '$target'" >&2; exit 2 ;;
esac

# clang and its runtimes (libFuzzer, ASan, UBSan) from Debian's packages.
source scripts/ensure-packages.sh
ensure_packages clang libclang-rt-14-dev
bash scripts/install-deps.sh

if [ "$major" = 5 ]; then default_build=build-fuzz; else default_build=build-fuzz-qt$major; fi
build=${BUILD_DIR:-$default_build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DRIVUREVO_FUZZ=ON -DBUILD_TESTING=OFF -DRIVUREVO_DICTIONARIES=OFF -DRIVUREVO_QT_MAJOR="$major" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "$target"

# The corpus grows in a copy; the committed seeds stay as they are.
work=$(mktemp -d "${TMPDIR:-/tmp}/rivurevo-fuzz-run-XXXXXX")
mkdir -p "$work/corpus"
for seed in "${seeds[@]}"; do cp "$seed"/* "$work/corpus/"; done
echo "fuzzing $target (Qt $major): $runs executions on $jobs job(s); logs and any failing input in $work"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
# Stores live in memory where there is a /dev/shm.
[ -d /dev/shm ] && export RV_FUZZ_DIR=/dev/shm
fuzzer=$PWD/$build/fuzz/$target
cd "$work"
status=0
"$fuzzer" -runs=$(( (runs + jobs - 1) / jobs )) -jobs="$jobs" -workers="$jobs" -timeout=10 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 corpus >fuzz.log 2>&1 || status=$?
# Each job logs to fuzz-<n>.log.
if [ "$status" -ne 0 ] || grep -qE "ERROR: |runtime error|store left unreadable|store left unsaved|disagreement|ALARM" fuzz-*.log; then
    grep -hE -A20 "ERROR: |runtime error|store left unreadable|store left unsaved|disagreement|ALARM" fuzz-*.log | head -80
    echo "fuzzing FAILED (see $work)"
    exit 1
fi
total=$(cat fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s+=$1} END {print s+0}')
echo "fuzzing passed: $total executions"
rm -rf "$work"
