# With a temporary target the self-extractor makes a new private directory
# below the system's place for temporary files, extracts there, runs its
# command there and removes the directory with everything in it: after the
# command succeeds or fails, after a failed entry, and when interrupted
# while it asks about a file (the archive holds one twice). With w=DIR it
# extracts into DIR, runs the command there and keeps it.
encode() { perl -pe 's/([%\s])/sprintf("%%%02X", ord($1))/ge'; }
where=$(program_path "$PWD/where.txt")
if [ "$PLATFORM" = native ]; then
  export TMPDIR=$PWD/tmp
  mkdir tmp
  script=install.sh
  command='sh install.sh "$@"'
  body=$'echo "in ${PWD%/*} as $(ls -ld . | cut -c1-10): $(ls)"\nprintf %s "$PWD" >"$1"\nexit "$2"\n'
else
  script=install.cmd
  command='install.cmd'
  body=$'@dir /b\r\n@echo %CD%>%1\r\n@exit /b %2\r\n'
fi
fixture() {
  echo "temporary"
  echo "run $(printf '%s' "$command" | encode)"
  echo "file $script data=$(printf '%s' "$body" | encode)"
  echo "file data.txt data=data"
  case ${1-} in
    damaged) echo "file damaged.txt data=damaged crc=wrong" ;;
    twice) echo "file data.txt data=again" ;;
  esac
  true
}
fixture | make_sfx -
fixture damaged | make_sfx - damaged
fixture twice | make_sfx - twice

# gone: whether the directory the command ran in has been removed.
gone() {
  local ran
  ran=$(tr -d '\r' <where.txt)
  if [ "$PLATFORM" = wine ]; then
    ran=${ran#[A-Za-z]:}
    ran=$wine_prefix/drive_c${ran//\\//}
  fi
  rm where.txt
  [ -e "$ran" ] && echo "$1: left behind" || echo "$1: removed"
}
sfx eq -- "$where" 0
gone succeeded
sfx eq -- "$where" 3
gone failed
# The failed entry's message names the temporary directory, whose name is
# its own each time.
status=0
"${emulator[@]}" "$work/bin/damaged$suffix" eqf -- "$where" 0 2>&1 |
  tr -d '\r' | sed 's/vornsfx\.[0-9a-f]*/vornsfx.*/' || status=${PIPESTATUS[0]}
echo "after a failed entry: status $status"
[ -e where.txt ] && echo "the command ran after a failed entry"
sfx eqw=kept -- "$where" 0
rm where.txt
show_files kept

if [ "$PLATFORM" = native ]; then
  mkfifo answers questions
  env --default-signal "${emulator[@]}" "$work/bin/twice" e <answers >questions 2>/dev/null &
  program=$!
  exec 3>answers 4<questions
  # The question ends without a line end.
  perl -e 'while (sysread(STDIN, my $c, 1)) { $s .= $c; exit if $s =~ m{\(y/n/a\) $} }' <&4
  kill -s INT "$program"
  status=0
  { wait "$program" || status=$?; } 2>/dev/null
  exec 3>&- 4<&-
  echo "interrupted while asking: status $status"
  show_files tmp
fi
