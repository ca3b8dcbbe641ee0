# Bash completion of vorn: commands, each command's options, the values of
# --method and --codeset, and files.

_vorn() {
  local cur prev command word
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  command=""
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    case $word in
      sfx | create | list | test | extract) command=$word; break ;;
    esac
  done

  case $prev in
    -m | --method) mapfile -t COMPREPLY < <(compgen -W "vor stored" -- "$cur"); return ;;
    --codeset) mapfile -t COMPREPLY < <(compgen -W "utf8 ucs4 sjis eucjp" -- "$cur"); return ;;
    -j | --jobs) return ;;
    -C | --directory) mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
    --stub) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
  esac

  local options
  case $command in
    "") options="sfx create list test extract --help --version" ;;
    sfx) options="--method --codeset --jobs --follow --no-atime --no-ctime --stub --windows --quiet --verbose --help" ;;
    create) options="--method --codeset --jobs --follow --no-atime --no-ctime --quiet --verbose --help" ;;
    list | test) options="--quiet --verbose --help" ;;
    extract) options="--directory --quiet --verbose --help" ;;
  esac
  if [ -z "$command" ] || [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}

complete -o filenames -F _vorn vorn
