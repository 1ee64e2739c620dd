#!/usr/bin/env python3
"""Prints the characters the page's fonts keep, as pyftsubset's --unicodes list: Latin, Latin-1, general
punctuation and arrows, and every other character the game's sources under SRC write (as \\uXXXX or as
themselves), so no text the game can show loses its glyphs.

  font-characters.py SRC
"""
import pathlib
import re
import sys

found = set()
for path in pathlib.Path(sys.argv[1]).rglob("*"):
    if path.suffix in (".cpp", ".h"):
        text = path.read_text(encoding="utf-8")
        found.update(int(h, 16) for h in re.findall(r"\\[uU]([0-9A-Fa-f]{4,8})", text))
        found.update(ord(c) for c in text if ord(c) > 0x7E)
ranges = ["U+0020-007E", "U+00A0-00FF", "U+2010-205E", "U+2190-21FF", "U+FFFD"]
print(",".join(ranges + ["U+%04X" % c for c in sorted(found)]))
