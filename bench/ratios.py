#!/usr/bin/env python3
"""Runs the crypto benchmark several times and prints ours/OpenSSL throughput ratios (medians).
With --portable both sides run without the processor's AES and SHA instructions: ours through
its test switch, OpenSSL through OPENSSL_ia32cap (AES-NI, PCLMULQDQ, SHA, VAES, VPCLMULQDQ and
AVX-512 masked off; OpenSSL then uses its SSSE3 vector-permute AES).

  python3 bench/ratios.py [build/bench/crypto_bench] [--portable]
"""
import json
import os
import subprocess
import sys

binary = next((a for a in sys.argv[1:] if not a.startswith("--")), "build/bench/crypto_bench")
args = [binary, "--benchmark_repetitions=7", "--benchmark_report_aggregates_only=true",
        "--benchmark_format=json", "--benchmark_min_time=0.2"]
env = dict(os.environ)
if "--portable" in sys.argv:
    args.append("--portable")
    # First word: CPUID.1 ECX bits 57 (AES-NI) and 33 (PCLMULQDQ). Second word: CPUID.7 EBX
    # bits 29 (SHA) and 16 (AVX-512F), ECX bits 9 (VAES) and 10 (VPCLMULQDQ).
    env["OPENSSL_ia32cap"] = "~0x200000200000000:~0x60020010000"
    print("portable: ours without AES-NI, VAES and SHA-NI; OpenSSL with OPENSSL_ia32cap="
          + env["OPENSSL_ia32cap"])
report = json.loads(subprocess.run(args, capture_output=True, text=True, check=True,
                                   env=env).stdout)
medians = {b["run_name"]: b["real_time"] for b in report["benchmarks"] if b.get("aggregate_name") == "median"}

pairs = [
    ("AES-256-CBC encrypt 16 KiB", "Ours_Aes/cbc_encrypt/16384", "Ossl_Aes/cbc_encrypt/16384"),
    ("AES-256-CBC encrypt 16 MiB", "Ours_Aes/cbc_encrypt/16777216", "Ossl_Aes/cbc_encrypt/16777216"),
    ("AES-256-CBC decrypt 16 KiB", "Ours_Aes/cbc_decrypt/16384", "Ossl_Aes/cbc_decrypt/16384"),
    ("AES-256-CBC decrypt 16 MiB", "Ours_Aes/cbc_decrypt/16777216", "Ossl_Aes/cbc_decrypt/16777216"),
    ("AES-256-CFB decrypt 16 KiB", "Ours_Aes/cfb_decrypt/16384", "Ossl_Aes/cfb_decrypt/16384"),
    ("AES-256-CTR 16 KiB", "Ours_Aes/ctr/16384", "Ossl_Aes/ctr/16384"),
    ("SHA-256 hash component 16 KiB", "Ours_HashComponent<nyx::TNX_sha256>/16384", "Ossl_Digest/sha256/16384"),
    ("SHA-256 hash library 16 KiB", "Ours_HashLibrarySha256/16384", "Ossl_Digest/sha256/16384"),
    ("SHA-1 hash component 16 KiB", "Ours_HashComponent<nyx::TNX_sha1>/16384", "Ossl_Digest/sha1/16384"),
    ("PBKDF2-HMAC-SHA-256, 1000 iterations", "Ours_Pbkdf2", "Ossl_Pbkdf2"),
]
print(f"{'measure':40} {'ours/OpenSSL throughput':>24}")
for label, ours, theirs in pairs:
    if ours in medians and theirs in medians:
        print(f"{label:40} {medians[theirs] / medians[ours]:>23.2f}x")
for name in ("Ours_ContainerKeySetup",):
    if name in medians:
        print(f"{'container key set-up (ms, ours)':40} {medians[name] / 1e6:>23.3f}")
