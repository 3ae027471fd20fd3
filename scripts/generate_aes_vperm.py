#!/usr/bin/env python3
"""Generates the nibble tables of the vector-permute AES (src/cipher/aes_vperm_tables.h).

The method is M. Hamburg's ("Accelerating AES with Vector Permute Instructions", CHES 2009):
every table has sixteen entries and is read with a byte shuffle (SSSE3 PSHUFB, NEON TBL), so
the index is a register, never an address. Everything here follows from FIPS 197 alone.

AES's field GF(2^8) = GF(2)[x]/(x^8 + x^4 + x^3 + x + 1) is written over GF(16) =
GF(2)[x]/(x^4 + x + 1) as GF(16)[t]/(t^2 + t + lambda), with psi a root of t^2 + t + lambda:
a byte of the state then holds the element i + k psi with i its high nibble and k its low one.
With theta = psi + 1 the other root, the same element is i theta + j psi (j = i + k) in the
normal basis, whose norm is N = lambda k^2 + i j. For a = 1/lambda,

    io = j + 1/(1/i + a/k),   jo = i + 1/(1/j + a/k)

equal N/(lambda k + i) and N/(lambda k + j), so that 1/io + 1/jo = k/N, and the inverse
(j/N) theta + (i/N) psi is F(io) + G(jo) with F(v) = lambda/v + psi/v and
G(v) = (1 + lambda)/v + psi/v: sums of functions of one nibble each, so two shuffles and an XOR
give the inverse, and any GF(2)-linear map of it (the affine map, a MixColumns multiple, a change
of basis) comes from the same two shuffles with other tables. Division by zero is "infinity",
the table value 0x80: a shuffle returns 0 for such an index on both instruction sets (x86 looks
at bit 7, ARM at any index above 15), and two infinities XOR to a finite 0. The script checks
every byte of the S-box, the inverse S-box and each output table against FIPS 197 arithmetic
before printing.

  python3 scripts/generate_aes_vperm.py | clang-format --assume-filename=tables.h \
      > src/cipher/aes_vperm_tables.h
"""

INF = 0x80


def gf256_mul(a, b):
    r = 0
    while b:
        if b & 1:
            r ^= a
        a <<= 1
        if a & 0x100:
            a ^= 0x11B
        b >>= 1
    return r


def gf256_inv(a):
    r = 1
    for _ in range(254):
        r = gf256_mul(r, a)
    return r if a else 0


def affine_linear(b):
    s = 0
    for i in range(8):
        bit = (b >> i) ^ (b >> ((i + 4) % 8)) ^ (b >> ((i + 5) % 8)) ^ (b >> ((i + 6) % 8)) ^ (
            b >> ((i + 7) % 8))
        s |= (bit & 1) << i
    return s


SBOX = [affine_linear(gf256_inv(x)) ^ 0x63 for x in range(256)]
assert SBOX[0x00] == 0x63 and SBOX[0x01] == 0x7C and SBOX[0x53] == 0xED and SBOX[0xFF] == 0x16
INV_SBOX = [0] * 256
for x in range(256):
    INV_SBOX[SBOX[x]] = x
AFFINE_INV = [0] * 256  # the linear part's inverse
for x in range(256):
    AFFINE_INV[affine_linear(x)] = x


def g16_mul(a, b):
    r = 0
    for i in range(4):
        if (b >> i) & 1:
            r ^= a << i
    for k in (6, 5, 4):
        if (r >> k) & 1:
            r ^= 0b10011 << (k - 4)
    return r


def g16_inv(a):
    return next((b for b in range(1, 16) if g16_mul(a, b) == 1), 0)


def g16_div(a, b):  # a / b, infinity for b == 0
    return INF if b == 0 else g16_mul(a, g16_inv(b))


# lambda: the first that makes t^2 + t + lambda irreducible over GF(16).
LAMBDA = next(l for l in range(1, 16) if all(g16_mul(t, t) ^ t != l for t in range(16)))
A = g16_inv(LAMBDA)

# The embedding of GF(16) into AES's field: beta, a root of x^4 + x + 1 there; then psi.
def g256_pow(a, n):
    r = 1
    for _ in range(n):
        r = gf256_mul(r, a)
    return r


BETA = next(b for b in range(2, 256) if g256_pow(b, 4) ^ b ^ 1 == 0)


def embed(n):
    r = 0
    for i in range(4):
        if (n >> i) & 1:
            r ^= g256_pow(BETA, i)
    return r


assert all(embed(g16_mul(a, b)) == gf256_mul(embed(a), embed(b)) for a in range(16) for b in range(16))
PSI = next(p for p in range(256) if gf256_mul(p, p) ^ p ^ embed(LAMBDA) == 0)


def to_aes(t):  # tower byte (i << 4 | k) to AES's byte
    return embed(t >> 4) ^ gf256_mul(embed(t & 15), PSI)


TO_TOWER = [0] * 256
for t in range(256):
    TO_TOWER[to_aes(t)] = t
assert sorted(TO_TOWER) == list(range(256))
for a in range(256):  # to_aes is linear, so the tower is the same field in another basis
    assert to_aes(a ^ 0x5A) == to_aes(a) ^ to_aes(0x5A)

# The one-nibble tables of the inversion.
INV_TABLE = [g16_div(1, v) for v in range(16)]
INVA_TABLE = [g16_div(A, v) for v in range(16)]


def shuffle(table, index):  # one byte of a shuffle, as both instruction sets compute it
    return 0 if index & 0x80 else table[index & 15]


def inversion_nibbles(t):
    """The two output nibbles of the tower byte t's inversion, as the shuffles compute them."""
    i, k = t >> 4, t & 15
    j = i ^ k
    ak = shuffle(INVA_TABLE, k)
    iak = shuffle(INV_TABLE, i) ^ ak
    jak = shuffle(INV_TABLE, j) ^ ak
    io = shuffle(INV_TABLE, iak) ^ j
    jo = shuffle(INV_TABLE, jak) ^ i
    assert (io < 16 or io & 0xF0 == 0x80) and (jo < 16 or jo & 0xF0 == 0x80)
    return io, jo


def tower(i, k):
    return (i << 4) | k


def f_part(v):  # lambda/v + psi/v, as a tower byte (0 for an infinite v)
    if v & 0x80 or v == 0:
        return 0
    inv = g16_inv(v)
    return tower(g16_mul(LAMBDA, inv), inv)


def g_part(v):  # (1 + lambda)/v + psi/v
    if v & 0x80 or v == 0:
        return 0
    inv = g16_inv(v)
    return tower(g16_mul(LAMBDA ^ 1, inv), inv)


for t in range(256):
    io, jo = inversion_nibbles(t)
    assert to_aes(f_part(io) ^ g_part(jo)) == gf256_inv(to_aes(t)), t


def output_pair(linear):
    """Tables lo, hi with linear(inverse) = lo[io] ^ hi[jo]; linear maps AES's field to bytes."""
    lo = [linear(to_aes(f_part(v))) for v in range(16)]
    hi = [linear(to_aes(g_part(v))) for v in range(16)]
    for t in range(256):
        io, jo = inversion_nibbles(t)
        assert shuffle(lo, io) ^ shuffle(hi, jo) == linear(gf256_inv(to_aes(t)))
    return lo, hi


def input_pair(linear):
    """Tables lo, hi with linear(x) = lo[x & 15] ^ hi[x >> 4]."""
    lo = [linear(v) for v in range(16)]
    hi = [linear(v << 4) for v in range(16)]
    for x in range(256):
        assert lo[x & 15] ^ hi[x >> 4] == linear(x)
    return lo, hi


def times(c):
    return lambda x: gf256_mul(c, x)


TOWER = lambda x: TO_TOWER[x]
# The decryption state: the tower form of the inverse affine map's linear part.
DEC_STATE = lambda x: TO_TOWER[AFFINE_INV[x]]

tables = []  # (name, comment, 16 values)


def add(name, comment, values):
    tables.append((name, comment, values))


def add_pair(name, comment, pair):
    add(name + "Lo", comment, pair[0])
    add(name + "Hi", None, pair[1])


add("kInv", "1/v in GF(16); 1/0 is infinity (0x80).", INV_TABLE)
add("kInvA", "a/v, a = 1/lambda.", INVA_TABLE)
add_pair("kToTower", "AES's basis to the tower's: the encryption state and the round keys.",
         input_pair(TOWER))
add_pair("kToDecState", "AES's basis to the decryption state's: the tower form of the inverse "
         "affine map's linear part.", input_pair(DEC_STATE))
add_pair("kSbox", "The S-box without its constant 0x63, in the tower's basis.",
         output_pair(lambda z: TO_TOWER[affine_linear(z)]))
add_pair("kSbox2", "Twice the S-box without its constant, in the tower's basis.",
         output_pair(lambda z: TO_TOWER[gf256_mul(2, affine_linear(z))]))
add_pair("kSboxOut", "The S-box without its constant, in AES's basis (the last round, the key "
         "schedule).", output_pair(affine_linear))
for c, name in ((9, "9"), (11, "11"), (13, "13"), (14, "14")):
    add_pair("kInvSbox" + name, f"{c} times the inverse, in the decryption state's basis.",
             output_pair(lambda z, c=c: DEC_STATE(gf256_mul(c, z))))
add_pair("kInvSboxOut", "The inverse, in AES's basis (the last round).", output_pair(lambda z: z))
for c in (9, 11, 13, 14):
    add_pair(f"kTimes{c}", f"{c} times a byte, in AES's basis (InvMixColumns of the round keys).",
             input_pair(times(c)))

# Byte moves: out[n] = in[index[n]], byte n being row n % 4 of column n / 4.
SHIFT_ROWS = [4 * ((n // 4 + n % 4) % 4) + n % 4 for n in range(16)]
INV_SHIFT_ROWS = [4 * ((n // 4 - n % 4) % 4) + n % 4 for n in range(16)]
ROWS_UP1 = [4 * (n // 4) + (n + 1) % 4 for n in range(16)]
add("kShiftRows", "ShiftRows: row r moves left by r columns.", SHIFT_ROWS)
# MixColumns followed by the next round's ShiftRows, so the shuffle is off the chain's path:
# x_r up by k rows, then ShiftRows, as one move each.
def compose(first, then):  # then(first(x)): out[n] = x[first[then[n]]]
    return [first[then[n]] for n in range(16)]


for k, name in ((1, "kRowsUp1ShiftRows"), (2, "kRowsUp2ShiftRows"), (3, "kRowsUp3ShiftRows")):
    up = [4 * (n // 4) + (n + k) % 4 for n in range(16)]
    add(name, f"Up by {k} row{'s' if k > 1 else ''} within the column, then ShiftRows.",
        compose(up, SHIFT_ROWS))
add("kInvShiftRows", "InvShiftRows.", INV_SHIFT_ROWS)
add("kRowsUp1", "Each row takes the value of the row below it, within its column.", ROWS_UP1)
# The key schedule: word 3 broadcast, rotated (RotWord) or not; words moved up by one or two.
add("kRotWord3", "RotWord of word 3, in all four words.", [12 + (n + 1) % 4 for n in range(16)])
add("kWord3", "Word 3 in all four words.", [12 + n % 4 for n in range(16)])
add("kWordsUp1", "Words 0-2 moved to 1-3, word 0 zero.", [INF] * 4 + list(range(12)))
add("kWordsUp2", "Words 0-1 moved to 2-3, words 0-1 zero.", [INF] * 8 + list(range(8)))


# A model of a whole encryption and decryption through these tables, checked against FIPS 197
# Appendix C.3 (AES-256): the tables and the way the C++ code combines them.
def lookup(name):
    return next(v for n, _, v in tables if n == name)


def vec_shuffle(table, idx):
    return [shuffle(table, i) for i in idx]


def vec_xor(*vs):
    out = [0] * 16
    for v in vs:
        out = [a ^ b for a, b in zip(out, v)]
    return out


def apply_pair(name, v):
    lo, hi = lookup(name + "Lo"), lookup(name + "Hi")
    return [lo[x & 15] ^ hi[x >> 4] for x in v]


def invert(v, out_name):
    lo, hi = lookup(out_name + "Lo"), lookup(out_name + "Hi")
    r = []
    for t in v:
        io, jo = inversion_nibbles(t)
        r.append(shuffle(lo, io) ^ shuffle(hi, jo))
    return r


def expand_256(key):
    w = [key[4 * i:4 * i + 4] for i in range(8)]
    rcon = 1
    for i in range(8, 60):
        t = list(w[i - 1])
        if i % 8 == 0:
            t = [SBOX[b] for b in t[1:] + t[:1]]
            t[0] ^= rcon
            rcon = gf256_mul(rcon, 2)
        elif i % 8 == 4:
            t = [SBOX[b] for b in t]
        w.append([a ^ b for a, b in zip(w[i - 8], t)])
    return [sum(w[4 * r:4 * r + 4], []) for r in range(15)]


def inv_mix(v):
    e, b, d, n = (apply_pair(f"kTimes{c}", v) for c in (14, 11, 13, 9))
    up = lookup("kRowsUp1")
    return vec_xor(e, vec_shuffle(vec_xor(b, vec_shuffle(vec_xor(d, vec_shuffle(n, up)), up)), up))


def model():
    key = list(range(32))
    plain = [0x11 * n for n in range(16)]
    expected = bytes.fromhex("8ea2b7ca516745bfeafc49904b496089")
    enc = expand_256(key)
    c63 = [0x63] * 16
    # The state is carried with ShiftRows already applied: MixColumns' moves include it.
    sr = lookup("kShiftRows")
    s = vec_shuffle(vec_xor(apply_pair("kToTower", plain), apply_pair("kToTower", enc[0])), sr)
    for r in range(1, 14):
        a, b = invert(s, "kSbox"), invert(s, "kSbox2")
        key_r = vec_shuffle(apply_pair("kToTower", vec_xor(enc[r], c63)), sr)
        s = vec_xor(vec_shuffle(b, sr), vec_shuffle(vec_xor(a, b), lookup("kRowsUp1ShiftRows")),
                    vec_shuffle(a, lookup("kRowsUp2ShiftRows")),
                    vec_shuffle(a, lookup("kRowsUp3ShiftRows")), key_r)
    out = vec_xor(invert(s, "kSboxOut"), enc[14], c63)
    assert bytes(out) == expected, bytes(out).hex()
    dec = [enc[0]] + [inv_mix(enc[r]) for r in range(1, 14)] + [enc[14]]
    s = vec_xor(apply_pair("kToDecState", out), apply_pair("kToDecState", dec[14]),
                [TO_TOWER[5]] * 16)
    for r in range(13, 0, -1):
        x = vec_shuffle(s, lookup("kInvShiftRows"))
        e, b, d, n = (invert(x, f"kInvSbox{c}") for c in (14, 11, 13, 9))
        up = lookup("kRowsUp1")
        mixed = vec_xor(e, vec_shuffle(vec_xor(b, vec_shuffle(vec_xor(d, vec_shuffle(n, up)), up)), up))
        key_r = vec_xor(apply_pair("kToDecState", dec[r]), [TO_TOWER[5]] * 16)
        s = vec_xor(mixed, key_r)
    x = vec_shuffle(s, lookup("kInvShiftRows"))
    back = vec_xor(invert(x, "kInvSboxOut"), dec[0])
    assert back == plain, bytes(back).hex()
    # InvSubBytes' constant: the inverse affine map's linear part takes 0x63 to 0x05.
    assert AFFINE_INV[0x63] == 0x05


model()
CONSTANTS = [("kTower63", "0x63 (the S-box's constant) in the tower's basis.", TO_TOWER[0x63]),
             ("kTower05", "0x05 (the inverse S-box's constant before the inverse) in the tower's "
              "basis.", TO_TOWER[0x05])]

print("// Generated by scripts/generate_aes_vperm.py from FIPS 197 arithmetic; do not edit.")
print(f"// GF(16) = GF(2)[x]/(x^4 + x + 1), lambda = 0x{LAMBDA:X}, a = 1/lambda = 0x{A:X};")
print(f"// x = 0x{BETA:02X} and psi = 0x{PSI:02X} in AES's field.")
print("#pragma once")
print()
print("#include <cstdint>")
print()
print("namespace nyx::aes::vperm {")
print()
for name, comment, values in tables:
    if comment:
        print(f"// {comment}")
    body = ", ".join(f"0x{v:02X}" for v in values)
    print(f"alignas(16) inline constexpr std::uint8_t {name}[16] = {{{body}}};")
for name, comment, value in CONSTANTS:
    print(f"// {comment}")
    print(f"inline constexpr std::uint8_t {name} = 0x{value:02X};")
print()
print("}  // namespace nyx::aes::vperm")
