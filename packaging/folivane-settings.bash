# bash completion for folivane-settings
#
# Commands and options come from the tool's --help (each command's own options
# from its usage line in "help COMMAND"), groups and keys from its
# "show" output (of the store named by --store, when given), the values of a
# key from "describe KEY", the languages from "help spell", so the completion
# offers exactly what the installed tool accepts; none of these opens a
# dictionary.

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

# The values of KEY: true and false for a switch, the named values of an
# enumerated key, as "describe KEY" lists them.
_folivane_settings_values()
{
    local line section=""
    while IFS= read -r line; do
        if [[ $line == "  type:    bool"* ]]; then
            printf '%s\n' true false
        elif [[ $line == "  values:" ]]; then
            section=values
        elif [[ $section == values && $line =~ ^\ \ \ \ ([^\ ]+) ]]; then
            printf '%s\n' "${BASH_REMATCH[1]}"
        else
            section=""
        fi
    done < <(_folivane_settings_run describe "$1")
}

# The locales of the "Languages:" section of "help spell".
_folivane_settings_languages()
{
    local line section=""
    while IFS= read -r line; do
        if [[ $line == "Languages:" ]]; then
            section=languages
        elif [[ $section == languages && $line =~ ^\ \ [0-9]+\ \ ([^\ ]+) ]]; then
            printf '%s\n' "${BASH_REMATCH[1]}"
        else
            section=""
        fi
    done < <(_folivane_settings_run help spell)
}

# The major versions other than the current one that the store holds.
_folivane_settings_versions()
{
    local line
    while IFS= read -r line; do
        [[ $line =~ ^[0-9]+$ ]] && printf '%s\n' "$line"
    done < <(_folivane_settings_run versions)
}

# The options of COMMAND: those its usage line ("help COMMAND") names after
# the command, as the tool's table of commands gives them.
_folivane_settings_command_options()
{
    local line
    IFS= read -r line < <(_folivane_settings_run help "$1")
    [[ $line == *"] $1"* ]] || return
    line=${line#*"] $1"}
    while [[ $line =~ (--[a-z][a-z-]*)(.*) ]]; do
        printf '%s\n' "${BASH_REMATCH[1]}"
        line=${BASH_REMATCH[2]}
    done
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

    # The position of the word being completed among the command's arguments, from 1,
    # and how many arguments before it are no options.
    local n=$((COMP_CWORD - first + 1)) operands=0
    for ((i = first; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -?* ]] || ((operands++))
    done
    if [[ $cur == -* ]]; then
        _folivane_settings_reply "$cur" "$(_folivane_settings_command_options "$command")" --help
        return
    fi
    case $command in
        help)
            ((n == 1)) && _folivane_settings_reply "$cur" "$(_folivane_settings_commands)"
            ;;
        show)
            ((n == 1)) && _folivane_settings_reply "$cur" "$(_folivane_settings_keys | _folivane_settings_groups)"
            ;;
        get)
            ((n == 1)) && _folivane_settings_reply "$cur" "$(_folivane_settings_keys)"
            ;;
        describe | reset | monitor)
            if ((n == 1)); then
                local keys
                keys=$(_folivane_settings_keys)
                _folivane_settings_reply "$cur" "$(_folivane_settings_groups <<<"$keys")" "$keys"
            fi
            ;;
        set)
            # KEY VALUE KEY VALUE ...: keys at the odd positions, and the values
            # of the key before at the even ones.
            if ((n % 2 == 1)); then
                _folivane_settings_reply "$cur" "$(_folivane_settings_keys)"
            else
                _folivane_settings_reply "$cur" "$(_folivane_settings_values "$prev")"
            fi
            ;;
        migrate)
            ((operands == 0)) && _folivane_settings_reply "$cur" "$(_folivane_settings_versions)"
            ;;
        export | import)
            if ((operands == 0)); then
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                [[ -z $cur ]] && COMPREPLY+=(-)
            fi
            ;;
        spell)
            if ((n == 1)); then
                _folivane_settings_reply "$cur" "$(_folivane_settings_languages)"
            fi
            ;;
    esac
}

complete -F _folivane_settings folivane-settings
