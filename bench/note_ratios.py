#!/usr/bin/env python3
"""Notes at size: nyxpad-cli save and open of a large text against `openssl enc` on the same
text (AES-256-CBC, PBKDF2 with 1000 iterations), with the peak memory of each (GNU time's
maximum resident set size). Medians of several runs, as ratios.

  python3 bench/note_ratios.py [build/src/nyxpad-cli] [--mib 60] [--runs 5]
"""
import argparse
import os
import random
import statistics
import subprocess
import tempfile
import time

parser = argparse.ArgumentParser()
parser.add_argument("cli", nargs="?", default="build/src/nyxpad-cli")
parser.add_argument("--mib", type=int, default=60)
parser.add_argument("--runs", type=int, default=5)
options = parser.parse_args()
cli = os.path.abspath(options.cli)


def timed(command, stdin=None, stdout=None):
    """Wall time and peak resident memory (KiB) of one run."""
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdin=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, check=True, text=False)
    elapsed = time.perf_counter() - start
    return elapsed, int(done.stderr.decode().strip().splitlines()[-1])


with tempfile.TemporaryDirectory() as work:
    os.chdir(work)
    random.seed(1)
    words = ["alpha", "beta", "gamma", "Grüße", "naïve", "déjà", "mañana", "smørrebrød", "中文",
             "日本語", "한국어", "emoji", "😀"] + [f"w{i}" for i in range(200)]
    with open("text.txt", "w", encoding="utf-8") as f:
        size = 0
        while size < options.mib << 20:
            line = " ".join(random.choice(words) for _ in range(12)) + "\n"
            f.write(line)
            size += len(line.encode())
    with open(".pw", "w") as f:
        f.write("crane-amused-hazard-monsoon-thrift-outfit\n")
    results = {"save": [], "open": [], "enc": [], "dec": []}
    for _ in range(options.runs):
        for name in ("n.nyx", "t.enc"):
            if os.path.exists(name):
                os.remove(name)
        with open("text.txt", "rb") as text:
            results["save"].append(timed([cli, "save", "-q", "--password-file", ".pw", "n.nyx"],
                                         stdin=text))
        with open("out.txt", "wb") as out:
            results["open"].append(timed([cli, "open", "--password-file", ".pw", "n.nyx"],
                                         stdout=out))
        results["enc"].append(timed(["openssl", "enc", "-aes-256-cbc", "-pbkdf2", "-iter", "1000",
                                     "-pass", "pass:x", "-in", "text.txt", "-out", "t.enc"]))
        results["dec"].append(timed(["openssl", "enc", "-d", "-aes-256-cbc", "-pbkdf2", "-iter",
                                     "1000", "-pass", "pass:x", "-in", "t.enc", "-out", "t.dec"]))
    assert open("out.txt", "rb").read() == open("text.txt", "rb").read(), "open gave other text"

    def median(name):
        return statistics.median(t for t, _ in results[name])

    def peak(name):
        return max(m for _, m in results[name]) / 1024

    print(f"text of {os.path.getsize('text.txt') / 2**20:.1f} MiB, medians of {options.runs} runs")
    print(f"{'':24}{'seconds':>10}{'peak MiB':>10}{'ratio':>8}")
    for ours, theirs, label in (("save", "enc", "save vs openssl enc"),
                                ("open", "dec", "open vs openssl enc -d")):
        print(f"{label:24}{median(ours):10.3f}{peak(ours):10.1f}"
              f"{median(ours) / median(theirs):8.2f}")
        print(f"{'  openssl':24}{median(theirs):10.3f}{peak(theirs):10.1f}")
