#include "text/text_plausibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/memory_stream.h"
#include "container/editor_container.h"
#include "text/utf8.h"

#ifndef NYX_PLAUSIBILITY_CORPUS
#error "NYX_PLAUSIBILITY_CORPUS must name the folder of real texts"
#endif

namespace nyx {
namespace {

using namespace std::literals;

std::u16string U16(const std::string& text) {
    std::u16string out;
    Utf8Decoder decoder;
    EXPECT_TRUE(decoder.Feed(text, out) && decoder.Finish()) << text;
    return out;
}

// The text fed in pieces of the given size (0: at once); the reason it is not plausible, or "".
std::string Judge(std::u16string_view text, std::size_t piece = 0) {
    TextPlausibility check;
    if (piece == 0) {
        check.Add(text);
    } else {
        for (std::size_t at = 0; at < text.size(); at += piece) check.Add(text.substr(at, piece));
    }
    EXPECT_EQ(check.Plausible(), check.Reason().empty());
    EXPECT_EQ(check.Units(), static_cast<std::int64_t>(text.size()));
    return check.Reason();
}

struct Sample {
    std::string name;
    std::u16string text;
};

// Every file of the corpus is a sample; each non-empty line of a ".lines.txt" file is one too
// (the folder's README.md says so).
std::vector<Sample> LoadCorpus() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(NYX_PLAUSIBILITY_CORPUS)) {
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Sample> samples;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        const std::string name = path.filename().string();
        samples.push_back({name, U16(content.str())});
        if (name.size() < 10 || name.substr(name.size() - 10) != ".lines.txt") continue;
        std::istringstream lines(content.str());
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) samples.push_back({name + ":" + std::to_string(number), U16(line)});
        }
    }
    return samples;
}

const std::vector<Sample>& Corpus() {
    static const std::vector<Sample> corpus = LoadCorpus();
    return corpus;
}

TEST(TextPlausibility, EveryRealTextIsPlausibleWholeAndInPieces) {
    ASSERT_GT(Corpus().size(), 1000u);
    for (const Sample& sample : Corpus()) {
        for (const std::size_t piece : {0u, 1u, 7u, 4096u}) {
            EXPECT_EQ(Judge(sample.text, piece), "") << sample.name << " in pieces of " << piece;
        }
    }
}

TEST(TextPlausibility, TheCorpusHoldsShortTextsAndManyScripts) {
    std::size_t short_ones = 0;
    for (const Sample& sample : Corpus()) short_ones += sample.text.size() <= 40;
    EXPECT_GT(short_ones, 500u);
}

struct Case {
    std::u16string_view text;
    const char* reason;  // "" when plausible
};

std::string Utf8(std::u16string_view text) {
    std::string out;
    Utf16Encoder encoder;
    encoder.Feed(text, out);
    encoder.Finish(out);
    return out;
}

void ExpectReasons(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        for (const std::size_t piece : {0u, 1u, 2u, 3u}) {
            EXPECT_EQ(Judge(c.text, piece), c.reason)
                << "case \"" << Utf8(c.text) << "\" in pieces of " << piece;
        }
    }
}

TEST(TextPlausibility, BrokenUtf16IsNeverPlausible) {
    ExpectReasons({
        {u"", ""},
        {u"Grüße 😀 and 𝄞", ""},
        {u"lone high at the end \xD83D", "unpaired surrogate U+D83D at 21"},
        {u"lone low \xDE00 in the middle", "unpaired surrogate U+DE00 at 9"},
        {u"high \xD83D then a letter", "unpaired surrogate U+D83D at 5"},
        {u"two highs \xD83D\xD83D\xDE00", "unpaired surrogate U+D83D at 10"},
        {u"reversed pair \xDE00\xD83D", "unpaired surrogate U+DE00 at 14"},
        {u"noncharacter \xFFFE", "noncharacter U+FFFE at 13"},
        {u"noncharacter \xFDD0 in Arabic block", "noncharacter U+FDD0 at 13"},
        {u"plane 1's last \xD83F\xDFFF", "noncharacter U+1FFFF at 15"},
    });
}

TEST(TextPlausibility, RareCodePointsMakeShortTextsImplausible) {
    ExpectReasons({
        {u"私用\xE000字", "private-use code point U+E000 at 2"},
        {u"平面十五\xDB80\xDC00号", "private-use code point U+F0000 at 4"},
        {u"в конце\xE0B0", "private-use code point U+E0B0 at 7"},
        {u"unassigned \x0378 here", "unassigned code point U+0378 at 11"},
        {u"unassigned \xD83A\xDEFF plane 1", "unassigned code point U+1EAFF at 11"},
        {u"\x0301 accent on nothing", "combining mark U+0301 with no character before it at 0"},
        {u"line\n\x0301 starts with a mark",
         "combining mark U+0301 with no character before it at 5"},
        {u"漢\x093E Devanagari sign on Han", "Devanagari mark U+093E on a Han letter at 1"},
        {u"abc\x0E31 Thai sign on Latin", "Thai mark U+0E31 on a Latin letter at 3"},
        {u"漢\x0301 accent on an ideograph", "combining mark U+0301 on a Han letter at 1"},
    });
}

TEST(TextPlausibility, HarmlessControlsAndMarksArePlausible) {
    ExpectReasons({
        {u"tab\tand CRLF\r\nand form feed\f and vertical tab\v.", ""},
        {u"C1 control \x0085 here", ""},
        {u"escape \x001B[0m and \x001B]0;title\x0007", ""},
        {u"NUL\x0000inside"sv, ""},
        {u"bold b\bbo\bol\bld\bd in a manual page", ""},
        {u"\x001B[1;32m✓\x001B[0m готово", ""},
        {u"powerline \xE0A0 main \xE0B0\xE0B1 ~/src", ""},
        {u"\xE0B6\x001B[0m icon first", ""},
        {u"nerd font v3 \xDB80\xDC01 icon", ""},
        {u"ls: \xF115 Документы", ""},
        {u"e\x0301 and a\x0308 decomposed", ""},
        {u"spacing accent \x0301 after a space", ""},
        {u"dotted circle \x25CC\x093E", ""},
        {u"Devanagari \x0915\x094D\x200D\x0937 with a joiner", ""},
        {u"emoji \x2764\xFE0F and keycap 1\xFE0F\x20E3", ""},
        {u"variation selector on 葛\xDB40\xDD00", ""},
        {u"kana \x304B\x3099 voiced", ""},
        {u"line\x2028separator", ""},
        {u"\xFEFF"
         u"byte-order mark first",
         ""},
    });
}

TEST(TextPlausibility, ScriptsThatShareWordsGoTogether) {
    ExpectReasons({
        {u"Japanese 東京タワーへ行きます", ""},
        {u"Chinese 注音ㄅㄆㄇ符號", ""},
        {u"Korean 大韓民國의 國民", ""},
        {u"Korean 경제(經濟)", ""},
        {u"Russian Δt = 5 мс, угол α", ""},
        {u"Greek in Japanese α版", ""},
        {u"iPhoneを買った", ""},
        {u"Москва и 東京", ""},
        {u"face ლ(ಠ益ಠლ)", ""},
        {u"Hello / Привет / שלום / مرحبا", ""},
    });
}

TEST(TextPlausibility, ScriptsThatNeverShareWordsAreImplausibleSideBySide) {
    ExpectReasons({
        {u"한국漢字", "Han U+6F22 right after Hangul at 2"},
        {u"مرحباשלום", "Hebrew U+05E9 right after Arabic at 5"},
        {u"мирสวัสดี", "Thai U+0E2A right after Cyrillic at 3"},
        {u"かなㄱㄴ", "Hangul U+3131 right after Hiragana at 2"},
        {u"Привет ก мир", "single Thai letter among other scripts at 7"},
    });
}

TEST(TextPlausibility, MostlyRareIdeographsOrSyllablesAreImplausible) {
    ExpectReasons({
        {u"常用漢字です", ""},
        {u"㐀㐁 two rare ones", ""},
        {u"㐀㐁㐂 three",
         "3 of 3 ideographs and Hangul syllables are rare ones (first: rare ideograph U+3400 at "
         "0)"},
        {u"㐀㐁㐂人人人人人人", ""},
        {u"赵㫤 钱㛃 孙㐱 given names after their surnames", ""},
        {u"㐀㐁㐂人人",
         "3 of 5 ideographs and Hangul syllables are rare ones (first: rare ideograph U+3400 at "
         "0)"},
        {u"张䶮 李喆 王堃 刘淼 陈犇 䶮䶮", ""},
        {u"똠햏뷁",
         "3 of 3 ideographs and Hangul syllables are rare ones (first: rare Hangul syllable U+B620 "
         "at 0)"},
        {u"𠀋𡈽𡌛 supplementary ones are taken", ""},
    });
}

// Rare things are allowed once in 32 code units: a private-use character among Cyrillic
// letters in a longer text passes.
TEST(TextPlausibility, RareThingsAreAllowedOnceIn32Units) {
    const std::u16string icon = u"\xE0A0";
    for (const std::size_t length : {31u, 32u, 63u, 64u, 95u, 96u}) {
        for (const std::size_t icons : {1u, 2u, 3u}) {
            std::u16string text(length - icons, u'ж');
            for (std::size_t i = 0; i < icons; ++i) text.insert(i * 10, icon);
            EXPECT_EQ(Judge(text).empty(), icons <= length / 32) << length << " " << icons;
        }
    }
    EXPECT_EQ(Judge(u"\xE000\xE001漢字 and the rest of a text of thirty-two"),
              "2 unusual code points or clashes of scripts in 41 code units (first: private-use "
              "code point U+E000 at 0)");
}

// New emoji land in the pictographic blocks with each Unicode version; a phone may send one
// that the tables do not know yet.
TEST(TextPlausibility, EmojiNewerThanTheTablesArePlausible) {
    EXPECT_EQ(Judge(u"tired \xD83E\xDEE9 face"), "");  // U+1FAE9, Unicode 16
    EXPECT_EQ(Judge(u"unassigned \xD83B\xDD00 elsewhere"), "unassigned code point U+1ED00 at 11");
}

TEST(TextPlausibility, ASurrogatePairSplitBetweenPiecesIsFine) {
    TextPlausibility check;
    check.Add(u"ok \xD83D");
    check.Add(u"\xDE00 smile");
    EXPECT_TRUE(check.Plausible()) << check.Reason();

    TextPlausibility cut;
    cut.Add(u"ok \xD83D");
    EXPECT_EQ(cut.Reason(), "unpaired surrogate U+D83D at 3");
    cut.Add(u"x");
    EXPECT_EQ(cut.Reason(), "unpaired surrogate U+D83D at 3");
}

// A plausible text proves the password only from kConclusiveUnits on.
TEST(TextPlausibility, OnlyLongerTextsAreConclusive) {
    for (const std::size_t length : {0u, 1u, 31u, 32u, 33u, 1000u}) {
        TextPlausibility check;
        check.Add(std::u16string(length, u'a'));
        EXPECT_TRUE(check.Plausible());
        EXPECT_EQ(check.Conclusive(), length >= 32) << length;
    }
    TextPlausibility broken;
    broken.Add(std::u16string(100, u'a') + u"\xDC00");
    EXPECT_FALSE(broken.Conclusive());
}

// A long text is judged on a sample: its edges and blocks between. What the sample cuts at its
// edges (a surrogate pair, a mark's letter) counts as fine; garbage in the sample is found, and
// garbage between its blocks, which no wrong password makes, is not looked at.
TEST(TextPlausibility, LongTextsAreJudgedOnASample) {
    // Five units a round, so the windows start at every phase of a surrogate pair and a mark.
    const std::u16string round =
        u"\xD83D\xDE00"
        u"e\x0301 ";
    const std::size_t length = 5u << 20;
    std::u16string text;
    text.reserve(length + round.size());
    while (text.size() < length) text += round;
    text.resize(length);
    const auto judge = [&](const std::u16string& t, std::size_t piece) {
        TextPlausibility check;
        check.LimitToSample(static_cast<std::int64_t>(t.size()));
        for (std::size_t at = 0; at < t.size(); at += piece) {
            check.Add(std::u16string_view(t).substr(at, piece));
        }
        EXPECT_EQ(check.Units(), static_cast<std::int64_t>(t.size()));
        EXPECT_EQ(check.JudgedUnits() <= TextPlausibility::kSampleUnits + 64, true);
        return check.Reason();
    };
    for (const std::size_t piece : {4096u, 65537u, 1u << 20}) {
        EXPECT_EQ(judge(text, piece), "") << piece;
    }
    std::u16string between = text;
    between[TextPlausibility::kSampleEdgeUnits + 5] = u'\xFFFF';
    EXPECT_EQ(judge(between, 4096), "");
    std::u16string head = text;
    head[1000] = u'\xFFFF';
    EXPECT_EQ(judge(head, 4096), "noncharacter U+FFFF at 1000");
    std::u16string tail = text;
    tail[length - 1000] = u'\xFFFF';
    EXPECT_EQ(judge(tail, 4096), "noncharacter U+FFFF at " + std::to_string(length - 1000));
    // A text as long as the sample is read whole.
    std::u16string whole = text.substr(0, TextPlausibility::kSampleUnits);
    whole[TextPlausibility::kSampleEdgeUnits + 5] = u'\xFFFF';
    EXPECT_NE(judge(whole, 4096), "");
}

// Slices of real text, length units long, from the corpus laid end to end. A slice starts at
// the start of a line or word and never ends inside a surrogate pair.
class Slicer {
  public:
    explicit Slicer(std::uint32_t seed) : random_(seed) {
        for (const Sample& sample : Corpus()) {
            if (sample.name.find(':') == std::string::npos) all_ += sample.text + u"\n";
        }
    }
    std::u16string Slice(std::size_t length) {
        std::uniform_int_distribution<std::size_t> start(1, all_.size() / 2);
        std::size_t at = start(random_);
        while (all_[at - 1] != u' ' && all_[at - 1] != u'\n') ++at;
        std::u16string slice = all_.substr(at, length);
        if (slice.back() >= 0xD800 && slice.back() <= 0xDBFF) slice.back() = u' ';
        return slice;
    }

  private:
    std::u16string all_;
    std::mt19937 random_;
};

// A wrong password decrypts a note to random code units: the check must see through nearly all
// of them. Real notes of each length are encrypted with the real codec and opened with other
// passwords. (The salts are drawn afresh each run, so the count varies; at the rates measured
// by bench/plausibility_bench, about 0.23% at 8 units, 0.007% at 12 and 0.0004% at 16, the
// bounds below fail less than once in a million runs.)
TEST(TextPlausibility, WrongPasswordsAreSeenThrough) {
    constexpr int kTexts = 100, kPasswordsPerText = 20;  // 2000 trials per length
    Slicer slicer(20240611);
    std::mt19937 random(7);
    for (const std::size_t length : {8u, 12u, 16u, 20u, 40u, 60u, 200u}) {
        int accepted = 0;
        for (int t = 0; t < kTexts; ++t) {
            const std::u16string text = slicer.Slice(length);
            TMemoryStream note;
            ASSERT_TRUE(EncryptEditorText(text, note, "the right password"));
            for (int p = 0; p < kPasswordsPerText; ++p) {
                const Secret wrong(std::to_string(random()));
                note.SetPosition(0);
                TextPlausibility check;
                std::u16string decrypted;
                DecryptEditorStream(note, wrong, [&](std::u16string_view piece) {
                    check.Add(piece);
                    decrypted.append(piece);
                });
                ASSERT_EQ(decrypted.size(), length);
                accepted += check.Plausible();
            }
        }
        const int trials = kTexts * kPasswordsPerText;
        // At most 1% for 8 units (20 of 2000), at most 0.25% (5 of 2000) from 12 units on.
        EXPECT_LE(accepted, length == 8 ? trials / 100 : trials / 400) << "length " << length;
    }
}

}  // namespace
}  // namespace nyx
