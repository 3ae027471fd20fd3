#!/usr/bin/env python3
"""Power loss, taken as images: what a batch leaves on disk at any instant, and what the next
run makes of it.

A small ext4 (and XFS) file system lies on a loop device whose backing file is on an XFS with
reflinks, itself a loop image in this test's own folder. While nyxpad-cli works on the inner
file system, the backing file is cloned (FICLONE) every few milliseconds. A clone holds every
write the inner file system had sent to its device and nothing of what it still kept in memory:
the disk as a power loss would leave it. (The inner loop device does direct I/O, so the outer
page cache holds none of its writes; FICLONE would write them out first in any case. What this
does not show is a drive that loses or reorders writes in a cache of its own.)
Each clone is then mounted (its journal replays, as
after a crash) and every file is checked on its own against what the product promises:

  encrypt, encrypt --hide-names  each file is its whole plaintext or a complete container that
                                 decrypts to it (under a GUID name with hidden names), or both;
                                 never neither, never a partial file under a real name
  decrypt, decrypt --hide-names  each file is its complete container or its whole plaintext, or
                                 both; never a numbered copy
  shred                          a file under its own name keeps its size; a file under another
                                 (random) name has been overwritten all through, or is empty;
                                 nothing else is ever there
  save                           the note is one complete version, never older than the last
                                 save that had returned
  after the program's exit       everything is done: one place per file, nothing left over

Then the same command runs again on a few images caught in the middle and must finish the job:
exit 0, every file in exactly one place. A naive move (copy, rename, delete, no flush) run the
same way must fail the check: the proof that the images do show what a power loss loses. Another
program on the same file system flushes a small file of its own every few milliseconds
throughout (as a desktop's programs do), which sends the file system's journal to the disk.

Containers are read independently of the program: the keys as
tests/container/independent_container.py derives them (hashlib), AES from OpenSSL's libcrypto
(through ctypes; that script's openssl command where the library cannot be loaded).

Root only (loop devices, mounts); exits 77 with the reason where they or XFS reflinks are not
to be had. Everything runs in a private mount namespace, so a kill leaves no mount behind, and
every loop device detaches itself once unmounted.

  crash_images_test.py NYXPAD_CLI INDEPENDENT_CONTAINER_PY [--interval SECONDS] [--rounds N]
                                                          [--only ROUTE]
"""
import argparse
import concurrent.futures
import ctypes
import ctypes.util
import errno
import fcntl
import hashlib
import importlib.util
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
FICLONE = 0x40049409
LOOP_CTL_GET_FREE = 0x4C82
LOOP_CONFIGURE = 0x4C0A
LO_FLAGS_AUTOCLEAR = 4
LO_FLAGS_DIRECT_IO = 16
PASSWORD = b"orbit lantern velvet quarry mosaic thimble"
IN_NAMESPACE = "NYX_CRASH_IMAGES_NAMESPACE"


class Skip(Exception):
    pass


def log(text):
    print(text, flush=True)


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw)


# ---------------------------------------------------------------- loop devices and mounts


def attach_loop(path, direct_io=False):
    """Attaches path to a free loop device that detaches itself when its last user (the mount)
    lets go. Returns the device and an open descriptor of it, to be closed once mounted."""
    backing = os.open(path, os.O_RDWR | os.O_CLOEXEC)
    try:
        flags = LO_FLAGS_AUTOCLEAR | (LO_FLAGS_DIRECT_IO if direct_io else 0)
        info = struct.pack("=5Q4I64s64s32s2Q", 0, 0, 0, 0, 0, 0, 0, 0, flags,
                           os.path.basename(path).encode()[:63], b"", b"", 0, 0)
        config = struct.pack("=II", backing, 0) + info + bytes(64)
        for _ in range(200):
            control = os.open("/dev/loop-control", os.O_RDWR | os.O_CLOEXEC)
            try:
                number = fcntl.ioctl(control, LOOP_CTL_GET_FREE)
            finally:
                os.close(control)
            device = "/dev/loop%d" % number
            try:
                fd = os.open(device, os.O_RDWR | os.O_CLOEXEC)
            except FileNotFoundError:
                time.sleep(0.01)
                continue
            try:
                fcntl.ioctl(fd, LOOP_CONFIGURE, config)
                return device, fd
            except OSError as e:
                os.close(fd)
                if e.errno != errno.EBUSY:  # another user took it first
                    raise
        raise OSError(errno.EBUSY, "no free loop device")
    finally:
        os.close(backing)


class Mounts:
    """The mounts made here, undone in reverse order on every path."""

    def __init__(self):
        self.points = []

    def mount(self, image, point, fstype, options="", direct_io=False):
        device, fd = attach_loop(image, direct_io)
        try:
            os.makedirs(point, exist_ok=True)
            cmd = ["mount", "-t", fstype] + (["-o", options] if options else []) + [device, point]
            subprocess.run(cmd, check=True, capture_output=True)
            self.points.append(point)
            dio = open("/sys/block/%s/loop/dio" % os.path.basename(device)).read().strip()
            return device, dio == "1"
        finally:
            os.close(fd)  # the mount holds the device now; with it gone, the device goes

    def umount(self, point):
        self.points.remove(point)
        for attempt in range(50):
            r = subprocess.run(["umount", point], capture_output=True)
            if r.returncode == 0:
                return
            time.sleep(0.05)
        subprocess.run(["umount", "-l", point], capture_output=True)
        raise RuntimeError("could not unmount %s: %s" % (point, r.stderr.decode()))

    def undo_all(self):
        for point in reversed(list(self.points)):
            try:
                self.umount(point)
            except Exception as e:  # keep undoing the rest
                log("cleanup: %s" % e)


# ---------------------------------------------------------------- what the files should be


def rot13(text):
    out = []
    for c in text:
        if "a" <= c <= "z":
            out.append(chr((ord(c) - 97 + 13) % 26 + 97))
        elif "A" <= c <= "Z":
            out.append(chr((ord(c) - 65 + 13) % 26 + 65))
        else:
            out.append(c)
    return "".join(out)


def extension(name):
    dot = name.rfind(".")
    return name[dot:] if dot > 0 else ""


def container_name(name):
    ext = extension(name)
    stem = name[:len(name) - len(ext)]
    candidate = stem + rot13(ext) + ".nyx"
    if extension(candidate[:-4]) == "":  # would read as a note's name
        return stem + ".noext.nyx"
    return candidate


def make_sources(seed):
    """About 100 files of distinct sizes (most small, a few of a megabyte or so)."""
    rng = random.Random(seed)
    exts = [".txt", ".pdf", ".jpg", "", ".tar.gz", ".Doc"]
    sizes = set()
    while len(sizes) < 80:
        sizes.add(rng.randint(1, 6000))
    while len(sizes) < 95:
        sizes.add(rng.randint(20000, 200000))
    while len(sizes) < 100:
        sizes.add(rng.randint(600000, 1200000))
    sizes = sorted(sizes)
    rng.shuffle(sizes)
    return {"f%03d%s" % (i, exts[i % len(exts)]): rng.randbytes(size)
            for i, size in enumerate(sizes)}


def note_text(version):
    filler = "".join("line %d of version %d\n" % (i, version) for i in range(800 + 37 * version))
    return "version %d\n%s" % (version, filler)


class Aes:
    """AES-256 from OpenSSL's libcrypto through ctypes (the openssl command costs a process a
    call); None where the library cannot be loaded, and the command is used instead."""

    def __init__(self):
        name = ctypes.util.find_library("crypto")
        self.lib = ctypes.CDLL(name) if name else None
        if self.lib is None:
            return
        lib = self.lib
        lib.EVP_CIPHER_CTX_new.restype = ctypes.c_void_p
        lib.EVP_CIPHER_CTX_free.argtypes = [ctypes.c_void_p]
        lib.EVP_aes_256_cbc.restype = ctypes.c_void_p
        lib.EVP_aes_256_ecb.restype = ctypes.c_void_p
        lib.EVP_CipherInit_ex.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p,
                                          ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]
        lib.EVP_CIPHER_CTX_set_padding.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.EVP_CipherUpdate.argtypes = [ctypes.c_void_p, ctypes.c_char_p,
                                         ctypes.POINTER(ctypes.c_int), ctypes.c_char_p,
                                         ctypes.c_int]

    def transform(self, cipher, key, iv, data, encrypt):
        lib = self.lib
        ctx = lib.EVP_CIPHER_CTX_new()
        try:
            if not lib.EVP_CipherInit_ex(ctx, cipher, None, key, iv, 1 if encrypt else 0):
                raise RuntimeError("EVP_CipherInit_ex failed")
            lib.EVP_CIPHER_CTX_set_padding(ctx, 0)
            out = ctypes.create_string_buffer(len(data) + 32)
            n = ctypes.c_int(0)
            if not lib.EVP_CipherUpdate(ctx, out, ctypes.byref(n), data, len(data)):
                raise RuntimeError("EVP_CipherUpdate failed")
            return out.raw[:n.value]
        finally:
            lib.EVP_CIPHER_CTX_free(ctx)

    def cbc_with_tail_decrypt(self, key, data):
        """CBC without padding, the initial vector AES(key, zero block); a partial last block
        is XORed with AES(key, the last whole ciphertext block, or the vector)."""
        ecb = self.lib.EVP_aes_256_ecb()
        iv = self.transform(ecb, key, None, bytes(16), True)
        full = len(data) // 16 * 16
        body = self.transform(self.lib.EVP_aes_256_cbc(), key, iv, data[:full], False) \
            if full else b""
        if full == len(data):
            return body
        pad = self.transform(ecb, key, None, data[full - 16:full] if full else iv, True)
        return body + bytes(a ^ b for a, b in zip(data[full:], pad))


class Reader:
    """Reads containers with the independent implementation; each content is read once."""

    def __init__(self, tool_path):
        module = importlib.util.spec_from_file_location("independent_container", tool_path)
        self.tool = importlib.util.module_from_spec(module)
        module.loader.exec_module(self.tool)
        self.aes = Aes()
        self.cache = {}

    def decrypt(self, key, data):
        if self.aes.lib is None:
            return self.tool.cbc_with_tail(key, data, False)
        return self.aes.cbc_with_tail_decrypt(key, data)

    def plaintext(self, data):
        """The SHA-256 of the plaintext of a container without a name trailer (None when too
        short): digests are kept, not plaintexts, as each content is read once."""
        key = ("plain", hashlib.sha256(data).digest())
        if key not in self.cache:
            if len(data) < 128:
                self.cache[key] = None
            else:
                salt, ciphertext = data[-128:], data[:-128]
                self.cache[key] = digest(self.decrypt(
                    self.tool.container_key(PASSWORD, salt), ciphertext))
        return self.cache[key]

    def hidden(self, data):
        """(name, plaintext's digest) of a container with a name trailer; None without one."""
        key = ("hidden", hashlib.sha256(data).digest())
        if key not in self.cache:
            result = None
            n = data[-1] if data else 0
            if 13 <= n and len(data) >= n + 1 + 128:
                block = data[-1 - n:-1]
                name_salt, name_ct = block[-12:], block[:-12]
                try:
                    name = self.decrypt(self.tool.name_key(PASSWORD, name_salt),
                                        name_ct).decode("utf-8")
                    result = (name, self.plaintext(data[:-1 - n]))
                except (UnicodeDecodeError, subprocess.CalledProcessError):
                    result = None
            self.cache[key] = result
        return self.cache[key]


def clone_file(source, target):
    with open(source, "rb") as a, open(target, "xb") as b:
        fcntl.ioctl(b.fileno(), FICLONE, a.fileno())


def read(path):
    with open(path, "rb") as f:
        return f.read()


def digest(data):
    return hashlib.sha256(data).digest()


_digests = {}


def digests_of(sources):
    if id(sources) not in _digests:
        _digests[id(sources)] = {name: digest(content) for name, content in sources.items()}
    return _digests[id(sources)]


GUID = re.compile(r"^\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                  r"[0-9A-Fa-f]{12}\}$")
SHRED_NAME = re.compile(r"^[0-9A-Za-z]{10}$")
PARTIAL_PREFIX = ".nyxpad-partial-"


class Check:
    """One image's verdict on one folder: the state of each file and what was wrong."""

    def __init__(self):
        self.states = {}
        self.faults = []
        self.partial_names = 0

    def fault(self, text):
        self.faults.append(text)

    def signature(self):
        return "".join(sorted(set(self.states.values())))


def entries(folder):
    names = os.listdir(folder)
    partial = [n for n in names if n.startswith(PARTIAL_PREFIX)]
    return [n for n in names if not n.startswith(PARTIAL_PREFIX)], len(partial)


def file_places(folder, sources, reader, hidden, check):
    """Where each file is: its whole plaintext (P), a complete container (C; under its
    container name, or a GUID name with hidden names), or both (B). Anything else in the folder,
    a partial file under a real name, a file in neither place or with two containers is a
    fault."""
    wanted = digests_of(sources)
    names, check.partial_names = entries(folder)
    by_container = {container_name(s): s for s in sources}
    containers = {s: 0 for s in sources}
    for name in names:
        if name in sources:
            continue
        data = read(os.path.join(folder, name))
        source = None
        if hidden and GUID.match(name):
            found = reader.hidden(data)
            source = by_container.get(found[0]) if found else None
            whole = source is not None and found[1] == wanted[source]
        elif name in by_container:
            source = by_container[name]
            # a restored name, or a crash between naming and hiding, leaves a trailer there
            found = reader.hidden(data) if hidden else None
            whole = reader.plaintext(data) == wanted[source] or \
                (found is not None and found[0] == name and found[1] == wanted[source])
        else:
            whole = False
        if whole:
            containers[source] += 1
        elif source is None:
            check.fault("unexpected file %s (%d bytes)" % (name, len(data)))
        else:
            check.fault("%s is not a complete container of %s (%d bytes)" %
                        (name, source, len(data)))
    for source, content in sources.items():
        plain = source in names
        if plain and read(os.path.join(folder, source)) != content:
            check.fault("%s is there but not its whole plaintext" % source)
        if not plain and containers[source] == 0:
            check.fault("%s is lost: neither its plaintext nor a container" % source)
        if containers[source] > 1:
            check.fault("%s has %d containers" % (source, containers[source]))
        check.states[source] = "B" if plain and containers[source] else "P" if plain else "C"


def check_encrypted(folder, sources, reader, hidden, final):
    """Each file in one place or both (file_places); after the run, a container only."""
    check = Check()
    file_places(folder, sources, reader, hidden, check)
    for source, state in check.states.items():
        if final and state != "C":
            check.fault("%s is not encrypted in one place after the run (%s)" % (source, state))
    return check


def check_decrypted(folder, sources, reader, hidden, final, said=()):
    """Each file in one place or both (file_places); its plaintext is there once its "Finished
    Decrypting" line was out (said: those names), as the plaintext's name is flushed before the
    container goes to the trash; after the run, the plaintext only."""
    check = Check()
    file_places(folder, sources, reader, hidden, check)
    for source, state in check.states.items():
        if final and state != "P":
            check.fault("%s is not decrypted in one place after the run (%s)" % (source, state))
        if source in said and state == "C":
            check.fault("%s is not there after its Finished Decrypting line" % source)
    return check


def kept_blocks(data, original):
    return sum(1 for i in range(0, len(data), 4096) if data[i:i + 4096] == original[i:i + 4096])


def check_shredded(folder, sources, final, said=()):
    """Under its own name: original (O), overwritten in part (W) or all through (X), never
    resized; all through once its "Securely Deleted" line was out (said: those names), as the
    overwrite is flushed before the file is renamed. Under a random name: overwritten all
    through (R) or empty (T). Gone: G."""
    check = Check()
    names, check.partial_names = entries(folder)
    by_size = {len(c): s for s, c in sources.items()}
    for source in sources:
        check.states[source] = "G"
    for name in names:
        data = read(os.path.join(folder, name))
        if name in sources:
            original = sources[name]
            if len(data) != len(original):
                check.fault("%s has %d bytes under its name instead of %d" %
                            (name, len(data), len(original)))
            kept = kept_blocks(data, original)
            check.states[name] = "X" if not kept else "O" if data == original else "W"
            if kept and name in said:
                check.fault("%s still holds %d of its original blocks after its Securely "
                            "Deleted line" % (name, kept))
        elif SHRED_NAME.match(name):
            if not data:
                check.states["empty " + name] = "T"
                continue
            source = by_size.get(len(data))
            if source is None:
                check.fault("unexpected file %s (%d bytes)" % (name, len(data)))
                continue
            original = sources[source]
            kept = kept_blocks(data, original)
            if kept:
                check.fault("%s (renamed from %s) still holds %d of its original blocks" %
                            (name, source, kept))
            check.states[source] = "R"
        else:
            check.fault("unexpected file %s (%d bytes)" % (name, len(data)))
    if final:
        for name, state in check.states.items():
            if state != "G":
                check.fault("%s is still there after the run (%s)" % (name, state))
    return check


def check_note(folder, reader, oldest, newest, final):
    """The note is version j, complete, with oldest <= j <= newest."""
    check = Check()
    names, check.partial_names = entries(folder)
    versions = {digest(note_text(v).encode("utf-16-le")): v for v in range(oldest, newest + 1)}
    for name in names:
        if name != "note.nyx":
            check.fault("unexpected file %s" % name)
    if "note.nyx" not in names:
        check.fault("the note is lost")
        return check
    data = read(os.path.join(folder, "note.nyx"))
    version = versions.get(reader.plaintext(data))
    if version is None:
        check.fault("the note is none of versions %d to %d (%d bytes)" %
                    (oldest, newest, len(data)))
        return check
    check.states["note.nyx"] = "new" if version == newest else "old"
    return check


def check_moved(folder, sources, final):
    """The naive control: each file is its source (P), its copy (C), or both (B)."""
    check = Check()
    names, check.partial_names = entries(folder)
    known = set(sources) | {s + ".moved" for s in sources} | {s + ".tmp" for s in sources}
    for name in names:
        if name not in known:
            check.fault("unexpected file %s" % name)
    for source, content in sources.items():
        plain = source in names and read(os.path.join(folder, source)) == content
        moved = source + ".moved" in names and \
            read(os.path.join(folder, source + ".moved")) == content
        if source in names and not plain:
            check.fault("%s is there but not whole" % source)
        if source + ".moved" in names and not moved:
            check.fault("%s.moved is there but not whole" % source)
        if not plain and not moved:
            check.fault("%s is lost: neither whole source nor whole copy" % source)
        state = "B" if plain and moved else "P" if plain else "C"
        check.states[source] = state
        if final and state != "C":
            check.fault("%s is not moved after the run" % source)
    return check


# ---------------------------------------------------------------- the runs


class Cloner(threading.Thread):
    """Clones the backing file every interval seconds until stopped."""

    def __init__(self, source, folder, interval):
        super().__init__(daemon=True)
        self.source, self.folder, self.interval = source, folder, interval
        self.images = []  # (path, time the clone began, time it ended)
        self.stop = threading.Event()
        self.error = None

    def run(self):
        try:
            fd = os.open(self.source, os.O_RDONLY | os.O_CLOEXEC)
            try:
                while not self.stop.is_set():
                    path = os.path.join(self.folder, "image%05d" % len(self.images))
                    out = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o600)
                    try:
                        began = time.monotonic()
                        fcntl.ioctl(out, FICLONE, fd)
                        self.images.append((path, began, time.monotonic()))
                    finally:
                        os.close(out)
                    self.stop.wait(self.interval)
            finally:
                os.close(fd)
        except Exception as e:  # reported by the run
            self.error = e


class Neighbour(threading.Thread):
    """Another program on the file system: appends to a file of its own and flushes it, every
    few milliseconds, which takes the file system's journal to the disk."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path = path
        self.stop = threading.Event()

    def run(self):
        fd = os.open(self.path, os.O_WRONLY | os.O_CREAT | os.O_APPEND | os.O_CLOEXEC, 0o600)
        try:
            while not self.stop.is_set():
                os.write(fd, b"n" * 512)
                os.fsync(fd)
                self.stop.wait(0.005)
        finally:
            os.close(fd)


def said(ctx, verb):
    """The files named by the log lines "VERB NAME" (or "VERB {GUID} [NAME]") out so far."""
    names = set()
    for line in ctx["lines"]:
        at = line.find(" - " + verb + " ")
        if at < 0:
            continue
        name = line[at + len(verb) + 4:].rstrip("\n")
        if name.endswith("]") and " [" in name:
            name = name[name.rindex(" [") + 2:-1]
        names.add(name)
    return names


class Route:
    """One kind of run: its command, its check and the states of a file before and after it.
    batch: it runs in groups of files;
    control: the naive program, whose images are to fail; known(fault, states before): a fault
    of the next run that is known and reported, not failed."""

    def __init__(self, name, command, check, states, batch=True, control=False, known=None):
        self.name, self.command, self.check = name, command, check
        self.start, self.end = states  # the states of a file before the run and after it
        self.batch, self.control = batch, control
        self.known = known or (lambda fault, before: False)


class Test:
    def __init__(self, args, top):
        self.args = args
        self.top = top
        self.mounts = Mounts()
        self.reader = Reader(args.container_tool)
        self.sources = make_sources(31)
        self.saves = 24
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": top + "/home",
                    "LC_ALL": "C.UTF-8"}
        os.makedirs(self.env["HOME"])
        self.password_file = top + "/password"
        with open(self.password_file, "wb") as f:
            f.write(PASSWORD + b"\n")
        self.totals = {}
        self.failures = []
        self.known = []
        self.child = None

    def cli(self, command, *arguments):
        if command == "shred":
            return [self.args.cli, command] + list(arguments)
        return [self.args.cli, command, "--password-file", self.password_file] + list(arguments)

    def routes(self):
        s, reader = self.sources, self.reader
        return [
            Route("encrypt", lambda m: [self.cli("encrypt", "-r", m + "/enc")],
                  lambda m, final, ctx: check_encrypted(m + "/enc", s, reader, False, final),
                  ("P", "C")),
            Route("encrypt --hide-names",
                  lambda m: [self.cli("encrypt", "--hide-names", "-r", m + "/hid")],
                  lambda m, final, ctx: check_encrypted(m + "/hid", s, reader, True, final),
                  ("P", "C")),
            # The files are random bytes under typed names (report.pdf): --force, or the type
            # check, which a real PDF passes, would rightly keep them as containers.
            Route("decrypt", lambda m: [self.cli("decrypt", "--force", "-r", m + "/dec")],
                  lambda m, final, ctx: check_decrypted(m + "/dec", s, reader, False, final,
                                                        said(ctx, "Finished Decrypting")),
                  ("C", "P")),
            Route("decrypt --hide-names",
                  lambda m: [self.cli("decrypt", "--hide-names", "-r", m + "/dech")],
                  lambda m, final, ctx: check_decrypted(m + "/dech", s, reader, True, final,
                                                        said(ctx, "Finished Decrypting")),
                  ("C", "P")),
            Route("shred", lambda m: [self.cli("shred", "--yes", "-r", m + "/shred")],
                  lambda m, final, ctx: check_shredded(m + "/shred", s, final,
                                                       said(ctx, "Securely Deleted")),
                  ("O", "G")),
            Route("save", lambda m: [self.cli("save", m + "/note/note.nyx")] * self.saves,
                  lambda m, final, ctx: check_note(m + "/note", reader, *ctx["versions"], final),
                  (None, "new"),  # an old version is worth a rerun too
                  batch=False),
        ]

    def control(self):
        # dd copies with plain reads and writes: cp and cat may clone the blocks on XFS
        # (copy_file_range), which leaves nothing unwritten to lose.
        script = ('cd "$1" && for f in *; do dd if="$f" of="$f.tmp" bs=1M status=none && '
                  'mv "$f.tmp" "$f.moved" && rm "$f"; done')
        return Route("naive move (control)", lambda m: [["sh", "-c", script, "sh", m + "/ctl"]],
                     lambda m, final, ctx: check_moved(m + "/ctl", self.sources, final),
                     ("P", "C"),
                     batch=False, control=True)

    # -- images

    def prepare(self, fstype):
        """The file system every run of fstype starts from, with each route's folder."""
        image = "%s/outer/%s.img" % (self.top, fstype)
        with open(image, "wb") as f:
            f.truncate((128 if fstype == "ext4" else 320) << 20)
        if fstype == "ext4":
            # 4 KiB blocks: the direct-I/O loop device may take nothing smaller; the tables are
            # written now, so that no background initialisation writes during the runs.
            run(["mkfs.ext4", "-q", "-F", "-b", "4096", "-E",
                 "lazy_itable_init=0,lazy_journal_init=0,nodiscard", image])
        else:
            run(["mkfs.xfs", "-q", "-f", "-K", "-s", "size=4096", image])  # 320 MiB: its least
        point = self.top + "/prepare"
        self.mounts.mount(image, point, fstype, "nouuid" if fstype == "xfs" else "")
        try:
            for folder in ("enc", "hid", "dec", "dech", "shred", "ctl"):
                os.makedirs(point + "/" + folder)
                for name, content in self.sources.items():
                    with open("%s/%s/%s" % (point, folder, name), "wb") as f:
                        f.write(content)
            os.makedirs(point + "/note")
            for cmd in (self.cli("encrypt", "-q", "-r", point + "/dec"),
                        self.cli("encrypt", "-q", "--hide-names", "-r", point + "/dech")):
                run(cmd, env=self.env)
            run(self.cli("save", "-q", point + "/note/note.nyx"), env=self.env,
                input=note_text(0).encode())
            for folder in ("dec", "dech"):
                left = check_encrypted(point + "/" + folder, self.sources, self.reader,
                                       folder == "dech", True)
                if left.faults:
                    raise RuntimeError("preparing %s: %s" % (folder, left.faults[:3]))
        finally:
            self.mounts.umount(point)
        return image

    def mount_image(self, image, point, fstype, direct_io=False):
        return self.mounts.mount(image, point, fstype, "nouuid" if fstype == "xfs" else "",
                                 direct_io)

    def limits(self, group_files):
        """Batches work in groups of as many files as the descriptor limit allows (two each,
        128 spare): a low limit makes groups of group_files files, and many more steps."""
        if group_files is None:
            return []
        return ["prlimit", "--nofile=%d" % (128 + 2 * group_files), "--"]

    def run_commands(self, route, commands, records, group_files):
        """Runs the route's commands one after another; records (start, exit, status, log,
        [(time, line)]): each log line with the time it came."""
        for i, cmd in enumerate(commands):
            stdin = note_text(i + 1).encode() if route.name == "save" else b""
            began = time.monotonic()
            self.child = subprocess.Popen(self.limits(group_files) + cmd, env=self.env,
                                          stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.PIPE, start_new_session=True)
            lines = []

            def take(stream):
                for line in iter(stream.readline, b""):
                    lines.append((time.monotonic(), line.decode(errors="replace")))

            reader = threading.Thread(target=take, args=(self.child.stderr,))
            reader.start()
            self.child.stdin.write(stdin)
            self.child.stdin.close()
            status = self.child.wait()
            ended = time.monotonic()
            reader.join()
            self.child.stderr.close()
            records.append((began, ended, status, "".join(line for _, line in lines), lines))
            self.child = None

    def trial(self, fstype, pristine, route, group_files):
        top = self.top
        work = "%s/outer/work.img" % top
        clone_file(pristine, work)
        point = top + "/run"
        device, direct = self.mount_image(work, point, fstype, direct_io=True)
        images = top + "/outer/images"
        os.makedirs(images)
        records = []
        neighbour = Neighbour(point + "/neighbour")
        cloner = Cloner(work, images, self.args.interval)
        started = time.monotonic()
        try:
            neighbour.start()
            cloner.start()
            self.run_commands(route, route.command(point), records, group_files)
            time.sleep(0.05)  # and a while after it ended
        finally:
            cloner.stop.set()
            neighbour.stop.set()
            cloner.join()
            neighbour.join()
            self.mounts.umount(point)
            os.unlink(work)
        if cloner.error:
            raise cloner.error
        key = "%s %s%s" % (fstype, route.name,
                           "" if group_files is None else " (groups of %d)" % group_files)
        stats = {"images": len(cloner.images), "files": 0, "bad images": 0, "faults": 0,
                 "states": {}, "reruns": 0, "rerun faults": 0, "known": 0, "after exit": 0,
                 "run seconds": records[-1][1] - started, "dio": direct, "partial names": 0}
        failed_runs = [r for r in records if r[2] != 0]
        if failed_runs and not route.control:
            self.failures.append("%s: the run itself exited %d: %s" %
                                 (key, failed_runs[0][2], tail(failed_runs[0][3])))
        reruns = {"left": 3, "seen": set()}
        lock = threading.Lock()
        slots = [top + "/check%d" % i for i in range(self.args.checkers)]

        def check_image(path, began, ended):
            done = [r for r in records if r[1] < began]
            begun = [r for r in records if r[0] < ended]
            final = len(done) == len(records)
            # the versions of the note it may hold, and the lines out before it was taken
            ctx = {"versions": (len(done), len(begun)),
                   "lines": [line for r in records for t, line in r[4] if t < began]}
            with lock:
                point = slots.pop()
            try:
                self.mount_image(path, point, fstype)
                try:
                    check = route.check(point, final, ctx)
                    sig = check.signature()
                    with lock:
                        stats["files"] += len(check.states)
                        stats["partial names"] += check.partial_names
                        stats["states"][sig] = stats["states"].get(sig, 0) + 1
                        stats["after exit"] += final
                        if check.faults:
                            stats["bad images"] += 1
                            stats["faults"] += len(check.faults)
                            if not route.control:
                                self.failures.append("%s, %s: %s" % (
                                    key, os.path.basename(path), "; ".join(check.faults[:5])))
                        # caught in the middle: the same command again must finish the job
                        again = (not check.faults and not final and not route.control and
                                 reruns["left"] > 0 and sig not in reruns["seen"] and
                                 sig not in (route.start, route.end))
                        if again:
                            reruns["seen"].add(sig)
                            reruns["left"] -= 1
                            stats["reruns"] += 1
                    if again:
                        self.rerun(key, route, point, check.states, stats, group_files, lock)
                finally:
                    self.mounts.umount(point)
                    os.unlink(path)
            finally:
                with lock:
                    slots.append(point)

        with concurrent.futures.ThreadPoolExecutor(len(slots)) as pool:
            for job in [pool.submit(check_image, *image) for image in cloner.images]:
                job.result()
        os.rmdir(images)
        return key, stats

    def rerun(self, key, route, point, before, stats, group_files, lock):
        command = route.command(point)[-1]
        stdin = note_text(self.saves).encode() if route.name == "save" else None
        r = subprocess.run(self.limits(group_files) + command, env=self.env, input=stdin,
                           capture_output=True)
        check = route.check(point, True, {"versions": (self.saves, self.saves), "lines": []})
        problems = [f for f in check.faults if not route.known(f, before)]
        with lock:
            self.rerun_results(key, route, before, stats, r, check, problems)

    def rerun_results(self, key, route, before, stats, r, check, problems):
        known = len(check.faults) - len(problems)
        if known:
            stats["known"] += 1
            self.known.append("%s: the next run on an image (states %s) left %d files in two "
                              "places, e.g. %s" % (key, "".join(sorted(set(before.values()))),
                                                  known, check.faults[0]))
        if r.returncode != 0:
            problems.insert(0, "exit %d" % r.returncode)
        if problems:
            stats["rerun faults"] += 1
            self.failures.append("%s: the next run on an image (states %s) did not finish the "
                                 "job: %s\n  its log ends: %s" %
                                 (key, "".join(sorted(set(before.values()))),
                                  "; ".join(problems[:6]), tail(r.stderr.decode())))

    def main(self):
        outer = self.top + "/outer.img"
        with open(outer, "wb") as f:
            f.truncate(3 << 30)
        try:
            run(["mkfs.xfs", "-q", "-f", "-K", "-m", "reflink=1", outer])
        except subprocess.CalledProcessError as e:
            raise Skip("mkfs.xfs cannot make an XFS with reflinks: %s" % e.stderr.decode().strip())
        try:
            self.mounts.mount(outer, self.top + "/outer", "xfs")
        except (OSError, subprocess.CalledProcessError) as e:
            reason = e.stderr.decode().strip() if isinstance(e, subprocess.CalledProcessError) \
                else str(e)
            raise Skip("no loop device can be attached and mounted here: %s" % reason)
        probe = self.top + "/outer/probe"
        with open(probe, "wb") as f:
            f.write(b"x" * 4096)
        try:
            clone_file(probe, probe + ".clone")
        except OSError as e:
            raise Skip("the outer XFS takes no FICLONE: %s" % e)
        routes = self.routes() + [self.control()]
        if self.args.only:
            routes = [r for r in routes if r.name.startswith(self.args.only)]
        started = time.monotonic()
        results = []
        for fstype in ("ext4", "xfs"):
            pristine = self.prepare(fstype)
            for route in routes:
                trials = [(g, n) for g in ([None, 8] if route.batch else [None])
                          for n in range(self.args.rounds)]
                for group_files, round_number in trials:
                    key, stats = self.trial(fstype, pristine, route, group_files)
                    if round_number:
                        key += " #%d" % (round_number + 1)
                    results.append((route, key, stats))
                    log("%-45s %4d images (%d after exit), %6d files checked, %2d bad, "
                        "%d reruns (%d failed, %d known), run %.2f s, states %s" %
                        (key, stats["images"], stats["after exit"], stats["files"],
                         stats["bad images"], stats["reruns"], stats["rerun faults"],
                         stats["known"], stats["run seconds"],
                         " ".join("%s:%d" % kv for kv in sorted(stats["states"].items()))))
            os.unlink(pristine)
        direct = all(s["dio"] for _, _, s in results)
        log("took %.1f s; the inner loop devices %s direct I/O" %
            (time.monotonic() - started, "all had" if direct else "did not all have"))
        for message in self.known:
            log("KNOWN FAULT: " + message)
        for message in self.failures:
            log("FAULT: " + message)
        caught = {}  # route: images caught between its first state and its last
        for route in routes:
            mine = [s for r, _, s in results if r is route]
            caught[route.name] = sum(n for s in mine for sig, n in s["states"].items()
                                     if sig not in (route.start, route.end))
            log("%-28s %5d images (%d before exit, %d in the middle), %6d files checked, "
                "%d with a fault; %d reruns, %d failed, %d with the known fault" %
                (route.name + ":", sum(s["images"] for s in mine),
                 sum(s["images"] - s["after exit"] for s in mine), caught[route.name],
                 sum(s["files"] for s in mine), sum(s["bad images"] for s in mine),
                 sum(s["reruns"] for s in mine), sum(s["rerun faults"] for s in mine),
                 sum(s["known"] for s in mine)))
        missed = [r.name for r in routes if not caught[r.name]]
        if missed:
            log("FAULT: no image caught %s in the middle; clone more often (--interval)" %
                ", ".join(missed))
        product = [s for r, _, s in results if not r.control]
        control = [s for r, _, s in results if r.control]
        weak = [k for r, k, s in results if r.control and s["bad images"] == 0]
        if weak:
            log("FAULT: the control lost nothing (%s): these images cannot show a power loss" %
                ", ".join(weak))
        log("product: %d images, %d files checked, %d with a fault; %d reruns, %d failed, "
            "%d with the known fault" %
            (sum(s["images"] for s in product), sum(s["files"] for s in product),
             sum(s["bad images"] for s in product), sum(s["reruns"] for s in product),
             sum(s["rerun faults"] for s in product), sum(s["known"] for s in product)))
        log("control: %d images, %d with a fault" %
            (sum(s["images"] for s in control), sum(s["bad images"] for s in control)))
        return 1 if self.failures or weak or missed else 0


def tail(text, lines=3):
    return " | ".join(text.strip().splitlines()[-lines:])


def preflight():
    for tool in ("mount", "umount", "mkfs.ext4", "mkfs.xfs", "unshare", "prlimit", "openssl"):
        if shutil.which(tool) is None:
            raise Skip("%s is not installed%s" % (
                tool, " (Debian package xfsprogs)" if tool == "mkfs.xfs" else ""))
    try:
        os.close(os.open("/dev/loop-control", os.O_RDWR | os.O_CLOEXEC))
    except FileNotFoundError:
        raise Skip("no loop devices here (/dev/loop-control is missing)")
    except PermissionError:
        raise Skip("loop devices and mounts need root")
    for fs in ("ext4", "xfs"):
        if fs not in open("/proc/filesystems").read().split():
            subprocess.run(["modprobe", fs], capture_output=True)
            if fs not in open("/proc/filesystems").read().split():
                raise Skip("the kernel has no %s" % fs)
    if os.environ.get(IN_NAMESPACE) is None:
        r = subprocess.run(["unshare", "-m", "--propagation", "private", "true"],
                           capture_output=True)
        if r.returncode != 0:
            raise Skip("no private mount namespace can be made here: %s" %
                       r.stderr.decode().strip())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("container_tool")
    parser.add_argument("--interval", type=float, default=0.004,
                        help="seconds between clones")
    parser.add_argument("--rounds", type=int, default=2,
                        help="runs of each route and file system, each from the start")
    parser.add_argument("--checkers", type=int, default=2,
                        help="images mounted and checked at once")
    parser.add_argument("--only", help="run only the routes whose name begins so")
    args = parser.parse_args()
    try:
        preflight()
    except Skip as e:
        print("SKIPPED: %s" % e)
        return SKIP
    if os.environ.get(IN_NAMESPACE) is None:
        # A private mount namespace: whatever ends this test, its mounts end with it, and the
        # loop devices with them. The folder is this process's, removed even after a kill.
        top = tempfile.mkdtemp(prefix="nyx-crash-images-")
        env = dict(os.environ, **{IN_NAMESPACE: top})
        try:
            inner = subprocess.Popen(["unshare", "-m", "--propagation", "private",
                                      sys.executable, os.path.abspath(__file__)] + sys.argv[1:],
                                     env=env)
            for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                signal.signal(signum, lambda signum, frame: inner.send_signal(signum))
            return inner.wait()
        finally:
            shutil.rmtree(top, ignore_errors=True)
    top = os.environ[IN_NAMESPACE]
    test = None

    def stop(signum, frame):
        raise KeyboardInterrupt("signal %d" % signum)

    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, stop)
    try:
        test = Test(args, top)
        return test.main()
    except Skip as e:
        print("SKIPPED: %s" % e)
        return SKIP
    finally:
        if test is not None:
            if test.child is not None:
                try:
                    os.killpg(test.child.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            test.mounts.undo_all()


if __name__ == "__main__":
    sys.exit(main())
