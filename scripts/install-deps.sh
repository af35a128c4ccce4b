#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages, when missing.
set -euo pipefail
# shellcheck source=scripts/ensure-packages.sh
source "$(dirname "$0")/ensure-packages.sh"

packages=(
    build-essential cmake pkg-config
    qtbase5-dev
    # The Qt 6 build (RIVUREVO_QT_MAJOR=6); Qt Test and the offscreen platform come with it.
    qt6-base-dev qt6-base-dev-tools
    libhunspell-dev
    # A font for the example dialog's screenshots on the offscreen platform.
    fonts-dejavu-core
    # The system's dictionaries: the library finds them in /usr/share/hunspell,
    # the build copies them for the spell-check tests.
    hunspell-en-us hunspell-de-de hunspell-fr hunspell-it hunspell-es
    hunspell-nl hunspell-pt-pt hunspell-sv
    # The Debian packages (debian/, built by scripts/package-test.sh):
    # dpkg-buildpackage with debhelper, checked with lintian.
    dpkg-dev debhelper lintian
    # The API reference (the docs target) and the manual page's check.
    doxygen groff-base man-db
    # The store tests: strace watches a save sync its folder; util-linux
    # (flock, prlimit, unshare) is part of every Debian system.
    strace
    # The tool's schema test checks exports with a real JSON Schema validator.
    python3-jsonschema
)

ensure_packages "${packages[@]}"
