#!/usr/bin/env bash
# Sources the bash completion and completes command lines as bash would hand
# them over (COMP_WORDS, COMP_CWORD), against a temporary store.
#   completion_test.sh COMPLETION_SCRIPT TOOL WORK_DIR
set -uo pipefail
script=$1 tool=$2 work=$3
rm -rf "$work" && mkdir -p "$work/home" "$work/store"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/home/runtime QT_QPA_PLATFORM=offscreen
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# shellcheck source=/dev/null
source "$script" || { echo "cannot source $script"; exit 1; }
[[ $(complete -p folivane-settings 2>/dev/null) == *_folivane_settings* ]] \
    || { echo "no completion registered for folivane-settings"; exit 1; }

failures=0
# complete EXPECTED WORD...: the last word is the one being completed;
# EXPECTED is the sorted replies joined by spaces, or "+WORD..." for words
# that must all be among the replies.
complete_line()
{
    local expected=$1
    shift
    COMP_WORDS=("$tool" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _folivane_settings
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    got=${got% }
    if [[ $expected == "+"* ]]; then
        local word missing=0
        for word in ${expected#"+"}; do
            [[ " $got " == *" $word "* ]] || missing=1
        done
        ((missing == 0)) && return
    else
        [[ $got == "$expected" ]] && return
    fi
    echo "FAIL: folivane-settings $* -> '$got', expected '$expected'"
    failures=$((failures + 1))
}

store=$work/store
mkdir -p "$store"
"$tool" --store "$store" set general/grid/dx 20 >/dev/null || { echo "the tool cannot write $store"; exit 1; }
# A value holding a line break forges no key of its own.
"$tool" --store "$store" set ui/last_file_dir $'/r\nfake/key = 1' >/dev/null || { echo "the tool cannot write $store"; exit 1; }
before=$(cksum "$store"/Corvanta/*)

complete_line "+dictionaries export get import launch reset set show spell where" ""
complete_line "show" sh
complete_line "schema" sch
complete_line "--help" schema --
complete_line "--store" --st
complete_line "+--help --json --store --version" --
complete_line "general i18n page ui zev" show ""
complete_line "general/grid/dx general/grid/dy" get general/grid/d
complete_line "general/grid/dx general/grid/dy" --store "$store" get general/grid/d
complete_line "" --store "$store" get fake/
complete_line "i18n/unit/type" --store = "$store" --json get i18n/unit/t
complete_line "+ui/window_size ui/recent_file" --store "$store" get ui/
complete_line "" get general/grid/dx ""
complete_line "" set general/grid/dx ""
complete_line "general/grid/dx general/grid/dy" set general/grid/on true general/grid/d
complete_line "+general general/color_scheme general/grid/dx general/zev_image/jpg_quality" reset gen
complete_line "+de_DE en_US sv_SE" spell ""
complete_line "en_US" spell en
complete_line "$work/store" --store "$work/st"
complete_line "--help" show --h
# Values: a switch's, an enumerated key's (as stored), none for a number.
complete_line "false true" set ui/use_big_icons ""
complete_line "0 1 2" --store "$store" set general/state_dpi ""
complete_line "10000" set general/grid/dx 20 i18n/unit/type 10
complete_line "" set general/grid/dx 2
# The commands' own options, and what follows them.
complete_line "--any-version" import --any
complete_line "+-" import --any-version ""
complete_line "$work/store" import --any-version "$work/st"
complete_line "--replace" migrate --r
complete_line "+general general/grid/dx ui/window_size" monitor ""
complete_line "spell" help sp
complete_line "+import migrate set show" help ""
# The versions migrate can carry over: the current one is not among them.
mkdir -p "$work/versions/Corvanta"
printf '[version_2]\nsettings\\general\\grid\\dx=12\n\n[version_3]\nsettings\\general\\grid\\dx=13\n' \
    >"$work/versions/Corvanta/Corvanta-Folivane.conf"
complete_line "2 3" --store "$work/versions" migrate ""
complete_line "" --store "$work/versions" migrate 3 ""

# The languages of spell come without opening a dictionary: no command that
# opens one runs.
calls=$work/calls
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nexec "%s" "$@"\n' "$calls" "$tool" >"$work/logging-tool"
chmod +x "$work/logging-tool"
plain_tool=$tool
tool=$work/logging-tool
complete_line "de_DE en_US es_ES fr_FR it_IT ja_JP nl_NL pt_PT sv_SE" spell ""
complete_line "sv_SE" spell sv
tool=$plain_tool
if grep -Eq '^(--store [^ ]* )?(dictionaries|spell)( |$)' "$calls"; then
    echo "FAIL: completing spell ran a command that opens dictionaries:"
    cat "$calls"
    failures=$((failures + 1))
fi

# The completion only looks: the store is as it was.
[[ $(cksum "$store"/Corvanta/*) == "$before" ]] \
    || { echo "FAIL: completing changed the store"; failures=$((failures + 1)); }
[[ ! -e $HOME/.config/Corvanta ]] || { echo "FAIL: the user's store was touched"; failures=$((failures + 1)); }

((failures == 0)) && echo "all completions as expected"
exit $((failures > 0))
