# The command an archive holds runs once every entry is extracted, in the
# directory extracted into, after a line that names it, with the arguments
# after --, and its status is the self-extractor's. It runs again over a
# second extraction that replaces every file, and never after an answer n,
# with the letter n, after a failed entry, or for l and t; l names it, and
# so does the usage text, which tells of n and -- too. (On Linux it runs
# through /bin/sh -c; on Windows its command line is a .cmd script's.)
encode() { perl -pe 's/([%\s])/sprintf("%%%02X", ord($1))/ge'; }
if [ "$PLATFORM" = native ]; then
  script=install.sh
  command='sh install.sh "$@"'
  body=$'echo "installing in $PWD with: $*"\nexit 3\n'
else
  script=install.cmd
  command='install.cmd'
  body=$'@echo installing in %CD% with: %*\r\n@exit /b 3\r\n'
fi
fixture() {
  echo "run $(printf '%s' "$command" | encode)"
  echo "file $script data=$(printf '%s' "$body" | encode)"
  echo "file data.txt data=data"
  [ "${1-}" = damaged ] && echo "file damaged.txt data=damaged crc=wrong"
  true
}
fixture | make_sfx -
fixture damaged | make_sfx - damaged
sfx ew=out -- --prefix=/opt "two words"
sfx eyw=out
printf 'n\n' | sfx ew=out
sfx enw=kept
sfx l
sfx tq
sfx l -- x
sfx zz
run_program "$work/bin/damaged$suffix" efw=failed
show_files out kept failed
