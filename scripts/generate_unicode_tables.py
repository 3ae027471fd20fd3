#!/usr/bin/env python3
"""Writes src/text/unicode_tables.cpp: the Unicode properties the text plausibility check
needs, as sorted ranges of code points plus one bitmap.

  - a class for each code point, from its general category (UnicodeData.txt): unassigned,
    noncharacter, private use, surrogate, control, format, mark, separator, letter (letters and
    numbers), or symbol (punctuation and symbols);
  - its script (Scripts.txt);
  - the ideographs of the International Ideographs Core (the kIICore field of Unihan), the set
    of ideographs in everyday use across China, Hong Kong, Taiwan, Japan, Korea and Macao;
  - the 2,350 Hangul syllables of the Korean standard KS X 1001 (through Python's euc_kr codec),
    the syllables of everyday Korean; the other 8,822 are rare.

The data comes from Debian's unicode-data package (apt-get install unicode-data), so the output
names that package's Unicode version. Every code point that Python's own unicodedata module
knows must have the same general category in the files: a cross-check of the two sources.

Usage: generate_unicode_tables.py [UCD_DIR] [OUTPUT]
       (defaults: /usr/share/unicode and src/text/unicode_tables.cpp in this repository)
"""
import bz2
import pathlib
import re
import sys
import unicodedata

REPO = pathlib.Path(__file__).resolve().parent.parent
UCD = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode")
OUTPUT = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else
                      REPO / "src/text/unicode_tables.cpp")
MAX = 0x110000

# The classes, in the order of the CharClass enumeration in unicode_tables.h.
CLASSES = ["kUnassigned", "kNoncharacter", "kPrivateUse", "kSurrogate", "kControl", "kFormat",
           "kMark", "kSeparator", "kLetter", "kSymbol"]
CLASS_OF_CATEGORY = {"Cn": "kUnassigned", "Co": "kPrivateUse", "Cs": "kSurrogate",
                     "Cc": "kControl", "Cf": "kFormat", "Mn": "kMark", "Mc": "kMark",
                     "Me": "kMark", "Zs": "kSeparator", "Zl": "kSeparator",
                     "Zp": "kSeparator"}
# The scripts that the header names, in its order; every other script follows them, sorted.
FIRST_SCRIPTS = ["Unknown", "Common", "Inherited", "Latin", "Greek", "Cyrillic", "Han",
                 "Hiragana", "Katakana", "Bopomofo", "Hangul"]
# The ideographs of the core lie in these blocks (and their supplementary planes).
BITMAP_FIRST, BITMAP_LAST = 0x3400, 0x9FFF


def ranges_in(line):
    first, _, last = line.partition("..")
    return int(first, 16), int(last or first, 16)


def data_lines(path):
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            yield [field.strip() for field in line.split(";")]


def version_of(path):
    match = re.search(r"-(\d+\.\d+\.\d+)\.txt", path.read_text(encoding="utf-8")[:200])
    if not match:
        sys.exit(f"{path}: no version in its first line")
    return match.group(1)


def general_categories():
    category = ["Cn"] * MAX
    first = None
    for fields in data_lines(UCD / "UnicodeData.txt"):
        code = int(fields[0], 16)
        if fields[1].endswith(", First>"):
            first = code
            continue
        start = first if fields[1].endswith(", Last>") else code
        for c in range(start, code + 1):
            category[c] = fields[2]
        first = None
    return category


def scripts():
    script = ["Unknown"] * MAX
    for fields in data_lines(UCD / "Scripts.txt"):
        first, last = ranges_in(fields[0])
        for c in range(first, last + 1):
            script[c] = fields[1]
    return script


def core_ideographs():
    core = set()
    with bz2.open(UCD / "Unihan_IRGSources.txt.bz2", "rt", encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 3 and fields[1] == "kIICore":
                core.add(int(fields[0][2:], 16))
    # A compatibility ideograph (from Korean and Taiwanese character sets) or a radical (copied
    # out of PDF files in place of the ideograph it looks like) stands for its equivalent.
    for c in list(range(0x2E80, 0x2FE0)) + list(range(0xF900, 0xFB00)) + \
            list(range(0x2F800, 0x2FA20)):
        equivalent = unicodedata.normalize("NFKD", chr(c))
        if len(equivalent) == 1 and ord(equivalent) in core:
            core.add(c)
    return core


def common_syllables():
    syllables = set()
    for lead in range(0xB0, 0xC9):  # the rows of KS X 1001 that hold the Hangul syllables
        for trail in range(0xA1, 0xFF):
            try:
                syllables.add(ord(bytes([lead, trail]).decode("euc_kr")))
            except UnicodeDecodeError:
                pass
    if len(syllables) != 2350 or not all(0xAC00 <= c <= 0xD7A3 for c in syllables):
        sys.exit("the euc_kr codec does not give the 2,350 syllables of KS X 1001")
    return syllables


def bitmap_of(members, first, last):
    words = [0] * ((last - first + 1 + 63) // 64)
    for c in members:
        if first <= c <= last:
            words[(c - first) // 64] |= 1 << ((c - first) % 64)
    return words


def hex_words(words):
    return ["    " + " ".join(f"0x{w:016X}," for w in words[i:i + 4])
            for i in range(0, len(words), 4)]


def is_noncharacter(c):
    return 0xFDD0 <= c <= 0xFDEF or (c & 0xFFFE) == 0xFFFE


def cross_check(category):
    differing = [c for c in range(MAX)
                 if unicodedata.category(chr(c)) != "Cn"
                 and unicodedata.category(chr(c)) != category[c]]
    if differing:
        sys.exit("UnicodeData.txt and Python's unicodedata disagree at " +
                 ", ".join(f"U+{c:04X}" for c in differing[:10]))


def main():
    version = version_of(UCD / "Scripts.txt")
    if version_of(UCD / "Blocks.txt") != version:
        sys.exit("the files of the Unicode data are not all of one version")
    category = general_categories()
    cross_check(category)
    script = scripts()
    core = core_ideographs()
    syllables = common_syllables()

    names = FIRST_SCRIPTS + sorted(set(script) - set(FIRST_SCRIPTS))
    number = {name: i for i, name in enumerate(names)}
    if len(names) > 255:
        sys.exit("more scripts than a byte holds")

    def property_of(c):
        if is_noncharacter(c):
            cls = "kNoncharacter"
        elif category[c] in CLASS_OF_CATEGORY:
            cls = CLASS_OF_CATEGORY[category[c]]
        else:
            cls = "kLetter" if category[c][0] in "LN" else "kSymbol"
        return cls, script[c]

    ranges = []
    for c in range(MAX):
        prop = property_of(c)
        if ranges and ranges[-1][2] == prop and ranges[-1][1] == c - 1:
            ranges[-1][1] = c
        else:
            ranges.append([c, c, prop])

    bitmap = bitmap_of(core, BITMAP_FIRST, BITMAP_LAST)
    syllable_bits = bitmap_of(syllables, 0xAC00, 0xD7A3)
    others = sorted(c for c in core if not BITMAP_FIRST <= c <= BITMAP_LAST)
    # Decimal digits come in runs of ten, zero to nine; the first of each run.
    # Simple lower-case mappings (UnicodeData's field 13): upper, lower.
    lowers = sorted((int(f[0], 16), int(f[13], 16)) for f in data_lines(UCD / "UnicodeData.txt")
                    if f[13])
    digits = [c for c in range(MAX) if category[c] == "Nd"]
    zeros = [int(f[0], 16) for f in data_lines(UCD / "UnicodeData.txt") if f[2] == "Nd" and f[6] == "0"]
    if len(digits) != 10 * len(zeros) or any(category[z + 9] != "Nd" for z in zeros):
        sys.exit("decimal digits not in runs of ten")

    out = []
    out.append(f"""// clang-format off
// Generated by scripts/generate_unicode_tables.py from the Unicode Character Database
// {version} (Debian's unicode-data package: UnicodeData.txt, Scripts.txt and the kIICore
// field of Unihan_IRGSources.txt), cross-checked against the unicodedata module of Python
// {sys.version_info.major}.{sys.version_info.minor} (Unicode {unicodedata.unidata_version}). \
Do not edit by hand: run the script.
#include "text/unicode_tables.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace nyx::unicode {{

const char* const kUnicodeVersion = "{version}";

namespace {{

constexpr std::array<const char*, {len(names)}> kScriptNames = {{""")
    for i in range(0, len(names), 4):
        out.append("    " + " ".join(f'"{n}",' for n in names[i:i + 4]))
    out.append("};")
    for i, name in enumerate(FIRST_SCRIPTS):
        out.append(f'static_assert(std::string_view(kScriptNames[k{name}]) == "{name}");')
    out.append("")
    out.append(f"// {len(ranges)} ranges: first code point, class, script.")
    out.append(f"constexpr std::array<RangeStart, {len(ranges)}> kRanges = {{{{")
    for first, _, (cls, scr) in ranges:
        out.append(f"    {{0x{first:04X}, CharClass::{cls}, {number[scr]}}},  // {scr}")
    out.append("}};\n")
    out.append(f"// The core's ideographs from U+{BITMAP_FIRST:04X} to U+{BITMAP_LAST:04X}, "
               "one bit each.")
    out.append(f"constexpr std::array<std::uint64_t, {len(bitmap)}> kCoreBits = {{")
    out += hex_words(bitmap)
    out.append("};\n")
    out.append("// And the others: radicals, compatibility ideographs and the supplementary planes.")
    out.append(f"constexpr std::array<char32_t, {len(others)}> kCoreOthers = {{")
    for i in range(0, len(others), 8):
        out.append("    " + " ".join(f"0x{c:05X}," for c in others[i:i + 8]))
    out.append("};\n")
    out.append("// The Hangul syllables of KS X 1001 from U+AC00 to U+D7A3, one bit each.")
    out.append(f"constexpr std::array<std::uint64_t, {len(syllable_bits)}> kSyllableBits = {{")
    out += hex_words(syllable_bits)
    out.append("};\n")
    out.append("// Every code point with a simple lower-case mapping, and that mapping.")
    out.append(f"constexpr std::array<std::pair<char32_t, char32_t>, {len(lowers)}> kLowers = {{{{")
    for i in range(0, len(lowers), 5):
        out.append("    " + " ".join(f"{{0x{u:05X}, 0x{l:05X}}}," for u, l in lowers[i:i + 5]))
    out.append("}};\n")
    out.append("// The zero of every run of ten decimal digits (general category Nd).")
    out.append(f"constexpr std::array<char32_t, {len(zeros)}> kDigitZeros = {{")
    for i in range(0, len(zeros), 8):
        out.append("    " + " ".join(f"0x{c:05X}," for c in zeros[i:i + 8]))
    out.append("};\n")
    out.append(f"""}}  // namespace

std::span<const RangeStart> Ranges() {{
    return kRanges;
}}

const char* ScriptName(std::uint8_t script) {{
    return script < kScriptNames.size() ? kScriptNames[script] : "?";
}}

bool IsCoreIdeograph(char32_t c) {{
    if (c >= 0x{BITMAP_FIRST:04X} && c <= 0x{BITMAP_LAST:04X}) {{
        const char32_t bit = c - 0x{BITMAP_FIRST:04X};
        return ((kCoreBits[bit / 64] >> (bit % 64)) & 1) != 0;
    }}
    return std::binary_search(kCoreOthers.begin(), kCoreOthers.end(), c);
}}

bool IsCommonSyllable(char32_t c) {{
    if (c < 0xAC00 || c > 0xD7A3) return false;
    const char32_t bit = c - 0xAC00;
    return ((kSyllableBits[bit / 64] >> (bit % 64)) & 1) != 0;
}}

char32_t SimpleLowercase(char32_t c) {{
    const auto found = std::lower_bound(
        kLowers.begin(), kLowers.end(), c,
        [](const std::pair<char32_t, char32_t>& pair, char32_t code) {{ return pair.first < code; }});
    return found != kLowers.end() && found->first == c ? found->second : c;
}}

bool IsDecimalDigit(char32_t c) {{
    const auto after = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), c);
    return after != kDigitZeros.begin() && c - *(after - 1) < 10;
}}

}}  // namespace nyx::unicode""")
    OUTPUT.write_text("\n".join(out) + "\n", encoding="utf-8")
    print(f"{OUTPUT}: Unicode {version}, {len(ranges)} ranges, {len(names)} scripts, "
          f"{len(core)} core ideographs, {len(syllables)} common syllables")


if __name__ == "__main__":
    main()
