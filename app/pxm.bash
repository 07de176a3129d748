# Bash completion for pxm: its options, a directory after -d and
# --data-dir, a slot after --summary=, --history= and --report=, nothing
# after --close-year and --anchor. The
# options are those of the table in app/options.cpp (a test compares them).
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
    --summary= | --history= | --report=)
        COMPREPLY=($(compgen -W "1 2 3 4 5" -- "$cur"))
        return 0
        ;;
    --close-year | --close-year= | --anchor | --anchor=)
        COMPREPLY=()
        return 0
        ;;
    esac
    local options="-d --data-dir= -h --help -V --version --summary --summary= --export --history --history=
                   --verify --anchor= --report --report= --close-year= --csv"
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    # An option that takes a value is completed up to its '=', the value next.
    if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]]; then
        compopt -o nospace 2>/dev/null
    fi
    return 0
}
complete -F _pxm pxm
