#!/usr/bin/env python3
"""The type check on this machine's own files: how often `nyxpad-cli verify` tells a right
password from a wrong one, per type.

Copies files of many types from a folder (/usr/share unless given), encrypts the copies with
nyxpad-cli, then verifies every container once with the right password (no file may be judged
wrong) and once with a wrong one (the share caught), and prints a table per extension. Types
with a fixed signature are the ones batch decryption acts on (marked "certain").

    bench/type_check_ratios.py build/src/nyxpad-cli [--source /usr/share] [--files 12000]
        [--per-type 300] [--max-size BYTES]
"""
import argparse
import collections
import os
import random
import re
import shutil
import subprocess
import tempfile

LINE = re.compile(r"^\d\d:\d\d:\d\d - (?:(?:WARNING|Note): )?\[(?P<name>[^\]]+)\] (?P<what>.*)$")


def verdict(what):
    if what.startswith("opens with this password"):
        return "opens"
    if what.startswith("cannot be told"):
        return "cannot tell"
    if what.startswith("does not open") or what.startswith("probably does not open"):
        return "wrong"
    return None


def candidates(source, per_type, total, seed, max_size=1 << 20):
    by_ext = collections.defaultdict(list)
    for folder, dirs, files in os.walk(source):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            try:
                st = os.lstat(path)
            except OSError:
                continue
            if not os.path.isfile(path) or os.path.islink(path):
                continue
            if st.st_size == 0 or st.st_size > max_size:
                continue
            if not os.access(path, os.R_OK):
                continue
            # The name batch encryption would refuse or mistake: containers, hidden names.
            if name.endswith(".nyx") or name.startswith("{"):
                continue
            ext = os.path.splitext(name)[1].lower() if not name.startswith(".") else ""
            by_ext[ext].append(path)
    rng = random.Random(seed)
    chosen = []
    # Round-robin over the types, so that rare types are all in and common ones do not crowd
    # them out.
    pools = {ext: rng.sample(paths, min(len(paths), per_type)) for ext, paths in by_ext.items()}
    while len(chosen) < total and any(pools.values()):
        for ext in sorted(pools):
            if pools[ext]:
                chosen.append((ext, pools[ext].pop()))
    return chosen[:total]


SIGNATURE = re.compile(r"not to an? (?P<type>.+) file\.$")


def run_verify(cli, folder, password_file):
    result = subprocess.run(
        [cli, "verify", "-r", "--password-file", password_file, folder],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace")
    verdicts, signatures, lines = {}, {}, {}
    for line in result.stderr.splitlines():
        m = LINE.match(line)
        if m and verdict(m.group("what")):
            verdicts[m.group("name")] = verdict(m.group("what"))
            lines[m.group("name")] = m.group("what")
            sig = SIGNATURE.search(m.group("what"))
            if sig:
                signatures[m.group("name")] = sig.group("type")
    return result.returncode, verdicts, signatures, lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--source", default="/usr/share")
    parser.add_argument("--files", type=int, default=12000)
    parser.add_argument("--per-type", type=int, default=300)
    parser.add_argument("--seed", type=int, default=32)
    parser.add_argument("--max-size", type=int, default=1 << 20, help="bytes; larger files are left out")
    parser.add_argument("--min-files", type=int, default=20,
                        help="types with fewer files are summed up in one row")
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)
    chosen = candidates(args.source, args.per_type, args.files, args.seed, args.max_size)
    work = tempfile.mkdtemp(prefix="nyx-typecheck-")
    try:
        plain = os.path.join(work, "files")
        os.mkdir(plain)
        ext_of = {}
        for i, (ext, path) in enumerate(chosen):
            name = "%05d-%s" % (i, os.path.basename(path))
            shutil.copyfile(path, os.path.join(plain, name))
            ext_of["%05d" % i] = ext
        right = os.path.join(work, "right")
        wrong = os.path.join(work, "wrong")
        with open(right, "w") as f:
            f.write("correct horse battery staple 32\n")
        with open(wrong, "w") as f:
            f.write("correct horse battery staple 23\n")
        enc = subprocess.run([cli, "encrypt", "-q", "-r", "--password-file", right, plain],
                             stderr=subprocess.PIPE, text=True, errors="replace")
        containers = [n for n in os.listdir(plain) if n.endswith(".nyx")]
        status_right, with_right, _, said_right = run_verify(cli, plain, right)
        status_wrong, with_wrong, signature_of, said_wrong = run_verify(cli, plain, wrong)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    rows = collections.defaultdict(lambda: collections.Counter())
    # The types batch decryption acts on: those whose wrong-password line names a signature.
    certain = {}
    for name, kind in signature_of.items():
        certain[ext_of.get(name[:5], "?")] = kind
    for name, v in with_right.items():
        ext = ext_of.get(name[:5], "?")
        rows[ext]["n"] += 1
        rows[ext]["right " + v] += 1
    for name, v in with_wrong.items():
        ext = ext_of.get(name[:5], "?")
        rows[ext]["wrong " + v] += 1
    print("files chosen %d, containers made %d (encrypt exit %d), verified %d/%d, "
          "exit statuses %d (right) %d (wrong)" % (
              len(chosen), len(containers), enc.returncode, len(with_right), len(with_wrong),
              status_right, status_wrong))
    small = collections.Counter()
    header = ("| type | files | right: opens | right: cannot tell | right: judged wrong "
              "| wrong: caught | wrong: cannot tell | wrong: judged to open |")
    print("\nTypes with a fixed signature (batch decryption refuses a mismatch):\n")
    print(header)
    print("|---|---|---|---|---|---|---|---|")
    sig_total = collections.Counter()
    for ext in sorted(certain, key=lambda e: (-rows[e]["n"], e)):
        sig_total.update(rows[ext])
        print_row("%s (%s)" % (ext, certain[ext]), rows[ext])
    print_row("all with a signature", sig_total)
    print("\nEvery type (verify only):\n")
    print("| type | files | right: opens | right: cannot tell | right: judged wrong "
          "| wrong: caught | wrong: cannot tell | wrong: judged to open |")
    print("|---|---|---|---|---|---|---|---|")
    total = collections.Counter()
    for ext in sorted(rows, key=lambda e: (-rows[e]["n"], e)):
        r = rows[ext]
        total.update(r)
        if ext in certain:
            continue
        if r["n"] < args.min_files:
            small.update(r)
            continue
        print_row(ext or "(none)", r)
    print_row("others (types of fewer than %d files)" % args.min_files, small)
    print_row("with a signature (above)", sig_total)
    print_row("all", total)
    # What was said of the files judged wrongly, for a look at the rule that erred.
    for name, v in sorted(with_right.items()):
        if v == "wrong":
            print("right password judged wrong: %s: %s" % (name, said_right[name]))
    for name, v in sorted(with_wrong.items()):
        if v == "opens":
            print("wrong password judged to open: %s: %s" % (name, said_wrong[name]))


def print_row(label, r):
    n = r["n"]
    if n == 0:
        return
    pct = lambda k: "%d (%.1f%%)" % (r[k], 100.0 * r[k] / n)
    print("| %s | %d | %s | %s | %s | %s | %s | %s |" % (
        label, n, pct("right opens"), pct("right cannot tell"), pct("right wrong"),
        pct("wrong wrong"), pct("wrong cannot tell"), pct("wrong opens")))


if __name__ == "__main__":
    main()
