#!/usr/bin/env python3
"""Opening a large note: `nyxpad-cli open` of a note of 200 MiB of text to /dev/null, against
`openssl enc -d -aes-256-cbc` (PBKDF2, 1000 iterations) of a ciphertext as large as the note's
container, to /dev/null. Both pinned to one core, files in the page cache, medians of several
runs, as a ratio. Where the remaining time goes: `perf record` on the open command.

  python3 bench/note_open_ratio.py [build/src/nyxpad-cli] [--mib 200] [--runs 5] [--cpu 3]
                                   [--other OTHER-nyxpad-cli ...]

--other times further builds (for example the one before a change) on the same note.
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
parser.add_argument("--mib", type=int, default=200)
parser.add_argument("--runs", type=int, default=5)
parser.add_argument("--cpu", type=int, default=3)
parser.add_argument("--other", action="append", default=[])
options = parser.parse_args()
labels = [options.cli] + options.other
clis = [os.path.abspath(c) for c in labels]


def seconds(command):
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        subprocess.run(["taskset", "-c", str(options.cpu)] + command, stdout=null, check=True)
        return time.perf_counter() - start


with tempfile.TemporaryDirectory() as work:
    os.chdir(work)
    # The text of the project's note benchmark: words of several scripts, mostly ASCII.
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
    with open("text.txt", "rb") as text:
        subprocess.run([clis[0], "save", "-q", "--password-file", ".pw", "n.nyx"], stdin=text,
                       check=True)
    container = os.path.getsize("n.nyx")
    # openssl's file: "Salted__", 8 salt bytes, and the plaintext padded to whole blocks.
    with open("plain.bin", "wb") as f:
        f.write(b"\0" * (container - 32))
    subprocess.run(["openssl", "enc", "-aes-256-cbc", "-pbkdf2", "-iter", "1000", "-pass",
                    "pass:x", "-in", "plain.bin", "-out", "c.enc"], check=True)
    os.remove("plain.bin")
    for cli in clis:
        out = subprocess.run([cli, "open", "--password-file", ".pw", "n.nyx"], check=True,
                             stdout=subprocess.PIPE).stdout
        assert out == open("text.txt", "rb").read(), f"{cli}: open gave other text"
    openssl = ["openssl", "enc", "-d", "-aes-256-cbc", "-pbkdf2", "-iter", "1000", "-pass",
               "pass:x", "-in", "c.enc", "-out", "/dev/null"]
    times = {cli: [] for cli in clis}
    times["openssl"] = []
    for _ in range(options.runs):
        for cli in clis:
            times[cli].append(seconds([cli, "open", "--password-file", ".pw", "n.nyx"]))
        times["openssl"].append(seconds(openssl))
    base = statistics.median(times["openssl"])
    print(f"text {os.path.getsize('text.txt') / 2**20:.1f} MiB, note {container / 2**20:.1f} "
          f"MiB, openssl ciphertext {os.path.getsize('c.enc') / 2**20:.1f} MiB; "
          f"core {options.cpu}, medians of {options.runs}")
    print(f"{'':40}{'seconds':>10}{'ratio':>8}")
    print(f"{'openssl enc -d (container size)':40}{base:10.3f}{1:8.2f}")
    for cli, label in zip(clis, labels):
        median = statistics.median(times[cli])
        print(f"{'open, ' + label:40.40}{median:10.3f}{median / base:8.2f}")
