#!/usr/bin/env bash
# Sources the bash completion and completes command lines as bash would hand
# them over (COMP_WORDS, COMP_CWORD), against a temporary store.
#   completion_test.sh COMPLETION_SCRIPT TOOL WORK_DIR
set -uo pipefail
script=$1 tool=$2 work=$3
rm -rf "$work" && mkdir -p "$work/home" "$work/store"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache QT_QPA_PLATFORM=offscreen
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
before=$(cksum "$store"/Corvanta/*)

complete_line "+dictionaries export get import launch reset set show spell where" ""
complete_line "show" sh
complete_line "--store" --st
complete_line "+--help --json --store --version" --
complete_line "general i18n page ui zev" show ""
complete_line "general/grid/dx general/grid/dy" get general/grid/d
complete_line "general/grid/dx general/grid/dy" --store "$store" get general/grid/d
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

# The completion only looks: the store is as it was.
[[ $(cksum "$store"/Corvanta/*) == "$before" ]] \
    || { echo "FAIL: completing changed the store"; failures=$((failures + 1)); }
[[ ! -e $HOME/.config/Corvanta ]] || { echo "FAIL: the user's store was touched"; failures=$((failures + 1)); }

((failures == 0)) && echo "all completions as expected"
exit $((failures > 0))
