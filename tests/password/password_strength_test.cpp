#include "password/password_strength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <vector>

#include "password/eff_wordlist.h"
#include "password/passphrase.h"

namespace nyx {
namespace {

// Which passwords are warned about, for files (below 60 bits) and for hidden names (below 70),
// and why. The weak ones are what an attacker's first dictionary pass tries: leaked passwords
// and their patterns (zxcvbn's lists, from the RockYou and other published leaks), the xkcd
// strip "Password Strength" (936), famous lines, common words and words said again.
TEST(PasswordStrength, WeakAndStrongPasswords) {
    struct Case {
        const char* password;
        bool weak;
        bool weak_with_hidden_names;
        const char* why;
    };
    const Case cases[] = {
        {"a", true, true, "one letter"},
        {"password", true, true, "the second most common leaked password"},
        {"123456", true, true, "the most common leaked password"},
        {"iloveyou123", true, true, "a leaked password with a common ending"},
        {"Password1!", true, true, "a leaked password with the usual capital and endings"},
        {"Summer2024!", true, true, "a common word, a year and an exclamation mark"},
        {"qwertyuiop", true, true, "a row of the keyboard"},
        {"Tr0ub4dor&3", true, true, "xkcd 936: a dictionary word with substitutions"},
        {"correct horse battery staple", true, true, "xkcd 936 itself: a famous phrase"},
        {"correct horse battery staple!", true, true, "xkcd 936 with an ending"},
        {"correct-horse-battery-staple-1", true, true, "xkcd 936 with hyphens and a digit"},
        {"Correct Horse Battery Staple", true, true, "xkcd 936 in title case"},
        {"Dragon Monkey Shadow Master", true, true, "four leaked passwords as words"},
        {"To be or not to be, that is the question", true, true, "Hamlet, act 3, scene 1"},
        {"Thou shalt love thy neighbour as thyself", true, true, "the King James Bible"},
        {"O say can you see, by the dawn's early light", true, true, "a national anthem"},
        {"The quick brown fox jumps over the lazy dog", true, true, "the typists' pangram"},
        {"Never gonna give you up, never gonna let you down", true, true, "a song's refrain"},
        {"Humpty Dumpty sat on a wall 1984", true, true, "a nursery rhyme and a year"},
        {"sunshine sunshine sunshine sunshine", true, true, "one leaked password, four times"},
        {"love love love love love love love", true, true, "one word, seven times"},
        {"abacus abacus abacus abacus abacus abacus", true, true, "one EFF word, six times"},
        {"пароль пароль пароль", true, true, "Russian \"password\", three times"},
        {"Я помню чудное мгновенье", true, true, "Pushkin, \"К ***\" (1825)"},
        {"Быть или не быть, вот в чём вопрос", true, true, "Hamlet in Russian"},
        {"Γνώθι σεαυτόν!", true, true, "the Delphic maxim \"know thyself\""},
        {"我爱你我爱你我爱你", true, true, "Chinese \"I love you\", three times"},
        {"あいしてるあいしてる", true, true, "Japanese \"I love you\" in kana, twice"},
        {"床前明月光，疑是地上霜", true, true, "Li Bai, \"Quiet Night Thoughts\""},
        {"crane amused hazard monsoon thrift", false, true, "five words: about 62 bits"},
        {"9f2Kq8Zt0wLm", false, true, "12 random letters and digits: about 62 bits"},
        {"crane-amused-hazard-monsoon-thrift-outfit", false, false, ""},
        {"crane_amused.hazard monsoon-thrift+outfit", false, false, ""},
        {"zygote quixotic marmalade flume jettison obelisk", false, false, ""},
        {"Rf7!qz-M2v#Lp9@e", false, false, ""},
        {"Xk9#mP2$vL7@qR4w", false, false, ""},
    };
    for (const Case& c : cases) {
        const PasswordStrength files =
            EstimatePasswordStrength(Secret(std::string_view(c.password)), false);
        EXPECT_EQ(files.weak, c.weak) << c.password << " (" << c.why << "): " << files.bits;
        EXPECT_EQ(EstimatePasswordStrength(Secret(std::string_view(c.password)), true).weak,
                  c.weak_with_hidden_names)
            << c.password << " with hidden names (" << c.why << "): " << files.bits;
        EXPECT_DOUBLE_EQ(files.bits, std::min(files.zxcvbn_bits, files.words_bits)) << c.password;
    }
    const PasswordStrength hamlet =
        EstimatePasswordStrength("To be or not to be, that is the question", false);
    EXPECT_GT(hamlet.zxcvbn_bits, 100) << "zxcvbn alone does not know the line";
    EXPECT_NEAR(hamlet.seconds_on_a_gpu, std::exp2(hamlet.bits) / 1.1e7, 1);
}

double WordsBits(const char* password) {
    return EstimatePasswordStrength(Secret(std::string_view(password)), false).words_bits;
}

// A word counts by its rank in the lists: log2 of the guesses an attacker trying them in order
// needs. "the" is the first word of English Wikipedia's list, "horse" the 701st of all lists,
// "staple" comes from SCOWL's size 35 level; a word of no list counts by its letters.
TEST(PasswordStrength, WordsCountByTheirRank) {
    EXPECT_NEAR(WordsBits("the"), 1, 0.01);  // rank 1, but a word is at least one guess's bit
    EXPECT_NEAR(WordsBits("horse"), std::log2(701.0), 0.01);
    EXPECT_NEAR(WordsBits("staple"), std::log2(6467.0), 0.01);
    EXPECT_NEAR(WordsBits("zqxjvw"), 6 * std::log2(26.0), 0.01);
    // Case costs a bit for a capital first letter or all capitals.
    EXPECT_NEAR(WordsBits("Horse"), std::log2(701.0) + 1, 0.01);
    EXPECT_NEAR(WordsBits("HORSE"), std::log2(701.0) + 1, 0.01);
    // Digits and endings add little: a year is one of 140, "!" one of 14 common endings and
    // separators.
    EXPECT_NEAR(WordsBits("horse1984"), std::log2(701.0) + std::log2(140.0), 0.01);
    EXPECT_NEAR(WordsBits("horse!"), std::log2(701.0) + std::log2(14.0), 0.01);
}

// Passwords split at separators, digits and punctuation of any script: the words around an
// ideographic comma, Arabic-Indic digits or a middle dot are found in the lists.
TEST(PasswordStrength, WordsSplitInAnyScript) {
    const double horse_battery = std::log2(701.0) + std::log2(1970.0);
    EXPECT_NEAR(WordsBits("horse battery"), horse_battery + 1, 0.01);
    EXPECT_NEAR(WordsBits("horse、battery"), horse_battery + std::log2(33.0), 0.01);
    EXPECT_NEAR(WordsBits("horse·battery"), horse_battery + std::log2(33.0), 0.01);
    EXPECT_NEAR(WordsBits("horse٣battery"), horse_battery + std::log2(10.0) + 1,
                0.01);  // + a fragment
    // Words of other scripts count by their letters, Cyrillic ones lower-cased.
    EXPECT_DOUBLE_EQ(WordsBits("Пароль"), WordsBits("пароль") + 1);
    EXPECT_DOUBLE_EQ(WordsBits("ΣΕΑΥΤΌΝ"), WordsBits("σεαυτόν") + 1);
    EXPECT_DOUBLE_EQ(WordsBits("ÜBERMUT"), WordsBits("übermut") + 1);
}

// A word said again costs a reference to the words before it, not its letters once more.
TEST(PasswordStrength, RepeatsCountOnce) {
    EXPECT_NEAR(WordsBits("dragon dragon"), WordsBits("dragon") + 1 + 1, 0.01);
    EXPECT_LT(WordsBits("пароль пароль пароль пароль"), WordsBits("пароль") + 10);
    EXPECT_NEAR(WordsBits("我爱你我爱你"), WordsBits("我爱你") + 1, 0.01);
}

// Six or more different words of the EFF list, with any separators, capitals and endings, are
// strong even with hidden names: that is what the passphrase generator makes.
TEST(PasswordStrength, SixEffWordsWithAnySeparatorsAreStrong) {
    const char* const phrases[] = {
        "crane amused hazard monsoon thrift outfit",
        "crane-amused_hazard.monsoon,thrift+outfit",
        "Crane Amused Hazard Monsoon Thrift Outfit",
        "crane、amused、hazard、monsoon、thrift、outfit",
        "crane1amused2hazard3monsoon4thrift5outfit",
        "cranE amused hazard monsoon thrift outfit!",
        "abacus abdomen abdominal abide abiding ability",
    };
    for (const char* phrase : phrases) {
        const PasswordStrength strength =
            EstimatePasswordStrength(Secret(std::string_view(phrase)), true);
        EXPECT_FALSE(strength.weak) << phrase << ": " << strength.bits;
        EXPECT_GE(strength.bits, 6 * std::log2(7776.0)) << phrase;
    }
}

TEST(PasswordStrength, WarningLines) {
    EXPECT_FALSE(WeakPasswordWarning("crane-amused-hazard-monsoon-thrift-outfit", true));
    const auto plain = WeakPasswordWarning("a", false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain,
              "WARNING: weak password: it could be guessed in less than a second on one graphics "
              "card.");
    const auto hidden = WeakPasswordWarning("Tr0ub4dor&3", true);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->rfind("WARNING: weak password: it could be guessed in ", 0), 0u);
    EXPECT_NE(hidden->find("Hidden names let a password be tried very fast"), std::string::npos);
}

TEST(PasswordStrength, GuessingTimesReadAsPeopleSayThem) {
    const std::pair<double, const char*> cases[] = {
        {0.2, "less than a second"},
        {1, "about 1 second"},
        {90, "about 1.5 minutes"},
        {3 * 3600.0, "about 3 hours"},
        {1.3 * 31557600.0, "about 1.3 years"},
        {12000 * 31557600.0, "about 12,000 years"},
        {2e6 * 31557600.0, "more than a million years"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(DescribeGuessingTime(seconds), text);
}

TEST(Passphrase, WordsOfTheListJoinedByHyphens) {
    const std::set<std::string> list(kEffWords.begin(), kEffWords.end());
    ASSERT_EQ(list.size(), 7776u);
    std::set<std::string> seen;
    for (const int n : {1, 3, 6, 64}) {
        const Secret phrase = n == 6 ? GeneratePassphrase() : GeneratePassphrase(n);
        const std::string text(phrase.view());
        // A few words of the list have a hyphen of their own ("yo-yo"), so the phrase must be
        // readable as exactly n words of the list: counts[i] holds every number of words that
        // can make up text[0, i), with a hyphen before every word but the first.
        std::vector<std::set<int>> counts(text.size() + 1);
        counts[0].insert(0);
        for (std::size_t start = 0; start < text.size(); ++start) {
            if (counts[start].empty() || (start > 0 && text[start] != '-')) continue;
            const std::size_t word_start = start == 0 ? 0 : start + 1;
            for (std::size_t end = word_start + 1; end <= text.size(); ++end) {
                if (!list.count(text.substr(word_start, end - word_start))) continue;
                for (const int c : counts[start]) counts[end].insert(c + 1);
            }
        }
        EXPECT_EQ(counts[text.size()].count(n), 1u) << text;
        std::istringstream pieces{text};
        for (std::string piece; std::getline(pieces, piece, '-');) seen.insert(piece);
    }
    EXPECT_GT(seen.size(), 60u) << "words are drawn afresh";
    EXPECT_THROW(GeneratePassphrase(0), std::invalid_argument);
    EXPECT_THROW(GeneratePassphrase(65), std::invalid_argument);
    // The generator's passphrases are never warned about, not even with hidden names.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(WeakPasswordWarning(GeneratePassphrase(), true));
}

}  // namespace
}  // namespace nyx
