#!/usr/bin/env python3
"""Fails when a text of the code has no translation in a catalogue, or when a
translation lost or gained a placeholder ({0}, %s, %1 ...).

usage: check_catalogues.py XGETTEXT SOURCE_DIR
"""
import pathlib
import re
import subprocess
import sys

PLACEHOLDER = re.compile(r"\{\d+\}|%[0-9]*[sd]|%\d")


def read_po(text):
    """msgid -> (msgstr, fuzzy) of a .po file's text."""
    entries = {}
    for block in re.split(r"\n\s*\n", text):
        fuzzy = "#, fuzzy" in block or re.search(r"^#,.*fuzzy", block, re.M) is not None
        fields = {}
        current = None
        for line in block.splitlines():
            match = re.match(r'^(msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?) (".*")$', line)
            if match:
                current = match.group(1)
                fields[current] = eval(match.group(2))  # a C string literal of the .po
            elif line.startswith('"') and current:
                fields[current] += eval(line)
        if "msgid" in fields and fields["msgid"]:
            entries[fields["msgid"]] = (fields.get("msgstr", ""), fuzzy)
    return entries


def main():
    xgettext, source = sys.argv[1], pathlib.Path(sys.argv[2])
    files = sorted(
        str(p)
        for folder in ("engine", "cli", "app", "shell", "platform")
        for p in (source / folder).rglob("*")
        if p.suffix in (".cpp", ".h"))
    pot = subprocess.run(
        [xgettext, "--from-code=UTF-8", "--language=C++", "--keyword=Tr", "--keyword=TrQ",
         "--keyword=TrFormat", "--keyword=N_", "--omit-header", "--no-location", "-o", "-"]
        + files, check=True, capture_output=True, text=True).stdout
    wanted = read_po(pot)
    if not wanted:
        print("no texts found in the code")
        return 1
    problems = []
    catalogues = sorted((source / "po").glob("*.po"))
    for catalogue in catalogues:
        entries = read_po(catalogue.read_text(encoding="utf-8"))
        for msgid in wanted:
            if msgid not in entries or not entries[msgid][0]:
                problems.append(f"{catalogue.name}: no translation of {msgid!r}")
                continue
            msgstr, fuzzy = entries[msgid]
            if fuzzy:
                problems.append(f"{catalogue.name}: fuzzy translation of {msgid!r}")
            if sorted(PLACEHOLDER.findall(msgid)) != sorted(PLACEHOLDER.findall(msgstr)):
                problems.append(f"{catalogue.name}: placeholders differ in {msgid!r} -> {msgstr!r}")
        for msgid in entries:
            if msgid not in wanted:
                problems.append(f"{catalogue.name}: {msgid!r} is no longer in the code")
    for problem in problems:
        print(problem)
    print(f"{len(wanted)} texts, {len(catalogues)} catalogues, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
