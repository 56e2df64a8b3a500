#compdef zarvok-cli
# zsh completion for zarvok-cli: installed as _zarvok-cli where zsh looks for
# completion functions (vendor-completions on Debian).

_zarvok-cli() {
    local -a commands common
    commands=(
        'split:cut a file into numbered pieces'
        'extract:copy one stretch of a file into a file of its own'
        'merge:join files into one, in the order given'
        'join:join the pieces of a series into the file they rebuild'
        'verify:check the pieces against their checksum file'
        'repair:rebuild missing or damaged pieces from the recovery files'
        'list:show the pieces, checksum file and recovery files of a series'
        'help:show the help'
    )
    if (( CURRENT == 2 )); then
        if [[ $PREFIX == -* ]]; then
            compadd -- --help --version
        else
            _describe -t commands 'zarvok-cli command' commands
        fi
        return
    fi
    common=(
        '(-y --yes)'{-y,--yes}'[answer every question OK / Yes]'
        '(-q --quiet)'{-q,--quiet}'[no notices and no progress]'
        '--progress[show progress also when standard error is no terminal]'
        '(-h --help)'{-h,--help}'[show the help]'
    )
    local command=$words[2]
    # The words from the command on, as _arguments expects them.
    shift words
    (( CURRENT-- ))
    case $command in
    split)
        _arguments -S $common \
            '(-s --size -n --pieces)'{-s+,--size=}'[piece size]:size:(floppy cd dvd fat32 mail)' \
            '(-s --size -n --pieces)'{-n+,--pieces=}'[cut into exactly N pieces]:number of pieces: ' \
            '(-t --to)'{-t+,--to=}'[first piece name, or a folder]:first piece:_files' \
            '--no-checksum[write no checksum file]' \
            '(--recovery-blocks)--recovery=[recovery data for N percent of the pieces]:percent: ' \
            '(--recovery)--recovery-blocks=[recovery data that rebuilds any N pieces]:pieces: ' \
            '1:source:_files'
        ;;
    extract)
        _arguments -S $common \
            '(-t --to)'{-t+,--to=}'[the segment file, or a folder]:target:_files' \
            '1:source:_files' '2:start (KB): ' '3:end (KB): '
        ;;
    merge)
        _arguments -S $common '1:output:_files' '*:item:_files'
        ;;
    join)
        _arguments -S $common \
            '(-t --to)'{-t+,--to=}'[the joined file, or a folder]:output:_files' \
            '*--from=[a folder that holds pieces]:folder:_files -/' \
            '1:piece:_files'
        ;;
    repair)
        _arguments -S $common '*--from=[a folder that holds pieces]:folder:_files -/' \
            '1:piece or recovery file:_files'
        ;;
    verify | list)
        _arguments -S \
            '(-q --quiet)'{-q,--quiet}'[no notices]' \
            '(-h --help)'{-h,--help}'[show the help]' \
            '--json[one JSON object for scripts]' \
            '*--from=[a folder that holds pieces]:folder:_files -/' \
            '1:piece or checksum file:_files'
        ;;
    esac
}

_zarvok-cli "$@"
