"""What the table generators share: writing the files they render, or
checking that the committed ones are what they render."""

import pathlib
import sys


def write_or_check(files, directory, check, generator):
    """Writes each of `files` ({name: text}) into `directory`, or with
    `check` compares them with what stands there, naming each that differs.
    Returns the exit status: 1 when a checked file differs, else 0."""
    stale = []
    for name, text in files.items():
        path = pathlib.Path(directory) / name
        if check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(str(path))
        else:
            path.write_text(text, encoding="utf-8")
    for path in stale:
        print("%s is not what %s generates" % (path, generator), file=sys.stderr)
    return 1 if stale else 0
