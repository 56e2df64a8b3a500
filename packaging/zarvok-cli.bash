# bash completion for zarvok-cli                           -*- shell-script -*-
# Stands alone: it needs none of bash-completion's helpers.

# The word being completed with the shell's quoting taken off, so that a piece
# typed as report\$doc or 'report$doc matches report$doc.001.
_zarvok_cli_unquote() {
    local word=$1
    case $word in
    \'*) word=${word#\'} ;;
    \"*) word=${word#\"}; word=${word//\\\$/\$}; word=${word//\\\\/\\} ;;
    *)
        local plain= i
        for ((i = 0; i < ${#word}; i++)); do
            if [[ ${word:i:1} == \\ ]]; then
                ((i++))
            fi
            plain+=${word:i:1}
        done
        word=$plain
        ;;
    esac
    printf '%s' "$word"
}

# A name as typed at the prompt: shell characters, '$' above all, behind a
# backslash; a name with control characters in $'...'.
_zarvok_cli_quote() {
    local name=$1
    if [[ $name == *[[:cntrl:]]* ]]; then
        printf '%q' "$name"
        return
    fi
    local quoted= i c
    for ((i = 0; i < ${#name}; i++)); do
        c=${name:i:1}
        case $c in
        [' !"#$&'\''()*,;<=>?[\\]^`{|}'] | $'\t') quoted+=\\$c ;;
        '~') ((i == 0)) && quoted+=\\$c || quoted+=$c ;;
        *) quoted+=$c ;;
        esac
    done
    printf '%s' "$quoted"
}

# Files and folders starting with the word; folders alone when $2 is "dirs".
# After an opening quote readline quotes them itself; otherwise they come
# quoted from here, as readline leaves '$' bare in the part common to several
# names (report$doc.00), which the shell would then expand.
_zarvok_cli_files() {
    local prefix
    prefix=$(_zarvok_cli_unquote "$1")
    local nullglob dotglob
    nullglob=$(shopt -p nullglob)
    dotglob=$(shopt -p dotglob)
    shopt -s nullglob
    [[ $prefix == */.* || $prefix == .* ]] && shopt -s dotglob
    local names=("$prefix"*) name
    eval "$nullglob; $dotglob"
    local quoting=ours
    [[ $1 == [\'\"]* ]] && quoting=readline
    for name in "${names[@]}"; do
        [[ $2 == dirs && ! -d $name ]] && continue
        [[ -d $name ]] && name+=/
        if [[ $quoting == ours ]]; then
            COMPREPLY+=("$(_zarvok_cli_quote "$name")")
        else
            COMPREPLY+=("$name")
        fi
    done
    [[ $quoting == readline ]] && compopt -o filenames 2>/dev/null
    # A folder is no end: no space after it.
    if ((${#COMPREPLY[@]} != 1)) || [[ ${COMPREPLY[0]} == */ ]]; then
        compopt -o nospace 2>/dev/null
    fi
}

_zarvok_cli() {
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command=${COMP_WORDS[1]}

    # --size=cd: bash splits the word at '=' into --size, = and cd.
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD >= 3)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W 'split extract merge join verify repair list help --help --version' -- "$cur")
        return
    fi

    case $prev in
    -s | --size)
        mapfile -t COMPREPLY < <(compgen -W 'floppy cd dvd fat32 mail' -- "$cur")
        return
        ;;
    -n | --pieces | --recovery | --recovery-blocks)
        return
        ;;
    -t | --to)
        _zarvok_cli_files "$cur"
        return
        ;;
    --from)
        _zarvok_cli_files "$cur" dirs
        return
        ;;
    esac

    if [[ $cur == -* ]]; then
        local options='--yes --quiet --progress --help'
        case $command in
        split) options+=' --size --pieces --to --no-checksum --recovery --recovery-blocks' ;;
        extract) options+=' --to' ;;
        join) options+=' --to --from' ;;
        repair) options+=' --from' ;;
        verify | list) options='--quiet --help --from --json' ;;
        esac
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        # An option that takes a value gets its '=' and no space.
        if ((${#COMPREPLY[@]} == 1)); then
            case ${COMPREPLY[0]} in
            --size | --pieces | --to | --from | --recovery | --recovery-blocks)
                COMPREPLY[0]+='='
                compopt -o nospace 2>/dev/null
                ;;
            esac
        fi
        return
    fi

    case $command in
    split | extract | merge | join | verify | repair | list) _zarvok_cli_files "$cur" ;;
    esac
}

complete -F _zarvok_cli zarvok-cli
