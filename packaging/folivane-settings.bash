# bash completion for folivane-settings
#
# Commands and options come from the tool's --help, groups and keys from its
# "show" output (of the store named by --store, when given), so the completion
# offers exactly what the installed tool accepts.

# Runs the tool being completed, with the command line's --store.
_folivane_settings_run()
{
    local tool=${COMP_WORDS[0]}
    [[ $tool == "~/"* ]] && tool=$HOME/${tool#"~/"}
    "$tool" "${_folivane_settings_store[@]}" "$@" 2>/dev/null </dev/null
}

_folivane_settings_keys()
{
    local line
    while IFS= read -r line; do
        [[ $line =~ ^([^\ =]+/[^\ =]+)\ =\  ]] && printf '%s\n' "${BASH_REMATCH[1]}"
    done < <(_folivane_settings_run show)
}

# The groups: the first part of each key given on standard input.
_folivane_settings_groups()
{
    local key
    while IFS= read -r key; do printf '%s\n' "${key%%/*}"; done | uniq
}

# The first word of each entry in the "Commands:" section of --help.
_folivane_settings_commands()
{
    local line section=""
    while IFS= read -r line; do
        if [[ $line == "Commands:" ]]; then
            section=commands
        elif [[ -z $line ]]; then
            section=""
        elif [[ $section == commands && $line =~ ^\ \ ([a-z][a-z-]*) ]]; then
            printf '%s\n' "${BASH_REMATCH[1]}"
        fi
    done < <(_folivane_settings_run --help)
}

_folivane_settings_options()
{
    local line
    while IFS= read -r line; do
        [[ $line =~ ^\ \ (-[a-z-]+)(,\ (--[a-z-]+))? ]] || continue
        printf '%s\n' "${BASH_REMATCH[1]}"
        [[ -n ${BASH_REMATCH[3]} ]] && printf '%s\n' "${BASH_REMATCH[3]}"
    done < <(_folivane_settings_run --help)
}

_folivane_settings_reply()
{
    local cur=$1 word
    shift
    COMPREPLY=()
    while IFS= read -r word; do
        [[ -n $word && $word == "$cur"* ]] && COMPREPLY+=("$word")
    done < <(printf '%s\n' "$@")
}

_folivane_settings()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # Seen by the helpers above (bash scopes dynamically).
    local -a _folivane_settings_store=()
    COMPREPLY=()

    # "--store=DIR" reaches us as "--store" "=" "DIR" ('=' breaks words).
    if [[ $prev == --store ]] || [[ $prev == "=" && ${COMP_WORDS[COMP_CWORD - 2]} == --store ]]; then
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
    fi
    if [[ $cur == "=" && $prev == --store ]]; then
        mapfile -t COMPREPLY < <(compgen -d)
        return
    fi

    local i command="" first=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --store)
                if [[ ${COMP_WORDS[i + 1]} == "=" ]]; then
                    _folivane_settings_store=(--store "${COMP_WORDS[i + 2]}")
                    ((i += 2))
                else
                    _folivane_settings_store=(--store "${COMP_WORDS[i + 1]}")
                    ((i += 1))
                fi
                ;;
            --)
                ;;
            -*)
                ;;
            *)
                command=${COMP_WORDS[i]}
                first=$((i + 1))
                break
                ;;
        esac
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            _folivane_settings_reply "$cur" "$(_folivane_settings_options)"
        else
            _folivane_settings_reply "$cur" "$(_folivane_settings_commands)"
        fi
        return
    fi

    # The position of the word being completed among the command's arguments, from 1.
    local n=$((COMP_CWORD - first + 1))
    if [[ $cur == -* ]]; then
        _folivane_settings_reply "$cur" --help
        return
    fi
    case $command in
        show)
            ((n == 1)) && _folivane_settings_reply "$cur" "$(_folivane_settings_keys | _folivane_settings_groups)"
            ;;
        get)
            ((n == 1)) && _folivane_settings_reply "$cur" "$(_folivane_settings_keys)"
            ;;
        describe | reset)
            if ((n == 1)); then
                local keys
                keys=$(_folivane_settings_keys)
                _folivane_settings_reply "$cur" "$(_folivane_settings_groups <<<"$keys")" "$keys"
            fi
            ;;
        set)
            # KEY VALUE KEY VALUE ...: keys at the odd positions.
            ((n % 2 == 1)) && _folivane_settings_reply "$cur" "$(_folivane_settings_keys)"
            ;;
        export | import)
            if ((n == 1)); then
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                [[ -z $cur ]] && COMPREPLY+=(-)
            fi
            ;;
        spell)
            if ((n == 1)); then
                _folivane_settings_reply "$cur" \
                    "$(_folivane_settings_run dictionaries | while read -r _ locale _; do printf '%s\n' "$locale"; done)"
            fi
            ;;
    esac
}

complete -F _folivane_settings folivane-settings
