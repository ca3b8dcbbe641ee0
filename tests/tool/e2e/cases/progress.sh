# On a terminal, create, extract and test draw one progress line on
# standard error: the share done, the bytes, and the current name, cut to
# the terminal's width, redrawn at most ten times a second and erased
# before anything else is printed, and at the end. Rate and time left join
# after a second, which these small trees never take. Nothing is drawn
# with -q, or where standard error is no terminal.
command -v script >/dev/null || skip "no script command to give vorn a terminal"
command -v python3 >/dev/null || skip "no python3 to read the terminal's output"
put tree/a-long-name-that-the-progress-line-cuts-short.txt "$(seq 1 3000)"
put tree/docs/b.txt "beta"
touch -m -d @1600000000 tree tree/docs

# on_terminal COLUMNS COMMAND: COMMAND on a terminal of that width. Shown:
# the first state of the progress line, whether every state fitted, and
# the lines the terminal holds in the end, each made of what was written
# over it (a progress line not erased would stay among them). There may be
# more states than one on a slow machine; they are counted, not shown.
on_terminal() {
  script -qec "stty cols $1 rows 24; $2" /dev/null >terminal.out </dev/null || true
  python3 - "$1" terminal.out <<'PY'
import re, sys

room = int(sys.argv[1]) - 1
written = open(sys.argv[2], "rb").read().decode("utf-8").replace("\r\n", "\n")
states = [piece for piece in re.split("[\r\n]", written) if "%  " in piece]
if states:
    print("  first state: " + states[0])
    wide = [state for state in states if len(state) > room]
    print("  every state within %d columns" % room if not wide else "  too wide: %r" % wide)
for line in written.split("\n"):
    screen = ""
    for piece in line.split("\r"):
        screen = piece + screen[len(piece):]
    if screen.strip():
        print("  shown: " + screen.rstrip())
PY
}

echo "create, stdout elsewhere:"
on_terminal 60 "'$VORN_PROGRAM' create out.vorn tree >create.txt"
echo "test:"
on_terminal 80 "'$VORN_PROGRAM' test out.vorn"
echo "extract -v, names on the same terminal:"
on_terminal 48 "'$VORN_PROGRAM' extract -v -C out out.vorn"
echo "extract -q:"
on_terminal 80 "'$VORN_PROGRAM' extract -q -C quiet out.vorn"
cat create.txt

# Without a terminal nothing is drawn: standard error holds the errors alone.
vorn create plain.vorn tree
vorn test plain.vorn
vorn extract -C plain plain.vorn
