#!/usr/bin/env bash
# Fuzzes the settings store: builds the libFuzzer target (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a fixed number of executions,
# starting from the real stores in tests/fuzz/corpus. A crash, a leak, a hang
# (an input taking over 10 s), an undefined behaviour or a store left
# unreadable fails the run; the input that did it is left in the work folder.
#
# Usage: scripts/fuzz.sh [EXECUTIONS] [JOBS]   (defaults: 100000 on 1 job)
# The executions are shared out over the jobs, which run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100000}
jobs=${2:-1}

# clang and its runtimes (libFuzzer, ASan, UBSan) from Debian's packages.
source scripts/ensure-packages.sh
ensure_packages clang libclang-rt-14-dev
bash scripts/install-deps.sh

build=${BUILD_DIR:-build-fuzz}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DRIVUREVO_FUZZ=ON -DBUILD_TESTING=OFF -DRIVUREVO_DICTIONARIES=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_store

# The corpus grows in a copy; the committed seeds stay as they are.
work=$(mktemp -d "${TMPDIR:-/tmp}/rivurevo-fuzz-run-XXXXXX")
mkdir -p "$work/corpus"
cp tests/fuzz/corpus/* "$work/corpus/"
echo "fuzzing: $runs executions on $jobs job(s); logs and any failing input in $work"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
# Stores live in memory where there is a /dev/shm.
[ -d /dev/shm ] && export RV_FUZZ_DIR=/dev/shm
fuzzer=$PWD/$build/fuzz/fuzz_store
cd "$work"
status=0
"$fuzzer" -runs=$(( (runs + jobs - 1) / jobs )) -jobs="$jobs" -workers="$jobs" -timeout=10 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 corpus >fuzz.log 2>&1 || status=$?
# Each job logs to fuzz-<n>.log.
if [ "$status" -ne 0 ] || grep -qE "ERROR: |runtime error|store left unreadable|store left unsaved|ALARM" fuzz-*.log; then
    grep -hE -A20 "ERROR: |runtime error|store left unreadable|store left unsaved|ALARM" fuzz-*.log | head -80
    echo "fuzzing FAILED (see $work)"
    exit 1
fi
total=$(cat fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s+=$1} END {print s+0}')
echo "fuzzing passed: $total executions"
rm -rf "$work"
