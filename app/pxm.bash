# Bash completion for pxm: its options, a directory after -d and
# --data-dir, a slot after --summary=, --history=, --report=, --trips=,
# --mileage-log= and --slot=, a reminder's or a trip's kind after --kind=,
# a reminder's trigger after --trigger=, and nothing after any other option
# that takes a value. The options are those of the table in app/options.cpp
# (a test compares them): "--name=" for one that takes a value, both
# "--name" and "--name=" for one whose value is optional.
_pxm() {
    local cur=${COMP_WORDS[COMP_CWORD]} option=
    # Bash splits --data-dir=DIR into three words at its '=': the option is
    # then the word before the '='.
    if [[ $cur == = ]]; then
        option=${COMP_WORDS[COMP_CWORD - 1]}=
        cur=
    elif ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[COMP_CWORD - 1]} == = ]]; then
        option=${COMP_WORDS[COMP_CWORD - 2]}=
    elif ((COMP_CWORD > 0)); then
        option=${COMP_WORDS[COMP_CWORD - 1]}
    fi
    case $option in
    -d | --data-dir | --data-dir=)
        local IFS=$'\n'
        COMPREPLY=($(compgen -d -- "$cur"))
        compopt -o filenames 2>/dev/null
        return 0
        ;;
    --summary= | --history= | --report= | --trips= | --mileage-log= | --slot | --slot=)
        COMPREPLY=($(compgen -W "1 2 3 4 5" -- "$cur"))
        return 0
        ;;
    --kind | --kind=)
        local kinds="service inspection insurance tax other"
        [[ " ${COMP_WORDS[*]} " == *" --add-trip "* || " ${COMP_WORDS[*]} " == *" --correct-trip"* ]] &&
            kinds="business commute personal"
        COMPREPLY=($(compgen -W "$kinds" -- "$cur"))
        return 0
        ;;
    --trigger | --trigger=)
        COMPREPLY=($(compgen -W "first later" -- "$cur"))
        return 0
        ;;
    --*=)
        COMPREPLY=()
        return 0
        ;;
    esac
    local options="-d --data-dir= -h --help -V --version --summary --summary= --export --history --history=
                   --verify --anchor= --report --report= --close-year= --csv --due --all --add-reminder --slot=
                   --title= --kind= --due-date= --due-odometer= --trigger= --every-months= --every-miles=
                   --fixed --done= --date= --odometer= --note= --trips --trips= --mileage-log --mileage-log=
                   --add-trip --correct-trip= --start= --end= --from= --to= --purpose= --party= --driver=
                   --reason="
    # After an option that takes its value as the next word, that value.
    local words=" ${options//$'\n'/ } "
    if [[ $option == --* && $words == *" $option= "* && $words != *" $option "* ]]; then
        COMPREPLY=()
        return 0
    fi
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    # An option that takes a value is completed up to its '=', the value next.
    if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]]; then
        compopt -o nospace 2>/dev/null
    fi
    return 0
}
complete -F _pxm pxm
