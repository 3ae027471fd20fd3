#include "fileops/password_strength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <vector>

#include "fileops/eff_wordlist.h"
#include "fileops/passphrase.h"

namespace nyx {
namespace {

// Which passwords are warned about, for files and for hidden names: the thresholds follow the
// guess rates, and word passphrases count by the words an attacker would try.
TEST(PasswordStrength, WeakAndStrongPasswords) {
    struct Case {
        const char* password;
        bool weak;
        bool weak_with_hidden_names;
    };
    const Case cases[] = {
        {"a", true, true},
        {"password", true, true},
        {"iloveyou123", true, true},
        {"Tr0ub4dor&3", true, true},
        {"correct horse battery staple", true, true},         // 4 words: 54 bits, not zxcvbn's 70
        {"crane amused hazard monsoon thrift", false, true},  // 5 words: 67 bits
        {"crane-amused-hazard-monsoon-thrift-outfit", false, false},  // 6 words: 80 bits
        {"Xk9#mP2$vL7@qR4w", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EstimatePasswordStrength(Secret(std::string_view(c.password)), false).weak,
                  c.weak)
            << c.password;
        EXPECT_EQ(EstimatePasswordStrength(Secret(std::string_view(c.password)), true).weak,
                  c.weak_with_hidden_names)
            << c.password << " with hidden names";
    }
    const PasswordStrength four = EstimatePasswordStrength("correct horse battery staple", false);
    EXPECT_NEAR(four.bits, 4 * std::log2(7776.0) + 2.3, 0.01);
    EXPECT_NEAR(four.seconds_on_a_gpu, std::exp2(four.bits) / 1.1e7, 1);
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
