#!/usr/bin/env python3
"""Regenerates every generated source from its generator, or, with --check, fails when a
committed file differs from what its generator makes (CI runs that).

Two kinds of generated text:
  - whole files, listed in WHOLE_FILES below with the command that writes them;
  - regions inside hand-written files, found by their markers in any tracked file:
        // BEGIN GENERATED: COMMAND
        ... (the standard output of COMMAND, run in the repository's top folder)
        // END GENERATED
    so a new generated region needs nothing here, only the two marker lines.

C++ output is formatted with clang-format (.clang-format) before it is written or compared, as
the committed files are. The generators read Debian's packages: unicode-data for the Unicode
tables, diceware for the EFF word list.

Usage: regenerate.py [--check]
"""
import difflib
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile

REPO = pathlib.Path(__file__).resolve().parent.parent
WORDLIST = "/usr/lib/python3/dist-packages/diceware/wordlists/wordlist_en_eff.txt"
ZXCVBN_LISTS = "/usr/lib/python3/dist-packages/zxcvbn/frequency_lists.py"

# Output path -> (command, with {output} for the file to write; the inputs and their package).
WHOLE_FILES = {
    "src/text/unicode_tables.cpp": (
        ["python3", "scripts/generate_unicode_tables.py", "/usr/share/unicode", "{output}"],
        [("/usr/share/unicode/UnicodeData.txt", "unicode-data")]),
    "src/password/password_words.cpp": (
        ["python3", "scripts/generate_password_words.py", ZXCVBN_LISTS, "/usr/share/dict/scowl",
         "{output}"],
        [(ZXCVBN_LISTS, "python3-zxcvbn"), ("/usr/share/dict/scowl/english-words.10", "scowl")]),
    "src/cipher/aes_vperm_tables.h": (
        ["sh", "-c", 'python3 scripts/generate_aes_vperm.py > "$0"', "{output}"], []),
    "src/password/eff_wordlist.cpp": (
        ["python3", "scripts/generate_wordlist.py", WORDLIST, "{output}"],
        [(WORDLIST, "diceware")]),
}

BEGIN = "// BEGIN GENERATED: "
END = "// END GENERATED"


def fail(message):
    sys.exit("regenerate.py: " + message)


def run(command):
    result = subprocess.run(command, cwd=REPO, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True)
    if result.returncode != 0:
        fail("%s failed:\n%s" % (shlex.join(command), result.stderr))
    return result.stdout


def formatted(path, text):
    if not path.endswith((".cpp", ".h")):
        return text
    if shutil.which("clang-format") is None:
        fail("clang-format is needed to format %s (apt-get install clang-format)" % path)
    result = subprocess.run(["clang-format", "--assume-filename=" + path], input=text, cwd=REPO,
                            stdout=subprocess.PIPE, text=True, check=True)
    return result.stdout


def whole_file(path, command, inputs):
    for needed, package in inputs:
        if not pathlib.Path(needed).exists():
            fail("%s needs %s (apt-get install %s)" % (path, needed, package))
    with tempfile.TemporaryDirectory() as folder:
        output = pathlib.Path(folder) / pathlib.Path(path).name
        run([part.replace("{output}", str(output)) for part in command])
        return output.read_text(encoding="utf-8")


def with_regions(path, text):
    """text with every marked region filled by its command's output; None without regions."""
    lines = text.splitlines(keepends=True)
    out, found, i = [], False, 0
    while i < len(lines):
        out.append(lines[i])
        if lines[i].startswith(BEGIN):
            found = True
            command = shlex.split(lines[i][len(BEGIN):])
            end = next((j for j in range(i + 1, len(lines)) if lines[j].startswith(END)), None)
            if end is None:
                fail("%s:%d: %s without %s" % (path, i + 1, BEGIN.strip(), END))
            generated = run(command)
            if generated and not generated.endswith("\n"):
                generated += "\n"
            out.append(generated)
            i = end
            continue
        i += 1
    return "".join(out) if found else None


def tracked_text_files():
    names = subprocess.run(["git", "ls-files", "-z"], cwd=REPO, stdout=subprocess.PIPE,
                           check=True).stdout.split(b"\0")
    for name in names:
        path = REPO / name.decode()
        if name and path.is_file() and not path.is_symlink():
            try:
                yield name.decode(), path.read_text(encoding="utf-8")
            except UnicodeDecodeError:
                continue


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] not in ([], ["--check"]):
        sys.exit(__doc__.strip().splitlines()[-1])
    expected = {}
    for path, (command, inputs) in WHOLE_FILES.items():
        expected[path] = formatted(path, whole_file(path, command, inputs))
    for path, text in tracked_text_files():
        if BEGIN in text and path not in WHOLE_FILES and path != "scripts/regenerate.py":
            regenerated = with_regions(path, text)
            if regenerated is not None:
                expected[path] = formatted(path, regenerated)
    stale = []
    for path, text in sorted(expected.items()):
        current = (REPO / path).read_text(encoding="utf-8")
        if current == text:
            print("up to date: " + path)
            continue
        if check:
            stale.append(path)
            sys.stdout.writelines(difflib.unified_diff(
                current.splitlines(keepends=True), text.splitlines(keepends=True),
                "a/" + path, "b/" + path, n=1))
        else:
            (REPO / path).write_text(text, encoding="utf-8")
            print("regenerated: " + path)
    if stale:
        fail("not what the generators make (run scripts/regenerate.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()
