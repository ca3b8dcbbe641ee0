# The progress line counts columns as a terminal draws them: emoji and wide
# East Asian characters take two, combining marks and zero-width joiners
# none. In a terminal of 40 columns (tmux), a name far longer than the line
# is cut to fit, never inside a joined emoji, and the line never wraps: a
# line that did would leave its first part on the screen above the
# summary. Shown for each name: the first state drawn, and the screen
# after the run. (Under Wine, vorn.exe on Wine's console, which the Windows
# cases source this for.)
command -v tmux >/dev/null || skip "no tmux to draw vorn's output on a terminal"
command -v timeout >/dev/null || skip "no timeout command to bound the terminal's run"

socket=$(mktemp -u "${TMPDIR:-/tmp}/vorn-tmux.XXXXXX")
trap 'tmux -S "$socket" kill-server 2>/dev/null || true' EXIT

# on_terminal COMMAND: COMMAND in a tmux window of 40 columns, in this
# directory; what it wrote goes to terminal.out, the screen to screen.out.
on_terminal() {
  local wait_for="tmux -S '$socket' wait-for"
  tmux -u -S "$socket" -f /dev/null new-session -d -x 40 -y 12 \
    "$wait_for go; cd '$PWD' && $1; $wait_for -S finished; sleep 60"
  tmux -S "$socket" set -g status off >/dev/null
  tmux -S "$socket" pipe-pane -o "cat >'$PWD/terminal.out'"
  tmux -S "$socket" wait-for -S go
  timeout 30 tmux -S "$socket" wait-for finished
  tmux -S "$socket" capture-pane -p >screen.out
  tmux -S "$socket" kill-server
  # The first state, as it follows the carriage return before it, without
  # the escapes that hide and show the cursor.
  tr '\r' '\n' <terminal.out | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | grep -a -m 1 '%  ' |
    sed 's/^/  first state: /'
  sed -e '/^$/d' -e 's/^/  shown: /' screen.out
}

# repeated TEXT COUNT: TEXT COUNT times over.
repeated() {
  local text=""
  for _ in $(seq "$2"); do text+=$1; done
  printf '%s' "$text"
}

names=(
  "$(repeated 🚀 40)"
  "$(repeated $'e\xcc\x81' 30).txt"                     # e and a combining acute
  "$(repeated 日本語のファイル名です 3)"
  "$(repeated $'👨\xe2\x80\x8d👩\xe2\x80\x8d👧' 10)"    # a family, joined by ZWJ
  "$(repeated 🇯🇵 20)"                                   # flags, two letters each
  "$(repeated 👍🏽 20)"                                   # with a skin tone
  "$(repeated $'❤\xef\xb8\x8f' 30)"                     # a text character drawn as emoji
)
# shellcheck disable=SC2154  # run_case.sh's emulator, empty for the native programs
program=$(printf '%q ' "${emulator[@]}" "$VORN_PROGRAM")
for name in "${names[@]}"; do
  rm -rf source out one.vorn
  put "source/$name" "data"
  (cd source && vorn create -q ../one.vorn "$name")
  echo "$name:"
  on_terminal "$program extract -C out one.vorn"
done

# All of them in one run of create, whose line names the files it reads.
rm -rf source/*
for name in "${names[@]}"; do put "source/$name" "data"; done
echo "create:"
on_terminal "$program create all.vorn source >/dev/null"
