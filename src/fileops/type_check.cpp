// Signatures from the formats' own descriptions: PDF (ISO 32000-1 7.5.2; readers accept the
// header within the first 1024 bytes), PNG (RFC 2083), JPEG (ITU T.81: SOI then a marker), GIF
// (GIF89a), RIFF (WebP, WAVE, AVI), ZIP (PKWARE APPNOTE: a local file header, or the end record
// of an empty archive), gzip (RFC 1952), xz (.xz file format 2.2), zstd (RFC 8878, skippable
// frames too), 7z, bzip2, Compound File Binary (the old office formats), ISO base media (ftyp),
// Matroska/EBML, Ogg (RFC 3533), FLAC, TIFF 6.0, sfnt/WOFF fonts, gettext catalogues and a few
// more. Only types whose every file begins so are listed: a file misnamed by its user is the one
// way a right password can fail the check, and the measurements over a system's own files found
// none in these types.
#include "fileops/type_check.h"

#include <magic.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

namespace nyx {
namespace {

struct Mark {
    std::size_t offset;
    std::string_view bytes;
};

// One type: the extensions that name it and the marks of which its beginning has one. within
// > 0 lets the first mark start anywhere in the first within bytes (PDF).
struct Signature {
    const char* type;
    std::vector<std::string_view> extensions;
    std::vector<Mark> marks;
    std::size_t within = 0;
    Mark also = {0, {}};  // a second mark every file shows as well
};

using namespace std::string_view_literals;

const std::vector<Signature>& Signatures() {
    static const std::vector<Signature> table = {
        {"PDF", {"pdf"}, {{0, "%PDF-"sv}}, 1024},
        {"PNG", {"png", "apng"}, {{0, "\x89PNG\r\n\x1a\n"sv}}},
        {"JPEG", {"jpg", "jpeg", "jpe", "jfif"}, {{0, "\xff\xd8\xff"sv}}},
        {"GIF", {"gif"}, {{0, "GIF87a"sv}, {0, "GIF89a"sv}}},
        {"WebP", {"webp"}, {{0, "RIFF"sv}}, 0, {8, "WEBP"sv}},
        {"ZIP",
         {"zip",  "jar",  "war",  "ear",  "apk",  "aar",  "xpi",  "whl",  "egg",  "nupkg",
          "vsix", "ipa",  "cbz",  "kmz",  "epub", "docx", "docm", "dotx", "xlsx", "xlsm",
          "xltx", "pptx", "pptm", "potx", "odt",  "ods",  "odp",  "odg",  "odf",  "odc",
          "odb",  "ott",  "ots",  "otp",  "otg",  "oxt",  "sxw",  "sxc",  "sxi",  "sxd",
          "xps",  "oxps", "3mf",  "ora",  "kra",  "vsdx"},
         {{0, "PK\x03\x04"sv}, {0, "PK\x05\x06"sv}, {0, "PK\x07\x08"sv}}},
        {"gzip", {"gz", "tgz", "svgz", "emz"}, {{0, "\x1f\x8b"sv}}},
        {"xz",
         {"xz", "txz"},
         {{0,
           "\xfd"
           "7zXZ\x00"sv}}},
        {"zstd",
         {"zst", "zstd", "tzst"},
         {{0, "\x28\xb5\x2f\xfd"sv},
          // skippable frames: 0x184D2A50 to 0x184D2A5F, little-endian
          {0, "\x50\x2a\x4d\x18"sv},
          {0, "\x51\x2a\x4d\x18"sv},
          {0, "\x52\x2a\x4d\x18"sv},
          {0, "\x53\x2a\x4d\x18"sv},
          {0, "\x54\x2a\x4d\x18"sv},
          {0, "\x55\x2a\x4d\x18"sv},
          {0, "\x56\x2a\x4d\x18"sv},
          {0, "\x57\x2a\x4d\x18"sv},
          {0, "\x58\x2a\x4d\x18"sv},
          {0, "\x59\x2a\x4d\x18"sv},
          {0, "\x5a\x2a\x4d\x18"sv},
          {0, "\x5b\x2a\x4d\x18"sv},
          {0, "\x5c\x2a\x4d\x18"sv},
          {0, "\x5d\x2a\x4d\x18"sv},
          {0, "\x5e\x2a\x4d\x18"sv},
          {0, "\x5f\x2a\x4d\x18"sv}}},
        {"7z", {"7z"}, {{0, "7z\xbc\xaf\x27\x1c"sv}}},
        {"bzip2", {"bz2", "tbz", "tbz2"}, {{0, "BZh"sv}}},
        {"lz4", {"lz4"}, {{0, "\x04\x22\x4d\x18"sv}}},
        {"lzip", {"lz"}, {{0, "LZIP"sv}}},
        {"RAR", {"rar"}, {{0, "Rar!\x1a\x07"sv}}},
        {"Compound File",
         {"doc", "xls", "ppt", "msi"},
         {{0, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"sv}}},
        {"ISO media", {"mp4", "m4a", "m4v", "m4b", "heic", "heif", "avif", "3gp"}, {{4, "ftyp"sv}}},
        {"Matroska", {"mkv", "mka", "mks", "webm"}, {{0, "\x1a\x45\xdf\xa3"sv}}},
        {"Ogg", {"ogg", "oga", "ogv", "ogx", "opus", "spx"}, {{0, "OggS"sv}}},
        {"FLAC", {"flac"}, {{0, "fLaC"sv}, {0, "ID3"sv}}},
        {"WAVE", {"wav"}, {{0, "RIFF"sv}, {0, "RF64"sv}}, 0, {8, "WAVE"sv}},
        {"AVI", {"avi"}, {{0, "RIFF"sv}}, 0, {8, "AVI "sv}},
        {"TIFF",
         {"tif", "tiff"},
         {{0, "II*\x00"sv}, {0, "MM\x00*"sv}, {0, "II+\x00"sv}, {0, "MM\x00+"sv}}},
        {"BMP", {"bmp", "dib"}, {{0, "BM"sv}}},
        {"WOFF", {"woff"}, {{0, "wOFF"sv}}},
        {"WOFF2", {"woff2"}, {{0, "wOF2"sv}}},
        {"OpenType",
         {"otf", "ttf", "ttc"},
         {{0, "OTTO"sv}, {0, "\x00\x01\x00\x00"sv}, {0, "true"sv}, {0, "ttcf"sv}}},
        {"gettext", {"mo", "gmo"}, {{0, "\xde\x12\x04\x95"sv}, {0, "\x95\x04\x12\xde"sv}}},
        {"Java class", {"class"}, {{0, "\xca\xfe\xba\xbe"sv}}},
        {"SQLite", {"sqlite", "sqlite3"}, {{0, "SQLite format 3\x00"sv}}},
        {"Debian package", {"deb", "udeb"}, {{0, "!<arch>\n"sv}}},
        {"RPM", {"rpm"}, {{0, "\xed\xab\xee\xdb"sv}}},
        {"WebAssembly",
         {"wasm"},
         {{0,
           "\x00"
           "asm"sv}}},
        {"XCF", {"xcf"}, {{0, "gimp xcf"sv}}},
        {"Photoshop", {"psd"}, {{0, "8BPS"sv}}},
        {"MIDI", {"mid", "midi"}, {{0, "MThd"sv}}},
        {"DjVu", {"djvu", "djv"}, {{0, "AT&TFORM"sv}}},
        {"JPEG XL", {"jxl"}, {{0, "\xff\x0a"sv}, {0, "\x00\x00\x00\x0cJXL \x0d\x0a\x87\x0a"sv}}},
        {"JPEG 2000", {"jp2"}, {{0, "\x00\x00\x00\x0cjP  \x0d\x0a\x87\x0a"sv}}},
        {"Cabinet", {"cab"}, {{0, "MSCF"sv}}},
        {"Blender", {"blend"}, {{0, "BLENDER"sv}}},
    };
    return table;
}

// Extensions of files that are text: a beginning that is not text is a (weak) sign.
constexpr std::string_view kTextExtensions[] = {
    "txt",  "text",  "md",    "markdown",   "rst",     "adoc",  "org", "csv", "tsv",     "json",
    "xml",  "html",  "htm",   "xhtml",      "css",     "js",    "mjs", "ts",  "py",      "pl",
    "pm",   "rb",    "sh",    "bash",       "zsh",     "fish",  "c",   "h",   "cc",      "cpp",
    "cxx",  "hpp",   "hh",    "java",       "go",      "rs",    "lua", "tcl", "php",     "sql",
    "ini",  "conf",  "cfg",   "yaml",       "yml",     "toml",  "log", "svg", "desktop", "tex",
    "sty",  "bib",   "el",    "scm",        "lisp",    "vim",   "awk", "sed", "m4",      "cmake",
    "mk",   "am",    "patch", "diff",       "po",      "pot",   "srt", "vtt", "ics",     "vcf",
    "kt",   "swift", "cs",    "hs",         "ml",      "erl",   "ex",  "exs", "r",       "jl",
    "dart", "scss",  "less",  "properties", "service", "rules",
};

std::string LowerExtension(std::string_view file_name) {
    const std::size_t slash = file_name.find_last_of("/\\");
    if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string ext(file_name.substr(dot + 1));
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

const Signature* SignatureFor(std::string_view file_name) {
    const std::string ext = LowerExtension(file_name);
    if (ext.empty()) return nullptr;
    for (const Signature& s : Signatures()) {
        if (std::find(s.extensions.begin(), s.extensions.end(), ext) != s.extensions.end()) {
            return &s;
        }
    }
    return nullptr;
}

bool HasMark(const Mark& mark, std::span<const std::uint8_t> head, std::size_t at) {
    const std::size_t from = at + mark.offset;
    return head.size() >= from + mark.bytes.size() &&
           std::memcmp(head.data() + from, mark.bytes.data(), mark.bytes.size()) == 0;
}

// The shortest plaintext that must show a mark: shorter ones cannot be judged.
std::size_t ShortestMarked(const Signature& s) {
    std::size_t shortest = SIZE_MAX;
    for (const Mark& m : s.marks) shortest = std::min(shortest, m.offset + m.bytes.size());
    return std::max(shortest, s.also.offset + s.also.bytes.size());
}

bool ShowsSignature(const Signature& s, std::span<const std::uint8_t> head) {
    if (!s.also.bytes.empty() && !HasMark(s.also, head, 0)) return false;
    const std::size_t starts = s.within == 0 ? 1 : std::min(s.within, head.size());
    for (std::size_t at = 0; at < starts; ++at) {
        for (const Mark& m : s.marks) {
            if (HasMark(m, head, at)) return true;
        }
    }
    return false;
}

// Valid UTF-8 (a sequence cut by the end of head allowed) without NUL. Control characters are
// let be: scripts and editor settings hold escapes and other control bytes, and random bytes are
// valid UTF-8 over 64 bytes about once in 10^16 times anyway.
bool IsUtf8Text(std::span<const std::uint8_t> head, bool cut) {
    std::size_t i = 0;
    while (i < head.size()) {
        const std::uint8_t b = head[i];
        if (b < 0x80) {
            if (b == 0) return false;
            ++i;
            continue;
        }
        std::size_t length = 0;
        if (b >= 0xc2 && b <= 0xdf) {
            length = 2;
        } else if (b >= 0xe0 && b <= 0xef) {
            length = 3;
        } else if (b >= 0xf0 && b <= 0xf4) {
            length = 4;
        } else {
            return false;
        }
        if (i + length > head.size()) return cut;
        for (std::size_t k = 1; k < length; ++k) {
            if ((head[i + k] & 0xc0) != 0x80) return false;
        }
        const std::uint8_t next = head[i + 1];
        if ((b == 0xe0 && next < 0xa0) || (b == 0xed && next > 0x9f) ||
            (b == 0xf0 && next < 0x90) || (b == 0xf4 && next > 0x8f)) {
            return false;
        }
        i += length;
    }
    return true;
}

// What libmagic makes of a buffer: its MIME type (empty when the database cannot be loaded), and
// whether its analysis of the characters found text (a charset other than "binary"). Types
// alone are no sign of text: some binary formats have text/ types ("text/PGP"), which random
// bytes match now and then. One cookie for the process, loaded when first needed and used under
// a lock.
struct MagicView {
    std::string type;
    bool text = false;
};

MagicView MagicOf(std::span<const std::uint8_t> head) {
    static std::mutex lock;
    static magic_t cookie = nullptr;
    static bool tried = false;
    const std::lock_guard<std::mutex> hold(lock);
    if (!tried) {
        tried = true;
        // The content is judged as it is: nothing is decompressed or looked up elsewhere.
        cookie = ::magic_open(MAGIC_MIME_TYPE | MAGIC_MIME_ENCODING | MAGIC_NO_CHECK_COMPRESS |
                              MAGIC_ERROR);
        if (cookie != nullptr && ::magic_load(cookie, nullptr) != 0) {
            ::magic_close(cookie);
            cookie = nullptr;
        }
    }
    if (cookie == nullptr) return {};
    const char* found = ::magic_buffer(cookie, head.data(), head.size());
    if (found == nullptr) return {};
    // "text/plain; charset=us-ascii"
    const std::string_view all(found);
    const std::size_t semicolon = all.find(';');
    MagicView view{std::string(all.substr(0, semicolon)), false};
    const std::size_t charset = all.find("charset=");
    if (charset != std::string_view::npos) {
        const std::string_view name = all.substr(charset + 8);
        view.text = !name.empty() && name != "binary" && name != "unknown-8bit";
    }
    return view;
}

// Random bytes pass for this much text about once in ten million times or less.
constexpr std::int64_t kShortestTellingText = 64;

// UTF-16 without a byte-order mark, in the given byte order: no control characters but the
// layout ones, no private-use or special units, surrogates in pairs. A random unit passes
// with a chance of about 0.87, so only 256 units or more tell (random bytes: 10^-15).
bool IsUtf16Text(std::span<const std::uint8_t> head, bool little_endian) {
    const std::size_t units = head.size() / 2;
    if (units < 256) return false;
    bool high_pending = false;
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint8_t a = head[2 * i], b = head[2 * i + 1];
        const unsigned u = little_endian ? (unsigned{b} << 8 | a) : (unsigned{a} << 8 | b);
        const bool low = u >= 0xdc00 && u <= 0xdfff;
        if (high_pending != low) return false;
        high_pending = u >= 0xd800 && u <= 0xdbff;
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f') ||
            (u >= 0x7f && u <= 0x9f) || (u >= 0xe000 && u <= 0xf8ff) || u >= 0xfff0) {
            return false;
        }
    }
    return true;
}

// UTF-32 in either byte order: every unit a code point (random units are one once in about
// 4,000 times).
bool IsUtf32Text(std::span<const std::uint8_t> head, bool little_endian) {
    const std::size_t units = head.size() / 4;
    if (units < 16) return false;
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint8_t* p = head.data() + 4 * i;
        const std::uint32_t u = little_endian
                                    ? (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                                       std::uint32_t{p[1]} << 8 | p[0])
                                    : (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                       std::uint32_t{p[2]} << 8 | p[3]);
        if (u == 0 || u > 0x10ffff || (u >= 0xd800 && u <= 0xdfff)) return false;
    }
    return true;
}

// Bytes a legacy 8-bit text (ISO 8859, Windows code pages) may hold: no control bytes but the
// layout ones and escape. A random byte passes with a chance of 0.88, so this tells only over
// 256 bytes or more (random bytes: 10^-14); shorter, it only fails to rule text out.
bool HasNoControlBytes(std::span<const std::uint8_t> head) {
    return std::none_of(head.begin(), head.end(), [](std::uint8_t b) {
        return (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1b) ||
               b == 0x7f;
    });
}

bool IsEightBitText(std::span<const std::uint8_t> head) {
    return head.size() >= 256 && HasNoControlBytes(head);
}

// Text in any of the encodings above (the encoding of a file is not known).
bool IsText(std::span<const std::uint8_t> head, bool cut) {
    return IsUtf8Text(head, cut) || IsUtf16Text(head, true) || IsUtf16Text(head, false) ||
           IsUtf32Text(head, true) || IsUtf32Text(head, false) || IsEightBitText(head);
}

// Marks that tell a type under any name: ELF (programs, libraries, objects; a file named
// ".so" may be a linker script, so ELF is no type a name asks for). libmagic's own findings
// are not taken: most rest on two or three bytes (over 20,000 random 8 KiB buffers, 241 were
// named a type, 197 of them DOS executables, "MZ"; a.out and ECOFF objects have two-byte
// magics too).
const Signature kElf = {"ELF",
                        {},
                        {{0,
                          "\x7f"
                          "ELF"sv}}};

// The first type of the table whose signature head shows with a mark of four bytes or more
// (random bytes: 2^-32), or nullptr. Shorter marks ("BM", gzip's two bytes) say something only
// of a file named for them.
const Signature* ShownSignature(std::span<const std::uint8_t> head) {
    if (ShowsSignature(kElf, head)) return &kElf;
    for (const Signature& s : Signatures()) {
        Signature strong = s;
        std::erase_if(strong.marks,
                      [&](const Mark& m) { return m.bytes.size() + s.also.bytes.size() < 4; });
        if (!strong.marks.empty() && ShowsSignature(strong, head)) return &s;
    }
    return nullptr;
}

}  // namespace

const char* SignatureTypeOf(std::string_view file_name) {
    const Signature* s = SignatureFor(file_name);
    return s != nullptr ? s->type : nullptr;
}

bool LacksSignature(std::string_view file_name, std::span<const std::uint8_t> head,
                    std::int64_t size) {
    const Signature* s = SignatureFor(file_name);
    if (s == nullptr || size < static_cast<std::int64_t>(ShortestMarked(*s))) return false;
    return !ShowsSignature(*s, head);
}

TypeCheck JudgeType(std::string_view file_name, std::span<const std::uint8_t> head,
                    std::int64_t size) {
    TypeCheck check;
    const MagicView magic = MagicOf(head);
    check.found = magic.type;
    if (const Signature* s = SignatureFor(file_name)) {
        check.expected = s->type;
        if (size < static_cast<std::int64_t>(ShortestMarked(*s))) {
            check.judgement = TypeJudgement::kCannotTell;
        } else {
            check.judgement =
                ShowsSignature(*s, head) ? TypeJudgement::kOfItsType : TypeJudgement::kNotItsType;
        }
        return check;
    }
    const std::string ext = LowerExtension(file_name);
    const bool cut = static_cast<std::int64_t>(head.size()) < size;
    const bool text = magic.text || IsText(head, cut);
    if (!ext.empty() && std::find(std::begin(kTextExtensions), std::end(kTextExtensions), ext) !=
                            std::end(kTextExtensions)) {
        check.expected = "text";
        if (!text) {
            // A short 8-bit text cannot be told from random bytes; only a control byte rules
            // text out.
            check.judgement =
                HasNoControlBytes(head) ? TypeJudgement::kCannotTell : TypeJudgement::kUnlikely;
        } else {
            // A few random bytes are text often enough (six, about once in three hundred):
            // a short text proves nothing.
            check.judgement = size >= kShortestTellingText ? TypeJudgement::kOfItsType
                                                           : TypeJudgement::kCannotTell;
        }
        return check;
    }
    // No type to expect: only content that random bytes practically never give tells.
    if (text && size >= kShortestTellingText) {
        check.judgement = TypeJudgement::kOfItsType;
        check.found = "text";
    } else if (const Signature* shown = ShownSignature(head)) {
        check.judgement = TypeJudgement::kOfItsType;
        check.found = shown->type;
    }
    return check;
}

}  // namespace nyx
