#!/usr/bin/env bash
# The Debian packages as a distribution would take them: builds the source
# package and the packages of both builds from debian/ (dpkg-buildpackage on a
# scratch copy of the source; the build runs both test suites, optimised and
# hardened as packaged, unless DEB_BUILD_OPTIONS holds nocheck), checks them
# with lintian (no error and no warning; an override would go into
# debian/*.lintian-overrides with its reason), checks what they hold and
# depend on, installs all of them together with apt-get, runs the installed
# tool on a temporary store, builds and runs a pkg-config and a CMake consumer
# of each build against the installed files, and purges the packages again.
#
# It installs into the system (through sudo when not run as root), so CI runs
# it (.ci/run), not ctest. It refuses to start while any of the packages is
# installed, so that it never purges packages it did not install.
#
#   scripts/package-test.sh          the work folder is removed after a pass
#   KEEP_WORK=1 scripts/package-test.sh   ... and kept
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=/usr/lib/$triplet
# The linker's cache and ldd name the folder through /lib where /usr is merged.
libdir_re="(/usr)?/lib/$triplet"

libraries=(librivurevo211-4 libdocument211-4 libcommon211-4
    librivurevo211qt6-4 libdocument211qt6-4 libcommon211qt6-4)
packages=("${libraries[@]}" librivurevo211-dev librivurevo211qt6-dev folivane-settings)
# Every package with programs or libraries has its debug symbols beside it.
with_symbols=("${libraries[@]}" folivane-settings)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# expect WHAT TEXT PATTERN: TEXT matches the extended regular expression.
expect() {
    grep -Eq -- "$3" <<<"$2" || fail "$1: expected to match '$3', got:"$'\n'"$2"
}
# refuse WHAT TEXT PATTERN: TEXT does not match it.
refuse() {
    ! grep -Eq -- "$3" <<<"$2" || fail "$1: must not match '$3', got:"$'\n'"$2"
}

for p in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q " installed$"; then
        fail "$p is installed already; the test installs and purges the packages itself (apt-get purge ${packages[*]})"
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/rivurevo-packages.XXXXXX")
# Run as root, the package build's tests start the tool as "nobody" as well,
# which must reach it.
chmod 755 "$work"
installed=0
finish() {
    local status=$?
    if ((installed)); then
        DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq "${packages[@]}" >/dev/null || status=1
    fi
    if ((status == 0)) && [ -z "${KEEP_WORK:-}" ]; then
        rm -rf "$work"
    else
        echo "work folder: $work"
    fi
    exit "$status"
}
trap finish EXIT

echo "== Building the source and binary packages in $work"
# The source as released: the files git knows of (and new ones it does not
# ignore), no build folders; the upstream tarball is the same without debian/.
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
source=$work/rivurevo211-$upstream
mkdir "$source"
git ls-files -co --exclude-standard -z | tar -c --null -T - | tar -x -C "$source"
tar -c -C "$work" --exclude="${source##*/}/debian" "${source##*/}" | xz -T0 >"$work/rivurevo211_$upstream.orig.tar.xz"
(cd "$source" && DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)" dpkg-buildpackage -us -uc) \
    >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; fail "dpkg-buildpackage (log: $work/build.log)"; }
changes=$work/rivurevo211_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes

names=$(for deb in "$work"/*.deb; do dpkg-deb -f "$deb" Package; done | sort | tr '\n' ' ')
expected=$(printf '%s\n' "${packages[@]}" "${with_symbols[@]/%/-dbgsym}" | sort | tr '\n' ' ')
[ "$names" = "$expected" ] || fail "packages built: $names"$'\n'"expected:        $expected"

echo "== lintian"
# The .changes names the source package and every binary package.
lintian --fail-on error,warning --display-info "$changes" || fail "lintian reports errors or warnings"

# field PACKAGE FIELD: the field of the built package.
field() {
    dpkg-deb -f "$work/$1"_*.deb "$2"
}
contents() {
    dpkg-deb -c "$work/$1"_*.deb | awk '{ print $6 }'
}

echo "== What the packages hold and depend on"
for p in "${packages[@]}"; do
    refuse "$p contents" "$(contents "$p")" '\.(aff|dic)$'
done
for major in 5 6; do
    if [ "$major" = 5 ]; then
        suffix="" pc=rivurevo211 qt_core=libqt5core5a qt_dev=qtbase5-dev other_core=libqt6core6 other=qt6-
    else
        suffix=Qt6 pc=rivurevo211-qt6 qt_core=libqt6core6 qt_dev=qt6-base-dev other_core=libqt5core5a other=-
    fi
    lower=$(tr '[:upper:]' '[:lower:]' <<<"$suffix")
    for library in Rivurevo211 Document211 Common211; do
        p=lib$(tr '[:upper:]' '[:lower:]' <<<"$library")$lower-4
        held=$(contents "$p" | grep "^\./usr/lib/" | grep -v '/$')
        expect "$p contents" "$held" "^\./usr/lib/$triplet/lib$library$suffix\.so\.4(\.[0-9]+){2}$"
        [ "$(wc -l <<<"$held")" -eq 2 ] || fail "$p holds more than one library:"$'\n'"$held"
        expect "$p Depends" "$(field "$p" Depends)" "(^|, )$qt_core "
        refuse "$p Depends" "$(field "$p" Depends)" "$other_core|lib(rivurevo|document|common)211$other"
    done
    depends=$(field "librivurevo211$lower-4" Depends)
    expect "librivurevo211$lower-4 Depends" "$depends" "libdocument211$lower-4 \(>= "
    expect "librivurevo211$lower-4 Depends" "$depends" "libhunspell"
    for dictionary in hunspell-en-us hunspell-de-de hunspell-fr hunspell-it hunspell-es \
        hunspell-nl hunspell-pt-pt hunspell-sv; do
        expect "librivurevo211$lower-4 Recommends" "$(field "librivurevo211$lower-4" Recommends)" \
            "(^|, )$dictionary(,|$)"
    done
    dev=librivurevo211$lower-dev
    depends=$(field "$dev" Depends)
    version=$(field "$dev" Version)
    for library in rivurevo211 document211 common211; do
        expect "$dev Depends" "$depends" "(^|, )lib$library$lower-4 \(= $version\)"
    done
    expect "$dev Depends" "$depends" "(^|, )$qt_dev "
    held=$(contents "$dev")
    for file in "include/Rivurevo211$suffix/KsSettingsManager\.h" "lib/$triplet/libRivurevo211$suffix\.so" \
        "lib/$triplet/cmake/Rivurevo211$suffix/Rivurevo211${suffix}Config\.cmake" \
        "lib/$triplet/pkgconfig/$pc\.pc"; do
        expect "$dev contents" "$held" "^\./usr/$file$"
    done
done
depends=$(field folivane-settings Depends)
expect "folivane-settings Depends" "$depends" "(^|, )libdocument211qt6-4 "
expect "folivane-settings Depends" "$depends" "(^|, )libqt6core6 "
refuse "folivane-settings Depends" "$depends" "librivurevo211|libqt5"
held=$(contents folivane-settings)
for file in bin/folivane-settings share/man/man1/folivane-settings\.1\.gz \
    share/bash-completion/completions/folivane-settings "lib/[^/]+/folivane-settings/folivane-settings-full\.so"; do
    expect "folivane-settings contents" "$held" "^\./usr/$file$"
done

echo "== Installing all of them together"
installed=1
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$work"/*.deb \
    >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install"; }
# The libraries reach the linker's cache through the ldconfig trigger, each
# build under its own soname.
cache=$(/sbin/ldconfig -p)
for library in Rivurevo211 Document211 Common211; do
    for suffix in "" Qt6; do
        expect "ldconfig cache" "$cache" "lib$library$suffix\.so\.4 .* => $libdir_re/lib$library$suffix\.so\.4$"
        expect "soname of lib$library$suffix" "$(objdump -p "$libdir/lib$library$suffix.so.4")" \
            "SONAME +lib$library$suffix\.so\.4$"
    done
done
for p in "${with_symbols[@]}"; do
    for file in $(dpkg -L "$p" | grep -E "^(/usr/bin/|$libdir/.*\.so\.[0-9.]+$|$libdir/folivane-settings/.*\.so$)"); do
        [ -L "$file" ] && continue
        refuse "$file" "$(objdump -h "$file")" '\.debug_info'
        id=$(readelf -n "$file" | awk '/Build ID/ { print $3 }')
        [ -f "/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] || fail "$file: no debug symbols installed"
    done
done

echo "== The installed tool, on a temporary store"
home=$work/home
store=$work/store
runtime=$work/runtime # where a save leaves its record
mkdir -p "$home" "$store" # --store names a folder that exists
mkdir -m 0700 "$runtime"
tool() {
    env -u LD_LIBRARY_PATH HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
        /usr/bin/folivane-settings --store "$store" "$@"
}
linked=$(ldd /usr/bin/folivane-settings)
# The front holds a copy of the libraries built on QtCore alone; the full tool
# it loads holds the settings library's internal static form and links the
# companion libraries and QtGui of its Qt build.
expect "folivane-settings links" "$linked" "libQt6Core\.so\.6 => "
refuse "folivane-settings links" "$linked" "libQt6Gui|libQt5|libRivurevo211|libDocument211|libCommon211"
module=$libdir/folivane-settings/folivane-settings-full.so
linked=$(ldd "$module")
expect "$module links" "$linked" "libDocument211Qt6\.so\.4 => $libdir_re/libDocument211Qt6\.so\.4 "
expect "$module links" "$linked" "libQt6Gui\.so\.6 => "
refuse "$module links" "$linked" "libQt5|libRivurevo211"
tool set general/grid/dx 24 >/dev/null
expect "folivane-settings get" "$(tool get general/grid/dx)" "^24$"
expect "folivane-settings get ui/palette_color" "$(tool get ui/palette_color)" "^#c0c0c0$"
dictionaries=$(tool dictionaries)
for locale in en_US de_DE sv_SE; do
    expect "folivane-settings dictionaries" "$dictionaries" \
        "$locale .* loaded +/usr/share/hunspell/$locale\.aff +/usr/share/hunspell/$locale\.dic$"
done
expect "folivane-settings --version" "$(tool --version)" "^folivane-settings "
[ -z "$(ls -A "$home")" ] || fail "the tool wrote into its home: $(ls -A "$home")"

echo "== Consumers of each build"
for major in 5 6; do
    if [ "$major" = 5 ]; then
        package=Rivurevo211 pc=rivurevo211 suffix="" other=6
    else
        package=Rivurevo211Qt6 pc=rivurevo211-qt6 suffix=Qt6 other=5
    fi
    # Every installed header, found through the package alone.
    headers=$work/headers-qt$major.h
    for header in "/usr/include/$package"/*.h; do
        echo "#include <${header##*/}>"
    done >"$headers"

    cflags=$(pkg-config --cflags "$pc")
    refuse "pkg-config --cflags $pc" "$cflags" "-fPIC"
    expect "pkg-config --cflags $pc" "$cflags" "-I/usr/include/$package( |$)"
    libs=$(pkg-config --libs "$pc")
    expect "pkg-config --libs $pc" "$libs" "-lRivurevo211$suffix -lDocument211$suffix -lCommon211$suffix"
    expect "pkg-config --libs $pc" "$libs" "-lQt${major}Gui"
    # Qt's headers want position independent code (Qt is built with
    # -reduce-relocations); as with Qt's own .pc files, the program says so.
    # shellcheck disable=SC2086
    c++ -std=c++17 -fPIC "-DRV_PUBLIC_HEADERS=\"$headers\"" tests/install/consumer/main.cpp \
        -o "$work/consumer-pkgconfig-qt$major" $cflags $libs
    consumers=("$work/consumer-pkgconfig-qt$major")
    # The README's quick start, compiled as the README compiles it.
    # shellcheck disable=SC2086
    c++ -std=c++17 -fPIC examples/quickstart/main.cpp -o "$work/quickstart-pkgconfig-qt$major" $cflags $libs
    quickstarts=("$work/quickstart-pkgconfig-qt$major")

    cmake -S tests/install/consumer -B "$work/consumer-cmake-qt$major" -DPACKAGE="$package" \
        -DEXPECTED_QT_MAJOR="$major" -DHEADER_LIST="$headers" \
        -DQUICKSTART_SOURCE="$PWD/examples/quickstart/main.cpp" >/dev/null
    cmake --build "$work/consumer-cmake-qt$major" >/dev/null
    consumers+=("$work/consumer-cmake-qt$major/consumer")
    quickstarts+=("$work/consumer-cmake-qt$major/quickstart")
    for quickstart in "${quickstarts[@]}"; do
        cmake -DEXECUTABLE="$quickstart" -DWORK_DIR="$quickstart.run" \
            -P tests/install/run_quickstart.cmake >/dev/null || fail "the quick start $quickstart"
    done

    for consumer in "${consumers[@]}"; do
        expect "$consumer" "$(env -u LD_LIBRARY_PATH "$consumer")" "^de_DE 4$"
        linked=$(ldd "$consumer")
        expect "$consumer links" "$linked" "libRivurevo211$suffix\.so\.4 => $libdir_re/libRivurevo211$suffix\.so\.4 "
        expect "$consumer links" "$linked" "libQt${major}Core"
        refuse "$consumer links" "$linked" "libQt${other}"
    done
done

echo "== Purging"
installed=0
DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq "${packages[@]}" >/dev/null
for p in "${packages[@]}" "${with_symbols[@]/%/-dbgsym}"; do
    ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q " installed$" || fail "$p is still installed"
done
refuse "ldconfig cache after the purge" "$(/sbin/ldconfig -p)" "libRivurevo211|libDocument211|libCommon211"
for path in /usr/include/Rivurevo211 /usr/include/Rivurevo211Qt6 /usr/bin/folivane-settings \
    "$libdir/cmake/Rivurevo211" "$libdir/cmake/Rivurevo211Qt6"; do
    [ ! -e "$path" ] || fail "$path is left after the purge"
done
echo "all package checks passed"
