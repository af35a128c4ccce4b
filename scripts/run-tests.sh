#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite.
#
#   scripts/run-tests.sh              against Qt 5 and against Qt 6, each build's
#                                     tests also handing a store to the other
#                                     build's store-roundtrip, which must read it
#                                     back identically
#   scripts/run-tests.sh --sanitize   once more with AddressSanitizer and
#                                     UndefinedBehaviorSanitizer (build-sanitize)
#   scripts/run-tests.sh --tsan       the spell-check and manager suites, whose
#                                     loading runs on worker threads, built with
#                                     ThreadSanitizer (build-tsan); Qt itself is
#                                     not instrumented, see scripts/tsan.supp
#
#   RIVUREVO_QT_MAJOR   the Qt major versions to build, "5 6" unless set ("5" or "6";
#                       the sanitizer build uses the first)
#   BUILD_DIR           where the builds go, with -qt5 or -qt6 added (build-tests)
#   further arguments   passed on to cmake
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
majors=${RIVUREVO_QT_MAJOR:-5 6}
options=(-DCMAKE_BUILD_TYPE=Debug -DRIVUREVO_WERROR=ON)

if [ "${1:-}" = "--sanitize" ]; then
    shift
    major=${majors%% *}
    build=${BUILD_DIR:-build-sanitize}
    cmake -S . -B "$build" "${options[@]}" -DRIVUREVO_SANITIZE=ON -DRIVUREVO_QT_MAJOR="$major" "$@" >/dev/null
    cmake --build "$build" -j"$(nproc)"
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
    exit
fi

if [ "${1:-}" = "--tsan" ]; then
    shift
    major=${majors%% *}
    build=${BUILD_DIR:-build-tsan}
    cmake -S . -B "$build" "${options[@]}" -DRIVUREVO_TSAN=ON -DRIVUREVO_EXAMPLES=OFF \
        -DRIVUREVO_QT_MAJOR="$major" "$@" >/dev/null
    cmake --build "$build" -j"$(nproc)" --target tst_spellcheck tst_kssettingsmanager
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -R '^(tst_spellcheck|tst_kssettingsmanager)$'
    exit
fi

prefix=${BUILD_DIR:-build-tests}
for major in $majors; do
    cmake -S . -B "$prefix-qt$major" "${options[@]}" -DRIVUREVO_QT_MAJOR="$major" "$@" >/dev/null
    cmake --build "$prefix-qt$major" -j"$(nproc)"
done

status=0
for major in $majors; do
    peer=""
    for other in $majors; do
        [ "$other" = "$major" ] || peer="$PWD/$prefix-qt$other/tests/bin/store-roundtrip"
    done
    echo "== Tests of the Qt $major build${peer:+, stores checked against $peer}"
    RIVUREVO_PEER_STORE_ROUNDTRIP="$peer" \
        ctest --test-dir "$prefix-qt$major" --output-on-failure -j"$(nproc)" || status=1
done
exit "$status"
