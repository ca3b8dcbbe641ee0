# vorn list --json writes one JSON document, which a JSON parser reads and
# which says entry by entry, field by field, what the text listing says.
# Names that are no UTF-8 (code set 1 holds any bytes) stay valid JSON:
# each such byte is the escape of U+DC00 plus the byte, which Python's
# surrogateescape turns back into the byte.
[ -x "$STUB" ] || skip "no stub in this build"
[ -n "$MAKE_SFX" ] || skip "needs the fixture builder"
command -v python3 >/dev/null || skip "no python3 to parse JSON"
put tree/a.txt "alpha"
put tree/big.txt "$(seq 1 20000)"
put tree/read-only.txt "kept"
chmod 444 tree/read-only.txt
put "tree/日本語/ファイル.txt" "名前"
mkdir tree/empty
touch -m -d @1600000000 tree tree/empty "tree/日本語"

# compare ARCHIVE: the JSON listing beside the verbose text listing.
compare() {
  "$VORN_PROGRAM" list --json "$1" >listing.json 2>/dev/null || true
  "$VORN_PROGRAM" list -v "$1" >listing.txt 2>/dev/null || true
  python3 - listing.json listing.txt <<'PY'
import json, sys

document = json.load(open(sys.argv[1], encoding="utf-8"))
lines = open(sys.argv[2], "rb").read().split(b"\n")
rows = lines[1:-2]  # no heading, totals, final newline
modes = b"Mode" in lines[0]  # a column of permission bits, where any entry has them
entries = document["entries"]
print("archive %s, layout %s, code set %s, stub %s" % (
    document["archive"], document["layout"], document["codeset"], document["stub"]))

def shown(name):
    """The name as the text listing shows it: control characters as '?'."""
    out = bytearray()
    for character in name:
        code = ord(character)
        if 0xDC80 <= code <= 0xDCFF:
            byte = code - 0xDC00
            out += b"?" if byte <= 0x9F else bytes([byte])
        elif code < 0x20 or code == 0x7F or 0x80 <= code <= 0x9F:
            out += b"?"
        else:
            out += character.encode("utf-8")
    return bytes(out)

def mode(entry):
    """The permission bits as ls shows them, after the kind."""
    if "permissions" not in entry:
        return b""
    bits = int(entry["permissions"], 8)
    kind = "l" if "link" in entry else "d" if entry["directory"] else "-"
    return (kind + "".join(letter if bits & (1 << (8 - i)) else "-"
                           for i, letter in enumerate("rwxrwxrwx"))).encode()

def text(number):
    return b"" if number is None else str(number).encode()

disagreements = 0
for entry, row in zip(entries, rows):
    directory = entry["directory"]
    attributes = entry.get("attributes", 0)
    expected = {
        "size": text(entry.get("size")),
        "packed": text(entry.get("packed_size")),
        "method": entry.get("method", "").encode(),
        "crc": entry.get("crc32", "").encode(),
        "attr": b"R" if attributes & 1 else b"-",
        "mode": mode(entry),
        "modified": entry["modified"].replace("T", " ").rstrip("Z").encode(),
        "name": shown(entry["name"]) + (b"/" if directory else b""),
    }
    shift = 12 if modes else 0
    actual = {
        "size": row[0:10].strip(), "packed": row[12:22].strip(), "method": row[24:30].strip(),
        "crc": row[32:40].strip(), "attr": row[42:46].strip(),
        "mode": row[48:58].strip() if modes else b"", "modified": row[48 + shift:67 + shift],
        "name": row[69 + shift:],
    }
    for field, value in expected.items():
        if actual[field] != value:
            disagreements += 1
            print("%s: %r in the text, %r in JSON" % (field, actual[field], value))
if len(entries) != len(rows):
    print("%d entries in JSON, %d lines of text" % (len(entries), len(rows)))
print("%d entries, %d fields that disagree" % (len(entries), disagreements))
for entry in entries:
    name = entry["name"].encode("utf-8", "surrogateescape")
    kept = sorted(key for key in entry if key not in ("name", "directory", "modified"))
    print("  %r: %s" % (name, " ".join("%s=%s" % (key, entry[key]) for key in kept)))
PY
}

vorn sfx -q --no-ctime --stub "$STUB" out.sfx tree
vorn list --json out.sfx
compare out.sfx
vorn list --json out.sfx 'tree/*.txt' --exclude big.txt
vorn create -q --no-ctime -0 plain.vorn tree/a.txt
compare plain.vorn

"$MAKE_SFX" "$STUB" names.sfx <<'FIXTURE'
file plain.txt data=a mtime=-1
file raw%FF%FEname.txt data=b
file csi%9B31m.txt data=c
file tab%09quote%22back.txt data=d
file d\%E6%97%A5%E6%9C%AC.txt data=e
FIXTURE
vorn list --json names.sfx
compare names.sfx
"$MAKE_SFX" "$STUB" damaged.sfx <"$FIXTURES/damaged_stub.fixture"
vorn list --json damaged.sfx
compare damaged.sfx
