#!/usr/bin/env python3
"""Writes src/password/eff_wordlist.cpp from the EFF large word list (CC BY 3.0 US).

Usage: generate_wordlist.py WORDLIST [OUTPUT]   (lines of "DICE<TAB>word", as in the EFF's file
or Debian's diceware package: /usr/lib/python3/dist-packages/diceware/wordlists/wordlist_en_eff.txt;
OUTPUT is src/password/eff_wordlist.cpp in this repository unless given). The output is formatted
by clang-format afterwards (scripts/regenerate.py does both).
"""
import pathlib
import sys


def main():
    lines = pathlib.Path(sys.argv[1]).read_text(encoding="utf-8").splitlines()
    words = [line.split("\t")[1].strip() for line in lines if line.strip()]
    if len(words) != 7776 or len(set(words)) != 7776:
        sys.exit("expected 7776 distinct words")
    out = ["// The EFF large word list for passphrases: 7,776 words, so each word drawn uniformly adds",
           "// log2(7776) = 12.9 bits. Source: https://www.eff.org/files/2016/07/18/eff_large_wordlist.txt",
           "// (as shipped by Debian's diceware package), copyright 2016 Electronic Frontier Foundation,",
           "// licensed under CC BY 3.0 US. Generated from the list by scripts/generate_wordlist.py.",
           '#include "password/eff_wordlist.h"', "", "namespace nyx {", "",
           "const std::array<const char*, kEffWordCount> kEffWords = {"]
    line = "   "
    for word in words:
        item = ' "%s",' % word
        if len(line) + len(item) > 100:
            out.append(line)
            line = "   "
        line += item
    out += [line, "};", "", "}  // namespace nyx", ""]
    target = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else
                          pathlib.Path(__file__).resolve().parent.parent / "src/password/eff_wordlist.cpp")
    target.write_text("\n".join(out), encoding="utf-8")


if __name__ == "__main__":
    main()
