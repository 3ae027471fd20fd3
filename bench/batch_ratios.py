#!/usr/bin/env python3
"""Times nyxpad-cli's batch encryption and decryption on real files against the plain file
copies the procedure must make at least (each batch writes every byte twice: the container and
the overwrite of the source, or the temporary copy and the decrypted file), with the same flush
policy (fsync of every file written). Prints median times as ratios and each peak resident set.

  python3 bench/batch_ratios.py [build/src/nyxpad-cli] [--runs N] [--folder DIR]
"""
import os
import shutil
import statistics
import sys
import tempfile
import time

cli = next((a for a in sys.argv[1:] if not a.startswith("--") and not a.isdigit()), "build/src/nyxpad-cli")
runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 3
base = sys.argv[sys.argv.index("--folder") + 1] if "--folder" in sys.argv else tempfile.gettempdir()
cli = os.path.abspath(cli)


def run(argv, cwd):
    """Runs a command, returns (seconds, peak resident KiB)."""
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.chdir(cwd)
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 2)
        os.dup2(devnull, 1)
        os.execv(argv[0], argv)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {argv}")
    return elapsed, usage.ru_maxrss


COPY = r'''
import os, sys
for src in sys.argv[1:]:
    for n in range(2):
        dst = src + ".copy%d" % n
        with open(src, "rb") as i, open(dst, "wb") as o:
            while True:
                b = i.read(1 << 20)
                if not b: break
                o.write(b)
            o.flush(); os.fsync(o.fileno())
        os.unlink(dst)
'''


def make_files(folder, count, size):
    names = []
    chunk = os.urandom(1 << 20)
    for i in range(count):
        name = f"f{i:05d}.bin"
        with open(os.path.join(folder, name), "wb") as f:
            left = size
            while left > 0:
                f.write(chunk[:min(left, len(chunk))])
                left -= min(left, len(chunk))
        names.append(name)
    return names


def measure(label, count, size):
    times = {"copy": [], "encrypt": [], "decrypt": []}
    rss = {"encrypt": 0, "decrypt": 0, "idle": 0}
    for _ in range(runs):
        folder = tempfile.mkdtemp(dir=base)
        try:
            names = make_files(folder, count, size)
            with open(os.path.join(folder, ".pw"), "w") as f:
                f.write("benchmark password\n")
            os.environ["XDG_DATA_HOME"] = os.path.join(folder, ".data")
            t, _ = run([sys.executable, "-c", COPY] + names, folder)
            times["copy"].append(t)
            t, r = run([cli, "encrypt", "--password-file", ".pw", "--"] + names, folder)
            times["encrypt"].append(t)
            rss["encrypt"] = max(rss["encrypt"], r)
            containers = sorted(n for n in os.listdir(folder) if n.endswith(".nyx"))
            t, r = run([cli, "decrypt", "--password-file", ".pw", "--"] + containers, folder)
            times["decrypt"].append(t)
            rss["decrypt"] = max(rss["decrypt"], r)
            _, rss["idle"] = run([cli, "--version"], folder)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    copy = statistics.median(times["copy"])
    print(f"{label}: plain copies {copy:.2f} s (median of {runs})")
    for op in ("encrypt", "decrypt"):
        t = statistics.median(times[op])
        print(f"  {op:8} {t:7.2f} s  = {t / copy:5.2f}x the copy floor;  peak RSS {rss[op] / 1024:6.1f} MiB"
              f" ({(rss[op] - rss['idle']) / 1024:+.1f} MiB over the idle program)")


measure("one file of 1 GiB", 1, 1 << 30)
measure("2000 files of 4 KiB", 2000, 4096)
