#!/usr/bin/env python3
"""Times nyxpad-cli (and, with --before, an older build) beside the floors and the programs a
user might pick instead, in one run, and prints one table of medians and ratios:

  tree encrypt / decrypt   a real tree (a copy of /usr/share/doc and /usr/include: regular,
                           non-empty files) on 1, 2 and 4 cores (taskset), against
                           bench/tree_floor's grouped floor, `tar c | age` + sync and
                           `ccrypt -r` (which flushes nothing)
  big file encrypt -o      one file (2 GiB unless --big) against the one-core CBC limit
                           (`openssl speed -evp aes-256-cbc`), and age
  big file decrypt -o      against the I/O floor (dd of the container with conv=fsync)
  pipe decrypt             the same container from a pipe, against `openssl enc -d` of an
                           openssl container of the same size from the same kind of pipe
  note open                a note of 200 MiB of text (--note) printed to /dev/null, against
                           `openssl enc -d` of a ciphertext as large as the note's container
  small files beside dirty 1000 files of 4 KiB encrypted alone, and again while another
                           program holds 2 GiB (--dirty) unwritten on the same file system
  peak memory              the largest resident set of nyxpad-cli over the tree batches

Before every timed step the page cache is flushed and (as root) dropped. Each case runs --runs
times (default 3) and the median is shown.

  sudo python3 bench/side_by_side.py [build/src/nyxpad-cli] [--before OLD_CLI]
      [--floor build/bench/tree_floor] [--folder DIR] [--runs N] [--big SIZE_MIB]
      [--cores 1,2,4] [--skip tree,big,pipe,note,small] [--first-core K]
"""
import argparse
import os
import shutil
import stat
import statistics
import subprocess
import sys
import tempfile
import time

parser = argparse.ArgumentParser()
parser.add_argument("cli", nargs="?", default="build/src/nyxpad-cli")
parser.add_argument("--before")
parser.add_argument("--floor", default="build/bench/tree_floor")
parser.add_argument("--folder", default=tempfile.gettempdir())
parser.add_argument("--runs", type=int, default=3)
parser.add_argument("--big", type=int, default=2048, help="MiB of the big file")
parser.add_argument("--note", type=int, default=200, help="MiB of the note's text")
parser.add_argument("--dirty", type=int, default=2048, help="MiB of the other program's data")
parser.add_argument("--cores", default="1,2,4")
parser.add_argument("--skip", default="")
parser.add_argument("--first-core", type=int, default=0,
                    help="pinned runs use the cores from this one up (keep them free of others)")
options = parser.parse_args()
skip = set(filter(None, options.skip.split(",")))
cores = [int(c) for c in options.cores.split(",")]
programs = {"after": os.path.abspath(options.cli)}
if options.before:
    programs = {"before": os.path.abspath(options.before), **programs}
floor = os.path.abspath(options.floor)
SOURCES = ("/usr/share/doc", "/usr/include")


def say(text):
    print(text, file=sys.stderr, flush=True)


def settle():
    os.sync()
    try:
        with open("/proc/sys/vm/drop_caches", "w") as f:
            f.write("3\n")
    except OSError:
        pass


def pin(n):
    first = options.first_core
    return ["taskset", "-c", f"{first}-{first + n - 1}"]


def timed(command, env=None, peak_file=None, settle_first=True):
    """Seconds of one shell command (a list runs directly)."""
    if settle_first:
        settle()
    start = time.perf_counter()
    if peak_file:
        command = ["/usr/bin/time", "-f", "%M", "-o", peak_file] + command
    shell = isinstance(command, str)
    done = subprocess.run(command, shell=shell, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, executable="/bin/bash" if shell else None)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.stderr.write(done.stderr.decode(errors="replace"))
        raise SystemExit(f"*** exit status {done.returncode}: {command}")
    return seconds


def walk(top):
    for folder, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            if stat.S_ISREG(os.lstat(path).st_mode):
                yield path


def make_tree(master):
    count = total = 0
    for top in SOURCES:
        for path in walk(top):
            size = os.lstat(path).st_size
            if size == 0:
                continue
            target = os.path.join(master, os.path.basename(top), os.path.relpath(path, top))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            try:
                shutil.copyfile(path, target)
            except OSError:
                continue
            count += 1
            total += size
    return count, total


times = {}  # (case, column) -> [seconds]
peaks = {}


def record(case, column, seconds):
    times.setdefault((case, column), []).append(seconds)
    say(f"  {case} / {column}: {seconds:.2f} s")


def median(case, column):
    figures = times.get((case, column))
    return statistics.median(figures) if figures else None


def main():
    work = tempfile.mkdtemp(prefix="side_by_side-", dir=options.folder)
    try:
        run(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run(work):
    password = os.path.join(work, "pw")
    with open(password, "w") as f:
        f.write("benchmark password\n")
    data = os.path.join(work, "data")
    os.mkdir(data)
    env = dict(os.environ, XDG_DATA_HOME=data)
    key = os.path.join(work, "age.key")
    have_age = shutil.which("age") is not None and shutil.which("age-keygen") is not None
    have_ccrypt = shutil.which("ccrypt") is not None
    if have_age:
        subprocess.run(["age-keygen", "-o", key], check=True, stderr=subprocess.DEVNULL)
        recipient = subprocess.run(["age-keygen", "-y", key], check=True,
                                   capture_output=True, text=True).stdout.strip()
    master = os.path.join(work, "master")
    tree = os.path.join(work, "tree")
    print(f"programs: {programs}; floor: {floor}")

    if "tree" not in skip:
        count, total = make_tree(master)
        print(f"tree: {count} files, {total / (1 << 20):.1f} MiB, from {', '.join(SOURCES)}")
        listing = os.path.join(work, "tree.list")
        with open(listing, "wb") as f:
            for path in walk(master):
                f.write(os.fsencode(os.path.join(tree, os.path.relpath(path, master))) + b"\0")
        encrypted = {}

        def fresh(what=None):
            shutil.rmtree(tree, ignore_errors=True)
            shutil.rmtree(os.path.join(data, "Trash"), ignore_errors=True)
            shutil.copytree(what or master, tree, symlinks=True)

        for number in range(options.runs):
            say(f"tree, round {number + 1}")
            for n in cores:
                for name, cli in programs.items():
                    flags = ["-r", "-q", "--password-file", password]
                    peak = os.path.join(work, "peak")
                    fresh()
                    record(f"tree encrypt {n}", name,
                           timed(pin(n) + [cli, "encrypt"] + flags + ["--", tree], env, peak))
                    peaks[name] = max(peaks.get(name, 0), int(open(peak).read().split()[-1]))
                    if name not in encrypted:
                        encrypted[name] = os.path.join(work, "encrypted-" + name)
                        shutil.rmtree(encrypted[name], ignore_errors=True)
                        shutil.copytree(tree, encrypted[name])
                    fresh(encrypted[name])
                    record(f"tree decrypt {n}", name,
                           timed(pin(n) + [cli, "decrypt"] + flags + ["--", tree], env, peak))
                    peaks[name] = max(peaks.get(name, 0), int(open(peak).read().split()[-1]))
                fresh()
                for op in ("encrypt", "decrypt"):
                    record(f"tree {op} {n}", "floor",
                           timed(pin(n) + [floor, f"{op}-grouped", listing], env))
                if have_age:
                    archive = os.path.join(work, "tree.tar.age")
                    record(f"tree encrypt {n}", "tar|age",
                           timed(f"{' '.join(pin(n))} bash -c 'tar cf - -C {work} tree | "
                                 f"age -r {recipient} > {archive} && sync'"))
                    restored = os.path.join(work, "restored")
                    shutil.rmtree(restored, ignore_errors=True)
                    os.mkdir(restored)
                    record(f"tree decrypt {n}", "tar|age",
                           timed(f"{' '.join(pin(n))} bash -c 'age -d -i {key} {archive} | "
                                 f"tar xf - -C {restored} && sync'"))
                    shutil.rmtree(restored)
                    os.unlink(archive)
                if have_ccrypt:
                    fresh()
                    record(f"tree encrypt {n}", "ccrypt",
                           timed(pin(n) + ["ccrypt", "-e", "-r", "-f", "-q", "-k", password,
                                           tree]))
                    record(f"tree decrypt {n}", "ccrypt",
                           timed(pin(n) + ["ccrypt", "-d", "-r", "-f", "-q", "-k", password,
                                           tree]))
        shutil.rmtree(tree, ignore_errors=True)
        for path in encrypted.values():
            shutil.rmtree(path, ignore_errors=True)
        shutil.rmtree(master, ignore_errors=True)

    big = os.path.join(work, "big.bin")
    if not {"big", "pipe"} <= skip:
        subprocess.run(f"head -c {options.big}M /dev/urandom > {big}", shell=True, check=True)
        speed = subprocess.run(["taskset", "-c", str(options.first_core), "openssl", "speed", "-elapsed", "-seconds",
                                "3", "-bytes", "1048576", "-evp", "aes-256-cbc"],
                               capture_output=True, text=True).stdout.strip().splitlines()[-1]
        rate = float(speed.split()[-1].rstrip("k")) * 1000  # bytes a second
        cbc_limit = options.big * (1 << 20) / rate
        print(f"one-core CBC limit: {rate / 1e9:.2f} GB/s, {cbc_limit:.2f} s for the big file")
        ours = os.path.join(work, "big.nyx")
        theirs = os.path.join(work, "big.ossl")
        subprocess.run(f"openssl enc -aes-256-cbc -pbkdf2 -pass file:{password} -in {big} "
                       f"-out {theirs}", shell=True, check=True)
        out = os.path.join(work, "out.bin")
        for number in range(options.runs):
            say(f"big file, round {number + 1}")
            for name, cli in programs.items():
                if "big" not in skip:
                    for path in (ours, out):
                        if os.path.exists(path):
                            os.unlink(path)
                    record("big encrypt", name,
                           timed(pin(4) + [cli, "encrypt", "--password-file", password,
                                           "-o", ours, big]))
                    record("big decrypt", name,
                           timed(pin(4) + [cli, "decrypt", "--password-file", password,
                                           "-o", out, ours]))
                    os.unlink(out)
                elif not os.path.exists(ours):
                    subprocess.run([cli, "encrypt", "--password-file", password, "-o", ours,
                                    big], check=True, stderr=subprocess.DEVNULL)
                if "pipe" not in skip:
                    record("pipe decrypt", name,
                           timed(f"cat {ours} | {' '.join(pin(4))} {cli} decrypt "
                                 f"--password-file {password} -o - - > /dev/null"))
            if "big" not in skip:
                record("big decrypt", "I/O floor",
                       timed(f"dd if={ours} of={out} bs=1M conv=fsync status=none"))
                os.unlink(out)
                if have_age:
                    record("big encrypt", "age",
                           timed(f"{' '.join(pin(4))} age -r {recipient} -o {out} {big} && sync"))
                    os.unlink(out)
            if "pipe" not in skip:
                record("pipe decrypt", "openssl",
                       timed(f"cat {theirs} | {' '.join(pin(4))} openssl enc -d -aes-256-cbc "
                             f"-pbkdf2 -pass file:{password} > /dev/null"))
        for path in (big, ours, theirs):
            if os.path.exists(path):
                os.unlink(path)
        times[("big encrypt", "CBC limit")] = [cbc_limit]

    if "note" not in skip:
        text = os.path.join(work, "note.txt")
        line = b"The quick brown fox jumps over the lazy dog; pack my box with five dozen.\n"
        with open(text, "wb") as f:
            f.write(line * (options.note * (1 << 20) // len(line)))
        note = os.path.join(work, "note.nyx")
        cipher = os.path.join(work, "note.ossl")
        for number in range(options.runs):
            say(f"note, round {number + 1}")
            for name, cli in programs.items():
                if os.path.exists(note):
                    os.unlink(note)
                subprocess.run(f"{cli} save --password-file {password} {note} < {text}",
                               shell=True, check=True, stderr=subprocess.DEVNULL)
                record("note open", name,
                       timed(pin(4) + [cli, "open", "--password-file", password, note]))
            size = os.path.getsize(note)
            subprocess.run(f"head -c {size - 32} /dev/zero | openssl enc -aes-256-cbc -pbkdf2 "
                           f"-pass file:{password} -out {cipher}", shell=True, check=True)
            record("note open", "openssl",
                   timed(pin(4) + ["openssl", "enc", "-d", "-aes-256-cbc", "-pbkdf2", "-pass",
                                   f"file:{password}", "-in", cipher]))
        for path in (text, note, cipher):
            os.unlink(path)

    if "small" not in skip:
        small = os.path.join(work, "small")
        stranger = os.path.join(work, "stranger")

        def small_files():
            shutil.rmtree(small, ignore_errors=True)
            os.mkdir(small)
            block = os.urandom(4096)
            for i in range(1000):
                with open(os.path.join(small, f"f{i:04d}.dat"), "wb") as f:
                    f.write(block)

        for number in range(options.runs):
            say(f"small files, round {number + 1}")
            for name, cli in programs.items():
                argv = pin(4) + [cli, "encrypt", "-q", "--password-file", password, "-r", small]
                small_files()
                record("small alone", name, timed(argv, env))
                small_files()
                settle()
                subprocess.run(f"dd if=/dev/zero of={stranger} bs=1M count={options.dirty} "
                               "status=none", shell=True, check=True)
                record("small beside dirty", name, timed(argv, env, settle_first=False))
                os.unlink(stranger)
        shutil.rmtree(small, ignore_errors=True)

    report()


def report():
    def fmt(x):
        return "-" if x is None else f"{x:7.2f}"

    def ratio(a, b):
        return "-" if a is None or b is None else f"{a / b:5.2f}x"

    print(f"\nmedians of {options.runs} (seconds); ratios in brackets")
    names = list(programs)
    for n in cores if "tree" not in skip else []:
        for op in ("encrypt", "decrypt"):
            case = f"tree {op} {n}"
            line = f"{case:18}"
            for name in names:
                t = median(case, name)
                line += f" {name} {fmt(t)} (/floor {ratio(t, median(case, 'floor'))}"
                line += f", /1 core {ratio(t, median(f'tree {op} 1', name))})"
            line += f" | floor {fmt(median(case, 'floor'))}"
            for peer in ("tar|age", "ccrypt"):
                t = median(case, peer)
                if t is not None:
                    line += f" | {peer} {fmt(t)}"
                    line += "".join(f" (after/{peer} {ratio(median(case, 'after'), t)})"
                                    for _ in [0])
            print(line)
    for case, base in (("big encrypt", "CBC limit"), ("big decrypt", "I/O floor"),
                       ("pipe decrypt", "openssl"), ("note open", "openssl")):
        if median(case, "after") is None:
            continue
        line = f"{case:18}"
        for name in names:
            t = median(case, name)
            line += f" {name} {fmt(t)} (/{base} {ratio(t, median(case, base))})"
        line += f" | {base} {fmt(median(case, base))}"
        if median(case, "age") is not None:
            line += f" | age {fmt(median(case, 'age'))}"
        print(line)
    if median("small alone", "after") is not None:
        line = f"{'small beside dirty':18}"
        for name in names:
            a, d = median("small alone", name), median("small beside dirty", name)
            line += f" {name} alone {fmt(a)} beside {fmt(d)} ({ratio(d, a)})"
        print(line)
    if peaks:
        print("peak resident set over the tree batches: "
              + ", ".join(f"{name} {kib / 1024:.1f} MiB" for name, kib in peaks.items()))


main()
