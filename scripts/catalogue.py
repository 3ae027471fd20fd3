#!/usr/bin/env python3
"""The window's German catalogue, src/ui/translations/nyxpad_de.ts, brought up to date with the
code: every text the window passes to tr() (in its class's context) and every Phrase("...") of
the core (the file operations' lines, the errors the window shows, the password warning), which
all go in the one context "nyx", the context the window looks them up in. Translations already
in the catalogue are kept; new texts come in unfinished, texts the code no longer has go.

  catalogue.py [--lupdate PATH]

lupdate names a Phrase's context after the class around the call, so the core's texts are
extracted on their own and moved into "nyx" here; tests/ui/catalogue_test.py reads the code the
same way (through fresh_messages) and checks the catalogue against it.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# Folders of the window's code (tr) and of the core's phrases.
WINDOW_FOLDERS = ["src/ui"]
PHRASE_FOLDERS = ["src/base", "src/os", "src/container", "src/fileops", "src/password"]
PHRASE_CONTEXT = "nyx"
CATALOGUE = "src/ui/translations/nyxpad_de.ts"


def _lupdate(lupdate, source, folders, extra, out):
    command = [lupdate, "-recursive"] + [os.path.join(source, f) for f in folders]
    command += ["-I", os.path.join(source, "src"), "-extensions", "cpp,h", "-locations", "none",
                "-source-language", "en", "-target-language", "de"] + extra + ["-ts", out]
    # lupdate says "Class 'nyx' lacks Q_OBJECT macro" for every class with a phrase: harmless.
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read_ts(path, context=None):
    """(context, source) -> translation element (or None), in the file's order."""
    found = {}
    for element in ET.parse(path).getroot():
        name = context or element.find("name").text
        for message in element.findall("message"):
            found[(name, message.find("source").text)] = message.find("translation")
    return found


def fresh_messages(lupdate, source):
    """Every text the code has today, as the catalogue must hold it."""
    with tempfile.TemporaryDirectory() as folder:
        window = os.path.join(folder, "window.ts")
        phrases = os.path.join(folder, "phrases.ts")
        _lupdate(lupdate, source, WINDOW_FOLDERS, [], window)
        _lupdate(lupdate, source, PHRASE_FOLDERS, ["-tr-function-alias", "QT_TR_NOOP+=Phrase"],
                 phrases)
        wanted = read_ts(window)
        for key in read_ts(phrases, PHRASE_CONTEXT):
            wanted.setdefault(key, None)
        return wanted


def _escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("'", "&apos;"))


def write_ts(path, messages):
    """messages: (context, source) -> German text or None (unfinished); lupdate's layout."""
    contexts = {}
    for (context, text), german in messages.items():
        contexts.setdefault(context, []).append((text, german))
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
             '<TS version="2.1" language="de" sourcelanguage="en">']
    for context in sorted(contexts):
        lines += ["<context>", "    <name>%s</name>" % _escape(context)]
        for text, german in contexts[context]:
            lines += ["    <message>", "        <source>%s</source>" % _escape(text)]
            if german:
                lines.append("        <translation>%s</translation>" % _escape(german))
            else:
                lines.append('        <translation type="unfinished"></translation>')
            lines.append("    </message>")
        lines.append("</context>")
    lines.append("</TS>")
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--lupdate", default=shutil.which("lupdate") or "lupdate")
    args = parser.parse_args()
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    catalogue = os.path.join(source, CATALOGUE)
    kept = read_ts(catalogue)
    merged = {}
    new = 0
    for key in fresh_messages(args.lupdate, source):
        translation = kept.get(key)
        finished = (translation is not None and translation.text and
                    translation.get("type") not in ("unfinished", "vanished", "obsolete"))
        merged[key] = translation.text if finished else None
        new += 0 if finished else 1
    write_ts(catalogue, merged)
    print("%d texts, %d to translate, %d dropped" %
          (len(merged), new, len([k for k in kept if k not in merged])))


if __name__ == "__main__":
    sys.exit(main())
