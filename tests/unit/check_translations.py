#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when a translation file is behind the sources: a text the program uses that is not
translated (new, unfinished or marked obsolete), a numerus form left empty, or a translation whose
%1, %n, %s and %d markers differ from its source's.

usage: check_translations.py LUPDATE SOURCE_LIST TS_FILE...
"""
import collections
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

MARKER = re.compile(r"%(?:L?\d+|n|s|d)")


def markers(text):
    return collections.Counter(MARKER.findall(text or ""))


def check(lupdate, source_list, ts_file):
    problems = []
    committed = ET.parse(ts_file).getroot()
    for message in committed.iter("message"):
        kind = message.find("translation").get("type")
        if kind in ("unfinished", "obsolete", "vanished"):
            problems.append(f"{kind} in the file: {message.find('source').text!r}")
    # The file brought up to date with the sources as they are now: what is used and missing shows.
    with tempfile.TemporaryDirectory() as folder:
        current = f"{folder}/current.ts"
        shutil.copy(ts_file, current)
        subprocess.run([lupdate, "-silent", "-locations", "none", f"@{source_list}", "-ts", current], check=True)
        for context in ET.parse(current).getroot().iter("context"):
            name = context.find("name").text
            for message in context.iter("message"):
                source = message.find("source").text
                translation = message.find("translation")
                where = f"{name}: {source!r}"
                if translation.get("type") in ("vanished", "obsolete"):
                    continue
                if translation.get("type") == "unfinished":
                    problems.append(f"not translated: {where}")
                    continue
                forms = [f.text for f in translation.iter("numerusform")] if message.get("numerus") == "yes" \
                    else [translation.text]
                for form in forms:
                    if not form:
                        problems.append(f"empty translation: {where}")
                    elif markers(form) != markers(source):
                        problems.append(f"markers differ: {where} -> {form!r}")
    return problems


def main():
    lupdate, source_list, *ts_files = sys.argv[1:]
    failed = False
    for ts_file in ts_files:
        for problem in check(lupdate, source_list, ts_file):
            print(f"{ts_file}: {problem}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
