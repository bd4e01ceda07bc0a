# Bash completion of vomra-spr: its commands, each command's options, and the file names each
# place takes, told by their extensions in any letter case. Folders are always offered, so that
# a path can be completed a folder at a time.

# Adds to COMPREPLY the folders and the files whose names start with $1 and end in one of the
# extensions that follow it. compgen keeps a leading ~/ in the names it gives, which a test of
# the name needs expanded.
_vomra_spr_files() {
    local word=$1 name extension
    shift
    compopt -o filenames 2>/dev/null
    while IFS= read -r name; do
        if [[ -d ${name/#\~\//$HOME/} ]]; then
            COMPREPLY+=("$name")
            continue
        fi
        for extension; do
            if [[ ${name,,} == *."$extension" ]]; then
                COMPREPLY+=("$name")
                break
            fi
        done
    done < <(compgen -f -- "$word")
}

# How many operands come between the command and the word being completed; -o takes the word
# after it.
_vomra_spr_operands_before() {
    local i count=0
    for ((i = 2; i < COMP_CWORD; ++i)); do
        if [[ ${COMP_WORDS[i]} == -o ]]; then
            ((++i))
        elif [[ ${COMP_WORDS[i]} != -?* ]]; then
            ((++count))
        fi
    done
    echo "$count"
}

_vomra_spr() {
    local word=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        local commands='info export import palette set-palette --help --version'
        mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$word")
        return
    fi
    local command=${COMP_WORDS[1]} options
    case $command in
    info) options='--json --palette --quiet' ;;
    export) options='--sheet --meta --frames --atlas --format --trim --pack --padding --power-of-two --transparent --force --dry-run --quiet' ;;
    import) options='-o --meta --atlas --palette --sheet --remap --force --dry-run --quiet' ;;
    palette | set-palette) options='-o --force --dry-run --quiet' ;;
    *) return ;;
    esac
    case $command:$previous in
    export:--sheet) _vomra_spr_files "$word" png ; return ;;
    import:--sheet) _vomra_spr_files "$word" png bmp ; return ;;
    *:--meta | *:--atlas) _vomra_spr_files "$word" json ; return ;;
    export:--format)
        mapfile -t COMPREPLY < <(compgen -W 'hash array' -- "$word")
        return ;;
    export:--padding | export:--transparent) return ;;
    export:--frames)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$word")
        return ;;
    import:--palette | palette:-o) _vomra_spr_files "$word" gpl pal bmp ; return ;;
    import:-o | set-palette:-o) _vomra_spr_files "$word" spr ; return ;;
    esac
    if [[ $word == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options --help" -- "$word")
    elif [[ $command == import ]]; then
        _vomra_spr_files "$word" png bmp
    elif [[ $command == set-palette ]] && (($(_vomra_spr_operands_before) == 1)); then
        _vomra_spr_files "$word" gpl pal bmp
    else
        _vomra_spr_files "$word" spr
    fi
}

complete -F _vomra_spr vomra-spr
