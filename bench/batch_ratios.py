#!/usr/bin/env python3
"""Times nyxpad-cli's batch encryption and decryption on real files against the plain file
copies each procedure must make at least, in the same pattern and with the same flushes:
encryption writes a new file beside the source (fsynced, folder synced) and then copies it over
the source in place (fsynced) before the source goes; decryption writes one new file (fsynced,
folder synced) while the container leaves. Prints the median and the fastest times as ratios,
and each peak resident set. With --before, a second nyxpad-cli (an older build) is measured in
the same run, beside the same floors. On a virtual machine the figures swing widely: memory the
guest takes for the page cache can cost a fault on the host the first time.

  python3 bench/batch_ratios.py [build/src/nyxpad-cli] [--before OLD_CLI] [--runs N]
                                [--folder DIR] [--cases big,small,tiny]
"""
import os
import shutil
import statistics
import sys
import tempfile
import time

def option(name, default):
    return sys.argv[sys.argv.index(name) + 1] if name in sys.argv else default


valued = {sys.argv.index(n) + 1 for n in ("--runs", "--folder", "--before", "--cases") if n in sys.argv}
positional = [a for i, a in enumerate(sys.argv[1:], 1) if not a.startswith("--") and i not in valued]
cli = os.path.abspath(positional[0] if positional else "build/src/nyxpad-cli")
before = os.path.abspath(option("--before", "")) if "--before" in sys.argv else None
runs = int(option("--runs", "3"))
base = option("--folder", tempfile.gettempdir())
cases = option("--cases", "big,small,tiny").split(",")
programs = {"after": cli} if before is None else {"before": before, "after": cli}


def run(argv, cwd):
    """Runs a command, returns (seconds, peak resident KiB)."""
    # Every step starts alike: nothing dirty left from an earlier one, and (as root) no file
    # in the page cache, so the page cache's history does not favour one side.
    os.sync()
    try:
        with open("/proc/sys/vm/drop_caches", "w") as f:
            f.write("3\n")
    except OSError:
        pass
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.chdir(cwd)
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 2)
        os.dup2(devnull, 1)
        os.execv(argv[0], argv)
    # The peak resident set is read from the running program (VmHWM): the rusage figure would
    # also count this Python process, which the child was forked from.
    peak = 0
    while True:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        try:
            with open(f"/proc/{pid}/status") as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
            # Until the exec the child is still a copy of this process.
            if fields["Name"].strip() == os.path.basename(argv[0])[:15] and "VmHWM" in fields:
                peak = max(peak, int(fields["VmHWM"].split()[0]))
        except (OSError, KeyError):
            pass
        time.sleep(0.005)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {argv}")
    return elapsed, peak


COPY_HELPERS = r'''
import os, sys
def copy(src, dst, mode, flush):
    # Unbuffered, through one reused 1 MiB buffer, as the program does.
    buffer = bytearray(1 << 20)
    view = memoryview(buffer)
    with open(src, "rb", buffering=0) as i, open(dst, mode, buffering=0) as o:
        while True:
            n = i.readinto(buffer)
            if not n: break
            done = 0
            while done < n:
                done += o.write(view[done:n])
        if flush:
            os.fsync(o.fileno())
def sync_folder():
    fd = os.open(".", os.O_RDONLY | os.O_DIRECTORY)
    os.fsync(fd); os.close(fd)
'''

COPY_LIKE_ENCRYPT = COPY_HELPERS + r'''
for src in sys.argv[1:]:
    copy(src, src + ".copy", "wb", True)
    sync_folder()
    copy(src + ".copy", src, "r+b", True)
    os.unlink(src + ".copy")  # the procedure removes the source; the floor keeps it for the next run
    sync_folder()
'''

COPY_LIKE_DECRYPT = COPY_HELPERS + r'''
for src in sys.argv[1:]:
    copy(src, src + ".copy", "wb", True)
    sync_folder()
    os.unlink(src + ".copy")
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
    times = {"encrypt floor": [], "decrypt floor": []}
    rss = {}
    for name in programs:
        for op in ("encrypt", "decrypt"):
            times[f"{name} {op}"] = []
            rss[f"{name} {op}"] = 0
    # One round more than asked, the first untimed: on a virtual machine the first writes into
    # memory the guest has not used yet are several times slower than later ones.
    for round in range(runs + 1):
        if round == 1:
            for figures in times.values():
                figures.clear()
        for name, program in programs.items():
            folder = tempfile.mkdtemp(dir=base)
            try:
                names = make_files(folder, count, size)
                with open(os.path.join(folder, ".pw"), "w") as f:
                    f.write("benchmark password\n")
                os.environ["XDG_DATA_HOME"] = os.path.join(folder, ".data")

                def floor(script, files, op):
                    t, _ = run([sys.executable, "-c", script] + files, folder)
                    times[op + " floor"].append(t)

                def ours(op, files):
                    t, r = run([program, op, "--password-file", ".pw", "--"] + files, folder)
                    times[f"{name} {op}"].append(t)
                    rss[f"{name} {op}"] = max(rss[f"{name} {op}"], r)

                # Which side goes first alternates: the second may reuse memory the first freed.
                if round % 2 == 0:
                    floor(COPY_LIKE_ENCRYPT, names, "encrypt")
                ours("encrypt", names)
                containers = sorted(n for n in os.listdir(folder) if n.endswith(".nyx"))
                if round % 2 == 1:
                    floor(COPY_LIKE_ENCRYPT, containers, "encrypt")
                    ours("decrypt", containers)
                    floor(COPY_LIKE_DECRYPT,
                          [os.path.join(".data/Trash/files", n) for n in containers], "decrypt")
                else:
                    floor(COPY_LIKE_DECRYPT, containers, "decrypt")
                    ours("decrypt", containers)
            finally:
                shutil.rmtree(folder, ignore_errors=True)
    # Noise only ever adds time, so the fastest runs are printed beside the medians.
    print(f"{label} ({runs} runs each; median ratio to the plain copies, fastest ratio, peak RSS):")
    for name in programs:
        for op in ("encrypt", "decrypt"):
            key = f"{name} {op}"
            t, floor = statistics.median(times[key]), statistics.median(times[op + " floor"])
            t_min, floor_min = min(times[key]), min(times[op + " floor"])
            print(f"  {name:6} {op:8} {t:6.2f} s = {t / floor:4.2f}x floor ({floor:.2f} s);"
                  f" fastest {t_min / floor_min:4.2f}x; peak RSS {rss[key] / 1024:5.1f} MiB")
    sys.stdout.flush()


if "big" in cases:
    measure("one file of 512 MiB", 1, 512 << 20)
if "small" in cases:
    measure("200 files of 1 MiB", 200, 1 << 20)
if "tiny" in cases:
    measure("2000 files of 4 KiB", 2000, 4096)
