#!/usr/bin/env python3
"""Makes the catalog-*.lines.txt and catalog-*.txt samples of this folder from the translated
messages that Debian's packages install under /usr/share/locale (see README.md).

The choice is blind: messages are taken in the order of a hash of their original text, with no
look at their characters, so the samples are not picked to suit the checker.

Usage: extract_catalogs.py [LOCALE_DIR]   (writes into the folder of this script)
"""
import gettext
import hashlib
import pathlib
import sys

LOCALES = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/locale")
HERE = pathlib.Path(__file__).resolve().parent
# Catalogs whose licences go with the GPL: iso-codes (LGPL-2.1+), GLib (LGPL-2.1+), AT-SPI
# (LGPL-2+), systemd (LGPL-2.1+), coreutils, grep, sed, tar (GPL-3+), shadow (BSD-3-clause),
# the GNU C library (LGPL-2.1+) and PostgreSQL's programs (PostgreSQL licence).
CATALOGS = ["iso_3166-1", "iso_639-3", "iso_4217", "glib20", "at-spi2-core", "systemd",
            "coreutils", "grep", "sed", "tar", "shadow", "libc", "psql-15", "postgres-15"]
# Language (as the locale folder names it) and the name of the samples.
LANGUAGES = {
    "en": "English", "de": "German", "fr": "French", "es": "Spanish", "pl": "Polish", "ru": "Russian",
    "uk": "Ukrainian", "el": "Greek", "ar": "Arabic", "he": "Hebrew", "fa": "Persian",
    "hi": "Hindi", "bn": "Bengali", "th": "Thai", "zh_CN": "Chinese (simplified)",
    "zh_TW": "Chinese (traditional)", "ja": "Japanese", "ko": "Korean", "vi": "Vietnamese",
    "tr": "Turkish", "ka": "Georgian", "hy": "Armenian", "am": "Amharic", "ta": "Tamil",
    "te": "Telugu", "kn": "Kannada", "ml": "Malayalam", "gu": "Gujarati", "pa": "Punjabi",
    "mr": "Marathi", "ne": "Nepali", "si": "Sinhala", "km": "Khmer", "lo": "Lao",
    "my": "Burmese", "dz": "Dzongkha", "ug": "Uyghur", "ur": "Urdu", "ps": "Pashto",
    "yi": "Yiddish", "kk": "Kazakh", "be": "Belarusian", "bg": "Bulgarian", "sr": "Serbian",
    "ti": "Tigrinya", "chr": "Cherokee", "iu": "Inuktitut", "en@shaw": "English (Shavian)",
    "dv": "Dhivehi", "or": "Odia", "ckb": "Central Kurdish", "mn": "Mongolian", "cs": "Czech",
}
LINES_PER_LANGUAGE = 25
TEXT_LENGTH = 1500  # characters in the one longer sample per language


def messages(locale, originals=False):
    """The translations in the locale's catalogs, or their English originals."""
    found = {}
    for catalog in CATALOGS:
        path = LOCALES / locale / "LC_MESSAGES" / f"{catalog}.mo"
        if not path.exists():
            continue
        with path.open("rb") as f:
            try:
                translations = gettext.GNUTranslations(f)
            except (IndexError, ValueError, OSError):  # a malformed header
                continue
        for key, text in translations._catalog.items():
            original = key[0] if isinstance(key, tuple) else key
            if not original or not text or text == original:
                continue
            found.setdefault(f"{catalog}\0{original}", original if originals else text)
    ordered = sorted(found.items(), key=lambda item: hashlib.sha256(item[0].encode()).digest())
    return [text for _, text in ordered]


def main():
    english = []
    for code, name in LANGUAGES.items():
        # The English originals are those of the German catalogs.
        texts = messages("de", originals=True) if code == "en" else messages(code)
        if not texts:
            print(f"{code}: no catalogs")
            continue
        slug = code.replace("@", "-").replace("_", "-").lower()
        lines = [t for t in texts if "\n" not in t and "\r" not in t and 4 <= len(t) <= 200]
        (HERE / f"catalog-{slug}.lines.txt").write_text(
            "\n".join(lines[:LINES_PER_LANGUAGE]) + "\n", encoding="utf-8")
        body, size = [], 0
        for t in texts[LINES_PER_LANGUAGE:]:
            if size >= TEXT_LENGTH:
                break
            body.append(t.rstrip("\n"))
            size += len(t)
        (HERE / f"catalog-{slug}.txt").write_text("\n".join(body) + "\n", encoding="utf-8")
        print(f"{code}: {len(texts)} messages, {min(len(lines), LINES_PER_LANGUAGE)} lines")


if __name__ == "__main__":
    main()
