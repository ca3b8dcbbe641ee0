# The self-extractor cut short behind its stub, at every length from the
# stub alone to one byte short of the whole: each cut is refused as a
# corrupt archive, with status 1. Lengths are told from the archive's start
# (A), which differs between stubs. Then single bytes changed: the stub's
# CRC-32, the magic, the first entry's header size and its CRC-32.
make_sfx basic
size=$(stat -c %s "$SFX")
start=$(tail -c 4 "$SFX" | od -An -tu1 | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
cut=$work/bin/cut$suffix
range_start="" range_outcome=""
report_range() {
  [ -n "$range_start" ] && echo "A$range_start to A$range_end: $range_outcome"
  return 0
}
# Each cut is a file of its own, so that no run meets what the last one left.
for ((length = start - 4; length < size; ++length)); do
  relative=$((length - start))
  [ "$relative" -ge 0 ] && relative=+$relative
  program=$work/bin/cut$relative$suffix
  head -c "$length" "$SFX" >"$program"
  chmod +x "$program"
  # Under Wine the host's loader may fail as the process ends, after the
  # program's own run ("Inconsistency detected by ld.so", status 127), and on
  # a loaded machine a run has ended once with status 1 and nothing on its
  # streams. Every cut is refused with a message, and a test leaves nothing
  # behind, so such a run is made again: a program that really says nothing
  # says nothing each time.
  for _ in 1 2 3; do
    status=0
    message=$("${emulator[@]}" "$program" tq 2>&1 >/dev/null | tr -d '\r') || status=$?
    [[ -z "$message" || "$message" == *"Inconsistency detected by ld.so"* ]] || break
  done
  rm "$program"
  # The message without the program's own path, which differs from cut to cut.
  outcome="status $status, ${message#"$(program_path "$program"): "}"
  if [ "$outcome" != "$range_outcome" ]; then
    report_range
    range_start=$relative range_outcome=$outcome
  fi
  range_end=$relative
done
report_range

# One byte changed in place, the file otherwise whole: each of its bits
# inverted, so that it differs whatever it held. The last run's file is
# removed rather than written over: a program that has just ended may hold
# its file busy a moment longer.
damage() {
  rm -f "$cut"
  cp "$SFX" "$cut"
  local byte
  byte=$(od -An -tu1 -j $(($1)) -N 1 "$cut")
  printf "\\x$(printf %02x $((byte ^ 0xFF)))" | dd of="$cut" bs=1 seek=$(($1)) conv=notrunc status=none
  run_program "$cut" tq
}
damage "start - 1"   # the stub's CRC-32
damage "start + 2"   # the magic
damage "start + 15"  # the first entry's header size
damage "start + 25"  # the first entry's CRC-32
