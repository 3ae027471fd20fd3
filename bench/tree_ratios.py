#!/usr/bin/env python3
"""Times nyxpad-cli's batch commands on a real tree of many files against the plain copies each
must make at least, and prints the ratios and each command's peak resident set.

The tree is a fresh copy of /usr/share/doc and /usr/include (regular files only; links, special
files and empty files, which encryption skips, are left out), or, where neither folder exists, a
tree of the same spread (mostly small files, a few big ones, nested folders) made from a fixed
seed. Each command runs once a round on the whole tree, in place: encrypt -r, decrypt -r (the
containers go to a trash folder outside the tree, emptied after each run, untimed), the same two
with --hide-names, and shred -r -y on a fresh copy. Every command must end with exit status 0,
and after every decryption each file's SHA-256 must match the original's.

The floors are the same work as plain copies with the same flushes, made by bench/tree_floor.cpp
on the same files (cmake --build build --target tree_floor in a build with NYX_BUILD_BENCH, or
alone: c++ -O2 -o build/bench/tree_floor bench/tree_floor.cpp):
  per-file  each file is finished (copied, fsynced, its folder fsynced) before the next starts;
  grouped   every file's step is written first, then one sync of the file system, as a batch
            that flushes once per step can do.
Encryption writes a new file beside each source and copies it back over the source in place;
decryption writes one new file per container; secure deletion overwrites each file in place and
renames and removes it (see tree_floor.cpp). The floors run on the tree's original files, whose
count and sizes are those the commands read or write; the hidden-name rows share the floors of
the plain rows. Before every timed step the page cache is flushed and, as root, dropped, so
every step starts from disk; which side goes first alternates between rounds. With --before, a
second nyxpad-cli (an older build) is measured in the same run, beside the same floors.

  python3 bench/tree_ratios.py [build/src/nyxpad-cli] [--before OLD_CLI] [--runs N]
                               [--folder DIR] [--limit N] [--floor build/bench/tree_floor]

--limit N takes the first N files of the sorted walk, for a quick trial. --folder DIR is where
the temporary working folder goes (default: the system's temporary folder); it needs a little
more than twice the tree's size free. Progress goes to standard error, the table to standard
output.
"""
import argparse
import hashlib
import math
import os
import random
import resource
import shutil
import stat
import statistics
import subprocess
import sys
import tempfile
import time

SOURCES = ("/usr/share/doc", "/usr/include")
BUFFER = 1 << 20

parser = argparse.ArgumentParser(description="nyxpad-cli batch commands on a tree of files "
                                 "against plain copies with the same flushes")
parser.add_argument("cli", nargs="?", default="build/src/nyxpad-cli")
parser.add_argument("--before", metavar="OLD_CLI", help="a second nyxpad-cli to measure")
parser.add_argument("--runs", type=int, default=1, help="rounds (median times); default 1")
parser.add_argument("--folder", default=tempfile.gettempdir(), help="where the tree is made")
parser.add_argument("--limit", type=int, default=0, help="only the first N files")
parser.add_argument("--floor", default="build/bench/tree_floor", help="the floor program")
options = parser.parse_args()

programs = {"after": os.path.abspath(options.cli)}
if options.before:
    programs = {"before": os.path.abspath(options.before), **programs}
floor_program = os.path.abspath(options.floor)
for path in [*programs.values(), floor_program]:
    if not os.access(path, os.X_OK):
        sys.exit(f"not an executable program: {path}"
                 + (" (cmake --build build --target tree_floor)" if path == floor_program else ""))


def progress(text):
    print(text, file=sys.stderr, flush=True)


# The tree.

def walk(top):
    """Relative paths of the regular files under top, in a sorted walk; links are not followed."""
    found = []
    for folder, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            if stat.S_ISREG(os.lstat(path).st_mode):
                found.append(os.path.relpath(path, top))
    return found


def copy_sources(tree, limit):
    """Copies the regular, non-empty files of SOURCES into tree; returns how many. Encryption
    leaves an empty file as it is and reports it as skipped (exit status 1), so none is taken."""
    count = 0
    for top in SOURCES:
        if not os.path.isdir(top):
            continue
        prefix = os.path.basename(top)
        for relative in walk(top):
            if limit and count == limit:
                return count
            if os.lstat(os.path.join(top, relative)).st_size == 0:
                continue
            target = os.path.join(tree, prefix, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            try:
                shutil.copyfile(os.path.join(top, relative), target)
            except OSError:  # unreadable for this user: left out
                continue
            count += 1
    return count


def generate(tree, limit):
    """A tree like the copied one: 17,400 files (or limit) in about 2,000 nested folders, most of
    a few KiB, about one in a hundred up to 1 MiB and one in a thousand up to 8 MiB (about 300 MB
    in all)."""
    rng = random.Random(20261216)
    block = rng.randbytes(2 * BUFFER)
    folders = [""]
    for i in range(limit or 17400):
        if rng.random() < 0.12:  # a new folder, in one of the latest or anywhere
            parent = rng.choice(folders[-8:]) if rng.random() < 0.8 else rng.choice(folders)
            if parent.count(os.sep) < 8:
                folders.append(os.path.join(parent, f"d{len(folders):04d}"))
                os.makedirs(os.path.join(tree, folders[-1]))
        draw = rng.random()
        low, high = (100, 64 << 10) if draw < 0.987 else (64 << 10, BUFFER) if draw < 0.999 \
            else (BUFFER, 8 * BUFFER)
        size = int(math.exp(rng.uniform(math.log(low), math.log(high))))
        folder = rng.choice(folders[-8:]) if rng.random() < 0.8 else rng.choice(folders)
        with open(os.path.join(tree, folder, f"f{i:05d}.dat"), "wb") as f:
            while size > 0:
                start = rng.randrange(BUFFER)
                part = min(size, BUFFER)
                f.write(block[start:start + part])
                size -= part


def digest(path):
    h = hashlib.sha256()
    buffer = bytearray(BUFFER)
    view = memoryview(buffer)
    fd = os.open(path, os.O_RDONLY)
    try:
        while n := os.readv(fd, [buffer]):
            h.update(view[:n])
    finally:
        os.close(fd)
    return h.digest()


def snapshot(tree):
    return {relative: digest(os.path.join(tree, relative)) for relative in walk(tree)}


class Failed(Exception):
    """A step went wrong; the working folder is kept for a look."""


def check_same(tree, expected, step):
    """Every original file back under its name with its bytes, and nothing else."""
    found = snapshot(tree)
    if found == expected:
        return
    missing = sorted(expected.keys() - found.keys())
    extra = sorted(found.keys() - expected.keys())
    changed = sorted(k for k in expected.keys() & found.keys() if expected[k] != found[k])
    lines = [f"*** MISMATCH after {step}: {len(missing)} files missing, {len(extra)} unexpected, "
             f"{len(changed)} with other contents ***"]
    for label, names in (("missing", missing), ("unexpected", extra), ("changed", changed)):
        lines += [f"  {label}: {name}" for name in names[:10]]
    raise Failed("\n".join(lines))


def check_encrypted(tree, expected, step):
    """One container for each file, and no original left."""
    found = walk(tree)
    left = expected.keys() & set(found)
    if left or len(found) != len(expected):
        raise Failed(f"*** after {step}: {len(found)} files for {len(expected)} originals, "
                     f"{len(left)} originals left (e.g. {sorted(left)[:3]}) ***")


def copy_tree(tree, files, target):
    for relative in files:
        path = os.path.join(target, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copyfile(os.path.join(tree, relative), path)


# Timed steps.

def settle():
    """Nothing dirty left from an earlier step and (as root) nothing in the page cache, so each
    step reads its files from disk and its history does not favour either side."""
    os.sync()
    try:
        with open("/proc/sys/vm/drop_caches", "w") as f:
            f.write("3\n")
        return True
    except OSError:
        return False


def cpu_of_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def run(argv, env):
    """Runs a command; returns (seconds, CPU seconds, peak resident KiB of the program)."""
    settle()
    name = os.path.basename(argv[0])[:15]
    with tempfile.TemporaryFile() as errors:
        cpu = cpu_of_children()
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=errors, env=env)
        # VmHWM of the running program: rusage would count the Python process it was forked
        # from. Until the exec the child is still this process, hence the name check.
        peak = 0
        while child.poll() is None:
            try:
                with open(f"/proc/{child.pid}/status") as f:
                    fields = dict(line.split(":", 1) for line in f if ":" in line)
                if fields["Name"].strip() == name and "VmHWM" in fields:
                    peak = max(peak, int(fields["VmHWM"].split()[0]))
            except (OSError, KeyError, ValueError):
                pass
            time.sleep(0.005)
        elapsed = time.perf_counter() - start
        cpu = cpu_of_children() - cpu
        if child.returncode != 0:
            errors.seek(0)
            sys.stderr.write(errors.read().decode(errors="replace"))
            raise Failed(f"*** exit status {child.returncode}: {' '.join(argv)} ***")
    return elapsed, cpu, peak


def main():
    work = tempfile.mkdtemp(prefix="tree_ratios-", dir=options.folder)
    keep = False
    try:
        tree = os.path.join(work, "tree")
        os.mkdir(tree)
        progress(f"making the tree in {tree} ...")
        origin = ", ".join(s for s in SOURCES if os.path.isdir(s))
        if not copy_sources(tree, options.limit):
            origin = "generated from a fixed seed"
            generate(tree, options.limit)
        files = walk(tree)
        expected = {relative: digest(os.path.join(tree, relative)) for relative in files}
        total = sum(os.lstat(os.path.join(tree, relative)).st_size for relative in files)
        folders = sum(len(dirs) for _, dirs, _ in os.walk(tree))

        # The password file and the trash lie outside the tree, on the same file system.
        password = os.path.join(work, "password")
        with open(password, "w") as f:
            f.write("benchmark password\n")
        data = os.path.join(work, "data")
        os.mkdir(data)
        env = dict(os.environ, XDG_DATA_HOME=data)

        def file_list(top, relatives):
            path = os.path.join(work, os.path.basename(top) + ".list")
            with open(path, "wb") as f:
                for relative in relatives:
                    f.write(os.fsencode(os.path.join(top, relative)) + b"\0")
            return path

        tree_list = file_list(tree, files)
        dropped = settle()
        print(f"tree: {len(files)} files, {total} bytes ({total / (1 << 20):.1f} MiB) in {folders}"
              f" folders, {origin}")
        print("programs: " + ", ".join(f"{k} {v}" for k, v in programs.items())
              + f"; floors: {floor_program}")
        print("page cache before each step: flushed, "
              + ("dropped" if dropped else "NOT dropped (needs root)"))
        sys.stdout.flush()

        times = {}  # (row, column) -> seconds of each round
        cpus = {}  # the same for the CPU time (user and system) of the program
        peaks = {}

        def record(row, column, seconds, cpu, peak=0):
            times.setdefault((row, column), []).append(seconds)
            cpus.setdefault((row, column), []).append(cpu)
            peaks[(row, column)] = max(peaks.get((row, column), 0), peak)
            progress(f"  {row} {column}: {seconds:.2f} s (CPU {cpu:.2f} s)")

        def floor(mode, listing, row, column):
            seconds, cpu, _ = run([floor_program, mode, listing], env)
            record(row, column, seconds, cpu)

        def ours(name, argv, row):
            seconds, cpu, peak = run([programs[name]] + argv, env)
            record(row, name, seconds, cpu, peak)

        def crypt_floors():
            for op in ("encrypt", "decrypt"):
                floor(f"{op}-grouped", tree_list, op, "grouped")
                floor(f"{op}-each", tree_list, op, "per-file")

        def crypt_ours(name):
            for hide, suffix in ((False, ""), (True, " hidden names")):
                flags = ["-r", "-q", "--password-file", password] + ["--hide-names"] * hide
                ours(name, ["encrypt"] + flags + ["--", tree], "encrypt" + suffix)
                check_encrypted(tree, expected, f"encrypt{suffix} ({name})")
                ours(name, ["decrypt"] + flags + ["--", tree], "decrypt" + suffix)
                check_same(tree, expected, f"decrypt{suffix} ({name})")
                shutil.rmtree(os.path.join(data, "Trash"), ignore_errors=True)

        def shred(side):
            copy = os.path.join(work, "shred")
            copy_tree(tree, files, copy)
            if side in programs:
                ours(side, ["shred", "-r", "-y", "-q", "--", copy], "secure delete")
            else:
                mode = "shred-grouped" if side == "grouped" else "shred-each"
                floor(mode, file_list(copy, files), "secure delete", side)
            left = walk(copy)
            if left:
                raise Failed(f"*** {side} secure delete left {len(left)} files: {left[:3]} ***")
            shutil.rmtree(copy)

        for number in range(options.runs):
            progress(f"round {number + 1} of {options.runs}")
            forward = number % 2 == 0
            names = list(programs) if forward else list(reversed(programs))
            if forward:
                crypt_floors()
            for name in names:
                crypt_ours(name)
            if not forward:
                crypt_floors()
            sides = ["grouped", "per-file"] + names
            for side in sides if forward else reversed(sides):
                shred(side)

        rows = ("encrypt", "decrypt", "encrypt hidden names", "decrypt hidden names",
                "secure delete")
        floor_row = {"encrypt hidden names": "encrypt", "decrypt hidden names": "decrypt"}

        def median(key, figures=times):
            return statistics.median(figures[key])

        what = "seconds" if options.runs == 1 else f"median seconds of {options.runs} rounds"
        print(f"\n{what} (ours: wall, and CPU of nyxpad-cli; floors: wall); peak RSS of nyxpad-cli")
        print(f"{'operation':21} {'program':7} {'ours':>8} {'CPU':>7} {'grouped':>8}"
              f" {'per-file':>8} {'/grouped':>9} {'/per-file':>9} {'peak RSS':>10}")
        for row in rows:
            base = floor_row.get(row, row)
            grouped, each = median((base, "grouped")), median((base, "per-file"))
            for name in programs:
                t = median((row, name))
                print(f"{row:21} {name:7} {t:8.2f} {median((row, name), cpus):7.2f}"
                      f" {grouped:8.2f} {each:8.2f}"
                      f" {t / grouped:8.2f}x {t / each:8.2f}x"
                      f" {peaks[(row, name)] / 1024:6.1f} MiB")
    except Failed as failure:
        keep = True
        print(f"\n{failure}\nthe working folder is left for a look: {work}", file=sys.stderr)
        sys.exit(1)
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)


main()
