#!/usr/bin/env python3
"""Prints deb-src twins (deb822 format) of the machine's own Debian package entries: the same addresses,
suites, components and keyrings as its `deb` entries, whatever the release. Entries of other vendors are
left out (they seldom carry sources).
    deb-src.py /etc/apt"""
import glob
import os
import sys


def debian(uris, signed_by):
    return any("debian" in u for u in uris) or "debian-archive-keyring" in signed_by


def from_deb822(path):
    for stanza in open(path).read().split("\n\n"):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line or line.startswith((" ", "\t")):
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes").lower() == "no":
            continue
        yield fields.get("uris", "").split(), fields.get("suites", "").split(), fields.get(
            "components", "").split(), fields.get("signed-by", "")


def from_one_line(path):
    for line in open(path):
        words = line.split("#", 1)[0].split()
        if not words or words[0] != "deb":
            continue
        words = words[1:]
        signed_by = ""
        if words and words[0].startswith("["):
            options = []
            while words:
                options.append(words.pop(0))
                if options[-1].endswith("]"):
                    break
            for option in " ".join(options).strip("[]").split():
                if option.startswith("signed-by="):
                    signed_by = option.split("=", 1)[1]
        if len(words) >= 2:
            yield [words[0]], [words[1]], words[2:], signed_by


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "/etc/apt"
    entries = []
    for path in sorted(glob.glob(os.path.join(root, "sources.list.d", "*.sources"))):
        if os.path.basename(path) != "tarmac-deb-src.sources":
            entries += from_deb822(path)
    for path in [os.path.join(root, "sources.list")] + sorted(glob.glob(os.path.join(root, "sources.list.d", "*.list"))):
        if os.path.isfile(path):
            entries += from_one_line(path)
    stanzas = []
    for uris, suites, components, signed_by in entries:
        if not uris or not suites or not debian(uris, signed_by):
            continue
        lines = ["Types: deb-src", "URIs: " + " ".join(uris), "Suites: " + " ".join(suites)]
        if components:
            lines.append("Components: " + " ".join(components))
        if signed_by:
            lines.append("Signed-By: " + signed_by)
        stanzas.append("\n".join(lines))
    if stanzas:
        print("\n\n".join(stanzas))


if __name__ == "__main__":
    main()
