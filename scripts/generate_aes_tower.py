#!/usr/bin/env python3
"""Generates the changes of basis of the constant-time AES S-box (src/cipher/aes_portable.cpp).

The inverse in AES's field GF(2^8) = GF(2)[x]/(x^8 + x^4 + x^3 + x + 1) is computed in the tower
field GF((2^4)^2): GF(16) = GF(2)[x]/(x^4 + x + 1) and GF(16)[y]/(y^2 + y + lambda). This script
finds lambda and a root beta of AES's polynomial in the tower (the lightest change of basis),
builds the four XOR networks (into the tower; back with the affine map; the inverse affine map
into the tower; back), shares common pairs between their rows (Paar's greedy method), and checks
a model of the whole bitsliced S-box and its inverse against FIPS 197 for all 256 inputs before
printing the C++ functions.

  python3 scripts/generate_aes_tower.py > generated.inc
"""
import sys

def gf256_mul(a, b):
    r = 0
    while b:
        if b & 1: r ^= a
        a <<= 1
        if a & 0x100: a ^= 0x11B
        b >>= 1
    return r
def gf256_inv(a):
    if a == 0: return 0
    r = 1
    for _ in range(254): r = gf256_mul(r, a)
    return r
def affine(b):
    s = 0
    for i in range(8):
        bit = ((b >> i) ^ (b >> ((i+4)%8)) ^ (b >> ((i+5)%8)) ^ (b >> ((i+6)%8)) ^ (b >> ((i+7)%8)) ^ (0x63 >> i)) & 1
        s |= bit << i
    return s
SBOX = [affine(gf256_inv(x)) for x in range(256)]
assert SBOX[0] == 0x63 and SBOX[1] == 0x7C and SBOX[0x53] == 0xED
INV = [0]*256
for x in range(256): INV[SBOX[x]] = x

def g16_mul(a, b):
    r = 0
    for i in range(4):
        if (b >> i) & 1: r ^= a << i
    for k in (6, 5, 4):
        if (r >> k) & 1: r ^= (0b10011 << (k - 4))
    return r
def g16_inv(a):
    for b in range(16):
        if g16_mul(a, b) == 1: return b
    return 0
# choose lambda: y^2 + y + lam irreducible over GF(16)
lams = [l for l in range(1,16) if all(g16_mul(t,t) ^ t != l for t in range(16))]
def t_mul(a, b, lam):
    a1, a0 = a >> 4, a & 15
    b1, b0 = b >> 4, b & 15
    hi = g16_mul(a1,b1) ^ g16_mul(a1,b0) ^ g16_mul(a0,b1)
    lo = g16_mul(g16_mul(a1,b1), lam) ^ g16_mul(a0,b0)
    return (hi << 4) | lo
def t_inv(a, lam):
    a1, a0 = a >> 4, a & 15
    d = g16_mul(g16_mul(a1,a1), lam) ^ g16_mul(a1,a0) ^ g16_mul(a0,a0)
    di = g16_inv(d)
    return (g16_mul(a1, di) << 4) | g16_mul(a0 ^ a1, di)
best = None
for lam in lams:
    for a in range(1,256):
        assert t_mul(a, t_inv(a, lam), lam) == 1
    # roots of the AES polynomial in the tower field
    for beta in range(2, 256):
        p = [1]
        for _ in range(8): p.append(t_mul(p[-1], beta, lam))
        # x^8 + x^4 + x^3 + x + 1
        if p[8] ^ p[4] ^ p[3] ^ p[1] ^ p[0] == 0:
            # matrix T: columns beta^i
            cols = p[:8]
            # check rank 8
            def rank(vs):
                vs = list(vs); r = 0
                for bit in range(8):
                    piv = next((i for i in range(r, len(vs)) if (vs[i] >> bit) & 1), None)
                    if piv is None: continue
                    vs[r], vs[piv] = vs[piv], vs[r]
                    for i in range(len(vs)):
                        if i != r and (vs[i] >> bit) & 1: vs[i] ^= vs[r]
                    r += 1
                return r
            if rank(cols) < 8: continue
            weight = sum(bin(c).count("1") for c in cols)
            if best is None or weight < best[0]:
                best = (weight, lam, beta, cols)
assert best[1] == 10, "the tower is GF(16)[y]/(y^2 + y + 10) in the C++ code"
weight, lam, beta, cols = best
def T(x):  # AES basis -> tower
    r = 0
    for i in range(8):
        if (x >> i) & 1: r ^= cols[i]
    return r
Tinv = [0]*256
for x in range(256): Tinv[T(x)] = x
for x in range(256):
    assert Tinv[t_inv(T(x), lam)] == gf256_inv(x)


def matvec_rows(M):  # M: list of 8 column ints (column i = image of basis bit i) -> rows: for each output bit k, list of input i
    return [[i for i in range(len(M)) if (M[i] >> k) & 1] for k in range(8)]
def linear_cols(f, nbits_in=8):
    return [f(1 << i) for i in range(nbits_in)]
def A(b):  # affine linear part
    s = 0
    for i in range(8):
        bit = ((b >> i) ^ (b >> ((i+4)%8)) ^ (b >> ((i+5)%8)) ^ (b >> ((i+6)%8)) ^ (b >> ((i+7)%8))) & 1
        s |= bit << i
    return s
Ainv = [0]*256
for x in range(256): Ainv[A(x)] = x
def T(x):
    r = 0
    for i in range(8):
        if (x >> i) & 1: r ^= cols[i]
    return r
Tinv = [0]*256
for x in range(256): Tinv[T(x)] = x

# Paar's greedy common-subexpression elimination for a GF(2) linear map; rows are sets of inputs.
def paar(rows, inputs, prefix):
    rows = [set(r) for r in rows]
    ops = []  # (name, a, b)
    n = 0
    while True:
        counts = {}
        for r in rows:
            rl = sorted(r)
            for i in range(len(rl)):
                for j in range(i+1, len(rl)):
                    counts[(rl[i], rl[j])] = counts.get((rl[i], rl[j]), 0) + 1
        if not counts: break
        pair, c = max(counts.items(), key=lambda kv: (kv[1], -len(kv[0][0])))
        if c < 2: break
        name = f"{prefix}{n}"; n += 1
        ops.append((name, pair[0], pair[1]))
        for r in rows:
            if pair[0] in r and pair[1] in r:
                r.discard(pair[0]); r.discard(pair[1]); r.add(name)
    return ops, [sorted(r) for r in rows]

def emit_linear(fname, f, const, inp, out, comment):
    M = linear_cols(f)
    rows = matvec_rows(M)
    rows_named = [[f"{inp}[{i}]" for i in r] for r in rows]
    ops, final = paar(rows_named, None, "t")
    lines = [f"// {comment}", f"inline void {fname}(const Planes& {inp}, Planes& {out}) {{"]
    for name, a, b in ops:
        lines.append(f"    const std::uint64_t {name} = {a} ^ {b};")
    count = len(ops)
    for k in range(8):
        expr = " ^ ".join(final[k]) if final[k] else "0"
        count += max(0, len(final[k]) - 1)
        if (const >> k) & 1:
            expr = f"~({expr})"; count += 1
        lines.append(f"    {out}[{k}] = {expr};")
    lines.append("}")
    return lines, count, (ops, final)

def run_linear(ops_final, const, planes):
    ops, final = ops_final
    env = {f"x[{i}]": planes[i] for i in range(8)}
    env.update({f"s[{i}]": planes[i] for i in range(8)}); env.update({f"v[{i}]": planes[i] for i in range(8)})
    for name, a, b in ops: env[name] = env[a] ^ env[b]
    out = []
    MASK = (1 << 256) - 1
    for k in range(8):
        val = 0
        for t in final[k]: val ^= env[t]
        if (const >> k) & 1: val ^= MASK
        out.append(val)
    return out

# lambda * v^2 over GF(16) as a 4x4 map
sqscale_cols = [g16_mul(g16_mul(1 << i, 1 << i), lam) for i in range(4)]
sqscale_rows = [[i for i in range(4) if (sqscale_cols[i] >> k) & 1] for k in range(4)]

fwd_in, n1, fwd_in_of = emit_linear("ToTower", T, 0, "x", "t", "Into the tower field GF((2^4)^2): a0 in planes 0-3, a1 in planes 4-7.")
fwd_out, n2, fwd_out_of = emit_linear("FromTowerAffine", lambda v: A(Tinv[v]), 0x63, "v", "s", "Back to AES's basis and through the affine map (plus 0x63).")
inv_in, n3, inv_in_of = emit_linear("ToTowerInverseAffine", lambda s: T(Ainv[s]), T(Ainv[0x63]), "s", "t", "Through the inverse affine map (0x63 removed) into the tower field.")
inv_out, n4, inv_out_of = emit_linear("FromTower", lambda v: Tinv[v], 0, "v", "x", "Back from the tower field to AES's basis.")
assert sqscale_rows == [[2, 3], [0, 1], [1, 2], [0, 1, 2]], "SquareTimes10 no longer matches"

# Python model of the bitsliced tower inversion, on 256-bit planes
MASK = (1 << 256) - 1
def mul16(a, b):
    c = [0]*7
    for i in range(4):
        for j in range(4): c[i+j] ^= a[i] & b[j]
    c[0] ^= c[4]; c[1] ^= c[4] ^ c[5]; c[2] ^= c[5] ^ c[6]; c[3] ^= c[6]
    return c[:4]
def sq16(a): return [a[0] ^ a[2], a[2], a[1] ^ a[3], a[3]]
def sqscale16(a):
    out = []
    for k in range(4):
        v = 0
        for i in sqscale_rows[k]: v ^= a[i]
        out.append(v)
    return out
def inv16(a):
    a2 = sq16(a); a3 = mul16(a2, a); a12 = sq16(sq16(a3)); return mul16(a12, a2)
def invert_tower(t):
    a0, a1 = t[0:4], t[4:8]
    p = mul16(a1, a0); q = sq16(a0); r = sqscale16(a1)
    dl = [p[i] ^ q[i] ^ r[i] for i in range(4)]
    di = inv16(dl)
    hi = mul16(a1, di)
    lo = mul16([a0[i] ^ a1[i] for i in range(4)], di)
    return lo + hi
planes = [sum(((v >> i) & 1) << v for v in range(256)) for i in range(8)]
def unplane(ps):
    return [sum(((ps[i] >> v) & 1) << i for i in range(8)) for v in range(256)]
t = run_linear(fwd_in_of, 0, planes)
v = invert_tower(t)
s = run_linear(fwd_out_of, 0x63, v)
assert unplane(s) == SBOX, "forward"
t = run_linear(inv_in_of, T(Ainv[0x63]), planes)
v = invert_tower(t)
x = run_linear(inv_out_of, 0, v)
assert unplane(x) == INV, "inverse"
print("// S-box and inverse checked for all 256 inputs", file=sys.stderr)
print("\n".join(fwd_in + [""] + fwd_out + [""] + inv_in + [""] + inv_out))
