#!/usr/bin/env python3
"""The German catalogue is complete: every text the window's code passes to tr() and every
Phrase("...") of the core (as lupdate finds them today, read as scripts/catalogue.py reads them)
has a finished, non-empty German translation in the catalogue kept in the source, the catalogue
holds no text the code no longer has, and the translations keep the placeholders, line breaks
and menu mnemonics of their source.

  catalogue_test.py LUPDATE SOURCE_DIR
"""
import os
import re
import sys

lupdate, source = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(source, "scripts"))
import catalogue  # noqa: E402  (from the source's scripts folder)

wanted = catalogue.fresh_messages(lupdate, source)
kept = catalogue.read_ts(os.path.join(source, catalogue.CATALOGUE))
failures = []
for key in wanted:
    translation = kept.get(key)
    if translation is None:
        failures.append("not in the catalogue: %s %r" % key)
    elif translation.get("type") in ("unfinished", "vanished", "obsolete") or not translation.text:
        failures.append("not translated: %s %r" % key)
for key in kept:
    if key not in wanted:
        failures.append("no longer in the code: %s %r" % key)
for (context, text), translation in kept.items():
    if translation is None or not translation.text:
        continue
    german = translation.text
    if sorted(re.findall(r"%L?\d", text)) != sorted(re.findall(r"%L?\d", german)):
        failures.append("placeholders differ: %r / %r" % (text, german))
    if text.count("\n") != german.count("\n"):
        failures.append("line breaks differ: %r / %r" % (text, german))
    if ("&" in text.replace("&&", "")) != ("&" in german.replace("&&", "")):
        failures.append("mnemonic lost or added: %r / %r" % (text, german))
for failure in failures:
    print("FAILED: " + failure)
print("%d texts, %d problems" % (len(wanted), len(failures)))
sys.exit(1 if failures else 0)
