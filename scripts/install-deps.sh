#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages, when missing.
set -euo pipefail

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
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
