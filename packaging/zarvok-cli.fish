# fish completion for zarvok-cli: installed as zarvok-cli.fish where fish looks
# for completions (vendor_completions.d).

set -l commands split extract merge join verify repair list help
complete -c zarvok-cli -f
complete -c zarvok-cli -n "not __fish_seen_subcommand_from $commands" -l help -d 'show the help'
complete -c zarvok-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'show the version'
complete -c zarvok-cli -n "not __fish_seen_subcommand_from $commands" -a split -d 'cut a file into numbered pieces'
complete -c zarvok-cli -n "not __fish_seen_subcommand_from $commands" -a extract -d 'copy one stretch of a file into a file of its own'
complete -c zarvok-cli -n "not __fish_seen_subcommand_from $commands" -a merge -d 'join files into one, in the order given'
complete -c zarvok-cli -n "not __fish_seen_subcommand_from $commands" -a join -d 'join the pieces of a series into the file they rebuild'
complete -c zarvok-cli -n "not __fish_seen_subcommand_from $commands" -a verify -d 'check the pieces against their checksum file'
complete -c zarvok-cli -n "not __fish_seen_subcommand_from $commands" -a repair -d 'rebuild missing or damaged pieces from the recovery files'
complete -c zarvok-cli -n "not __fish_seen_subcommand_from $commands" -a list -d 'show the pieces, checksum file and recovery files of a series'
complete -c zarvok-cli -n "not __fish_seen_subcommand_from $commands" -a help -d 'show the help'

# Files once a command is given; the options of each command.
complete -c zarvok-cli -n "__fish_seen_subcommand_from split extract merge join verify repair list" -F
complete -c zarvok-cli -n "__fish_seen_subcommand_from split extract merge join verify repair list" -s h -l help -d 'show the help'
complete -c zarvok-cli -n "__fish_seen_subcommand_from split extract merge join verify repair list" -s q -l quiet -d 'no notices and no progress'
complete -c zarvok-cli -n "__fish_seen_subcommand_from split extract merge join repair" -s y -l yes -d 'answer every question OK / Yes'
complete -c zarvok-cli -n "__fish_seen_subcommand_from split extract merge join repair" -l progress -d 'show progress also when standard error is no terminal'
complete -c zarvok-cli -n "__fish_seen_subcommand_from split" -s s -l size -x -a 'floppy cd dvd fat32 mail' -d 'piece size'
complete -c zarvok-cli -n "__fish_seen_subcommand_from split" -s n -l pieces -x -d 'cut into exactly N pieces'
complete -c zarvok-cli -n "__fish_seen_subcommand_from split" -l no-checksum -d 'write no checksum file'
complete -c zarvok-cli -n "__fish_seen_subcommand_from split" -l recovery -x -d 'recovery data for N percent of the pieces'
complete -c zarvok-cli -n "__fish_seen_subcommand_from split" -l recovery-blocks -x -d 'recovery data that rebuilds any N pieces'
complete -c zarvok-cli -n "__fish_seen_subcommand_from split extract join" -s t -l to -r -F -d 'the output, or a folder'
complete -c zarvok-cli -n "__fish_seen_subcommand_from join verify repair list" -l from -x -a '(__fish_complete_directories)' -d 'a folder that holds pieces'
complete -c zarvok-cli -n "__fish_seen_subcommand_from verify list" -l json -d 'one JSON object for scripts'
