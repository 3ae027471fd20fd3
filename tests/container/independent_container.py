#!/usr/bin/env python3
"""An independent reader and writer of the container format, for cross-checking.

Uses only Python's hashlib (SHA-256, SHA-1, PBKDF2-HMAC-SHA-256) and the openssl command (AES),
so it shares no code with the program under test.

  decrypt IN OUT PASSWORD_HEX [--hidden-name]   writes the plaintext; with --hidden-name the
                                                restored name's bytes are printed as hex
  encrypt IN OUT PASSWORD_HEX [--hide-name NAME_HEX] [--salt SALT_HEX]
"""
import hashlib
import os
import subprocess
import sys


def openssl(mode, key, data, iv=None):
    if not data:
        return b""
    cmd = ["openssl", "enc", "-" + mode, "-nopad", "-K", key.hex()]
    if iv is not None:
        cmd += ["-iv", iv.hex()]
    return subprocess.run(cmd, input=data, capture_output=True, check=True).stdout


def aes_block(key, block):
    return openssl("aes-256-ecb", key, block)


def cbc_with_tail(key, data, encrypt):
    """CBC without padding; a partial last block is XORed with AES(key, last ciphertext block)."""
    iv = aes_block(key, bytes(16))
    full = len(data) // 16 * 16
    mode = "aes-256-cbc"
    body = openssl(mode, key, data[:full], iv) if encrypt else \
        subprocess.run(["openssl", "enc", "-d", "-" + mode, "-nopad", "-K", key.hex(), "-iv", iv.hex()],
                       input=data[:full], capture_output=True, check=True).stdout if full else b""
    if full == len(data):
        return body
    chain = (body if encrypt else data)[full - 16:full] if full else iv
    pad = aes_block(key, chain)
    return body + bytes(a ^ b for a, b in zip(data[full:], pad))


def container_key(password, salt):
    salt_text = salt.hex().upper().encode("ascii")
    derived = hashlib.pbkdf2_hmac("sha256", password, salt_text, 1000, 32)
    return hashlib.sha256(derived).digest()


def name_key(password, name_salt):
    utf16 = password.decode("utf-8").encode("utf-16-le")
    key_text = hashlib.sha1(utf16).hexdigest().encode("ascii") + name_salt
    return hashlib.sha256(key_text).digest()


def random_salt(n):
    out = b""
    while len(out) < n:
        out += bytes(b for b in os.urandom(n) if b != 0xFF)
    return out[:n]


def main():
    command, src, dst, password_hex = sys.argv[1:5]
    password = bytes.fromhex(password_hex)
    options = sys.argv[5:]
    data = open(src, "rb").read()
    if command == "decrypt":
        if "--hidden-name" in options:
            n = data[-1]
            block = data[-1 - n:-1]
            name_salt, name_ct = block[-12:], block[:-12]
            print(cbc_with_tail(name_key(password, name_salt), name_ct, False).hex())
            data = data[:-1 - n]
        salt, ciphertext = data[-128:], data[:-128]
        open(dst, "wb").write(cbc_with_tail(container_key(password, salt), ciphertext, False))
    elif command == "encrypt":
        salt = random_salt(128)
        if "--salt" in options:
            salt = bytes.fromhex(options[options.index("--salt") + 1])
        out = cbc_with_tail(container_key(password, salt), data, True) + salt
        if "--hide-name" in options:
            name = bytes.fromhex(options[options.index("--hide-name") + 1])
            name_salt = random_salt(12)
            block = cbc_with_tail(name_key(password, name_salt), name, True) + name_salt
            out += block + bytes([len(block)])
        open(dst, "wb").write(out)
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
