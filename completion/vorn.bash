# Bash completion of vorn: commands, each command's options, the values of
# --method and --codeset, and files.

_vorn() {
  local cur prev command word
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  command=""
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    case $word in
      sfx | create | list | test | extract | help) command=$word; break ;;
    esac
  done

  case $prev in
    -m | --method) mapfile -t COMPREPLY < <(compgen -W "vor stored" -- "$cur"); return ;;
    --codeset) mapfile -t COMPREPLY < <(compgen -W "utf8 ucs4 sjis eucjp" -- "$cur"); return ;;
    -j | --jobs | --prefix | --exclude | --run | --strip-components) return ;;
    -C | --directory) mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
    --stub | --exclude-from) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
  esac

  local options writing="--directory --prefix --exclude --exclude-from --method -0 -1 -2 -3 -4 -5 -6 -7 -8 -9
    --codeset --jobs --follow --no-atime --no-ctime --quiet --verbose --help"
  case $command in
    "") options="sfx create list test extract help --help --version" ;;
    help) options="sfx create list test extract" ;;
    sfx) options="$writing --stub --windows --skip-windows-names --run --temporary" ;;
    create) options=$writing ;;
    list) options="--exclude --exclude-from --json --quiet --verbose --help" ;;
    test) options="--exclude --exclude-from --quiet --verbose --help" ;;
    extract) options="--directory --exclude --exclude-from --overwrite --skip-existing --allow-outside-links
      --strip-components --to-stdout --force --quiet --verbose --help" ;;
  esac
  if [ -z "$command" ] || [ "$command" = help ] || [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}

complete -o filenames -F _vorn vorn
