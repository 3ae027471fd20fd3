#include "base/phrase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "base/stream.h"

namespace nyx {
namespace {

// A stand-in for a catalogue: every source in capitals, placeholders left as they are.
std::string Shouted(const std::string& source) {
    std::string text = source;
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(Phrase, PartsGoInPlaceInOnePass) {
    struct Case {
        Phrase phrase;
        const char* english;
    };
    const Case cases[] = {
        {Phrase("Error: [%1] already exists; [%2] was not encrypted.", "a.txt", "b"),
         "Error: [a.txt] already exists; [b] was not encrypted."},
        // A name holding a placeholder is a name: it is not filled in again.
        {Phrase("[%1] and [%2]", "%2", "x"), "[%2] and [x]"},
        {Phrase("[%1] and [%2]", "%1%1", "%2"), "[%1%1] and [%2]"},
        // The same part twice, parts out of order.
        {Phrase("%2 %1 %2", "a", "b"), "b a b"},
        // A placeholder without its part, and a percent sign that is none, stay as they are.
        {Phrase("%1 of %2 at 50%", "one"), "one of %2 at 50%"},
        {Phrase("100%"), "100%"},
        {Phrase("%0 and %a"), "%0 and %a"},
        // Numbers as std::to_string writes them.
        {Phrase("%1 skipped, %2 failed", 3, std::size_t{12}), "3 skipped, 12 failed"},
        {Phrase("%1", std::string_view("view")), "view"},
        {Phrase(""), ""},
        {Phrase::Plain("plain %1 text"), "plain %1 text"},
        {Phrase(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.phrase.English(), c.english);
}

TEST(Phrase, NineParts) {
    EXPECT_EQ(Phrase("%9%8%7%6%5%4%3%2%1", "1", "2", "3", "4", "5", "6", "7", "8", "9").English(),
              "987654321");
    // "%10" is the first part and a zero: there is no tenth.
    EXPECT_EQ(Phrase("%10", "x").English(), "x0");
}

// More than nine parts cannot be written: the source has no placeholder for them.
static_assert(
    std::is_constructible_v<Phrase, const char*, int, int, int, int, int, int, int, int, int>);
static_assert(!std::is_constructible_v<Phrase, const char*, int, int, int, int, int, int, int, int,
                                       int, int>);
// A literal alone is never taken for a phrase without saying so.
static_assert(!std::is_convertible_v<const char*, Phrase>);

TEST(Phrase, NestedPhrasesAreTranslatedInTheirTurnAndPlainPartsNever) {
    const Phrase line = Phrase("Error: [%1] could not be %2: %3", "name.txt", Phrase("encrypted"),
                               Phrase::Plain("no space"));
    EXPECT_EQ(line.English(), "Error: [name.txt] could not be encrypted: no space");
    EXPECT_EQ(line.Rendered(Shouted), "ERROR: [name.txt] COULD NOT BE ENCRYPTED: no space");
    // A part's translation holding a placeholder is not filled in either.
    const auto odd = [](const std::string& source) {
        return source == "inner" ? std::string("%2") : source;
    };
    EXPECT_EQ(Phrase("%1 %2", Phrase("inner"), "b").Rendered(odd), "%2 b");
}

TEST(Phrase, JoinedPartsAndLaterParts) {
    const Phrase counts = Phrase::Joined(
        {Phrase("%1 encrypted").With(3), Phrase("%1 skipped", 0), Phrase::Plain("x")}, ", ");
    EXPECT_EQ(counts.English(), "3 encrypted, 0 skipped, x");
    EXPECT_EQ(counts.Rendered(Shouted), "3 ENCRYPTED, 0 SKIPPED, x");
    EXPECT_EQ(Phrase::Joined({}, ", ").English(), "");
    EXPECT_EQ(Phrase("about %1 years").With("1.5").English(), "about 1.5 years");
}

// A number keeps its English text, unless the front end writes it in the language of a
// translated sentence around it.
TEST(Phrase, NumbersAreWrittenAsTheSentenceAroundThemIs) {
    const Phrase time = Phrase("about %1 years").With(Phrase::Number("12,000", 12000, 0));
    EXPECT_EQ(time.English(), "about 12,000 years");
    const auto german = [](const Phrase& n, bool translated) {
        return translated ? std::to_string(static_cast<int>(n.Value())) + "/" +
                                std::to_string(n.Decimals())
                          : n.Text();
    };
    EXPECT_EQ(time.Rendered(Shouted, german), "ABOUT 12000/0 YEARS");
    const auto untranslated = [](const std::string& source) { return source; };
    EXPECT_EQ(time.Rendered(untranslated, german), "about 12,000 years");
    EXPECT_EQ(Phrase::Number("1.5", 1.5, 1).English(), "1.5");
}

TEST(Phrase, ErrorsCarryTheirPhraseAndKeepTheirEnglishText) {
    try {
        throw EInOutError(Phrase("Cannot open file \"%1\". %2", "a%1", "No such file"), 2);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Cannot open file \"a%1\". No such file");
        EXPECT_EQ(PhraseOf(e).Rendered(Shouted), "CANNOT OPEN FILE \"a%1\". No such file");
    }
    // An error that carries none gives its text, untranslated.
    const std::runtime_error plain("plain %1");
    EXPECT_TRUE(PhraseOf(plain).IsPlain());
    EXPECT_EQ(PhraseOf(plain).Rendered(Shouted), "plain %1");
    // One made from a string is plain as well.
    EXPECT_EQ(PhraseOf(EStreamError("as given")).Rendered(Shouted), "as given");
    EXPECT_EQ(PhraseOf(EReadError()).Rendered(Shouted), "STREAM READ ERROR");
}

}  // namespace
}  // namespace nyx
