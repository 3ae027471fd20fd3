#include "password/password_strength.h"

#include <zxcvbn.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/secure_wipe.h"
#include "password/eff_wordlist.h"
#include "password/password_phrases.h"
#include "password/password_words.h"
#include "text/unicode_tables.h"
#include "text/utf8.h"

namespace nyx {
namespace {

constexpr double kBitsPerEffWord = 12.925;  // log2(7776): a word drawn from the EFF list

// Memory that held a piece of the password is wiped before it is given back.
template <class T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() = default;
    template <class U>
    WipingAllocator(const WipingAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept {
        SecureWipe(p, n * sizeof(T));
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const WipingAllocator<U>&) const noexcept {
        return true;
    }
};
using Chars = std::vector<char32_t, WipingAllocator<char32_t>>;
using Bytes = std::vector<char, WipingAllocator<char>>;

// The password's code points; a byte that is not well-formed UTF-8 stands for itself as U+FFFD.
Chars CodePoints(std::string_view text) {
    Chars out;
    out.reserve(text.size());
    std::uint32_t code = 0;
    for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
        if (!DecodeUtf8At(text, i, code, length)) code = 0xFFFD, length = 1;
        out.push_back(code);
    }
    code = 0;
    return out;
}

void AppendUtf8(char32_t c, Bytes& out) {
    char bytes[4];
    out.insert(out.end(), bytes, PutUtf8(c, bytes));
    SecureWipe(bytes, sizeof bytes);
}

unicode::Properties PropertiesOf(char32_t c) {
    const auto ranges = unicode::Ranges();
    const auto after = std::upper_bound(
        ranges.begin(), ranges.end(), c,
        [](char32_t code, const unicode::RangeStart& range) { return code < range.first; });
    return {(after - 1)->char_class, (after - 1)->script};
}

// Lower case in every script (Unicode's simple mappings). Greek loses its accents, as people
// leave them out in passwords.
char32_t Lower(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    const char32_t lower = unicode::SimpleLowercase(c);
    switch (lower) {
        case U'ά':
            return U'α';
        case U'έ':
            return U'ε';
        case U'ή':
            return U'η';
        case U'ί':
        case U'ϊ':
        case U'ΐ':
            return U'ι';
        case U'ό':
            return U'ο';
        case U'ύ':
        case U'ϋ':
        case U'ΰ':
            return U'υ';
        case U'ώ':
            return U'ω';
        case U'ς':
            return U'σ';
        default:
            return lower;
    }
}

bool IsUpper(char32_t c) {
    return c < 0x80 ? c >= 'A' && c <= 'Z' : unicode::SimpleLowercase(c) != c;
}

// Ideographs and kana are written without spaces: each counts as a word of a phrase.
bool IsCharacterWord(char32_t c, std::uint8_t script) {
    return script == unicode::kHan || script == unicode::kHiragana ||
           script == unicode::kKatakana || (c >= 0x3400 && c <= 0x9FFF);
}

// The guesses for one character of a script that no word list holds: its letters in common
// use (the common Han and Hangul sets of about 2,500, kana about 90, an alphabet about 30).
double BitsPerCharacter(char32_t c, std::uint8_t script) {
    using namespace unicode;
    if (script == kHan || script == kHangul) return std::log2(2500.0);
    if (script == kHiragana || script == kKatakana) return std::log2(90.0);
    if (script == kLatin) return c < 0x80 ? std::log2(26.0) : std::log2(60.0);
    return std::log2(40.0);
}

// The ranked words, looked up by binary search over the compiled-in list.
class RankedWords {
  public:
    RankedWords() {
        words_.reserve(kPasswordWordCount);
        for (std::size_t p = 0; p < kPasswordWordPieceCount; ++p) {
            const std::string_view piece(kPasswordWordPieces[p]);
            for (std::size_t at = 0; at < piece.size();) {
                const std::size_t end = piece.find('\n', at);
                words_.push_back(piece.substr(at, end - at));
                at = end + 1;
            }
        }
        for (const char* word : kEffWords) eff_.emplace(word);
    }
    // The rank of word, 0 when no list holds it.
    std::uint32_t Rank(std::string_view word) const {
        const auto found = std::lower_bound(words_.begin(), words_.end(), word);
        if (found == words_.end() || *found != word) return 0;
        return kPasswordWordRanks[found - words_.begin()];
    }
    bool IsEff(std::string_view word) const { return eff_.count(word) != 0; }

  private:
    std::vector<std::string_view> words_;  // in byte order
    std::unordered_set<std::string_view> eff_;
};

const RankedWords& Words() {
    static const RankedWords words;
    return words;
}

// What a password is made of: runs of letters (with their marks), of digits, and of the rest
// (spaces, punctuation, symbols), in any script.
enum class RunKind { kWord, kDigits, kOther };

struct Run {
    RunKind kind;
    std::size_t begin, end;  // code points [begin, end)
};

std::vector<Run> RunsOf(const Chars& text) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unicode::Properties p = PropertiesOf(text[i]);
        RunKind kind = RunKind::kOther;
        if (unicode::IsDecimalDigit(text[i])) {
            kind = RunKind::kDigits;
        } else if (p.char_class == unicode::CharClass::kLetter) {
            kind = RunKind::kWord;
        } else if (p.char_class == unicode::CharClass::kMark && !runs.empty() &&
                   runs.back().kind == RunKind::kWord && runs.back().end == i) {
            kind = RunKind::kWord;
        }
        if (!runs.empty() && runs.back().kind == kind && runs.back().end == i) {
            runs.back().end = i + 1;
        } else {
            runs.push_back({kind, i, i + 1});
        }
    }
    return runs;
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

// The famous phrases as words (lower case), one after another, with the index of the phrase
// each word belongs to; and every word's positions.
class PhraseWords {
  public:
    PhraseWords() {
        for (std::size_t p = 0; p < kFamousPhrases.size(); ++p) {
            const Chars text = CodePoints(kFamousPhrases[p]);
            for (const Run& run : RunsOf(text)) {
                if (run.kind != RunKind::kWord) continue;
                for (Bytes& token : Tokens(text, run)) {
                    positions_[std::string(token.begin(), token.end())].push_back(words_.size());
                    words_.emplace_back(token.begin(), token.end());
                    phrase_of_.push_back(p);
                }
            }
        }
    }
    // The words of a run as a phrase reads them: lower case, and one word per ideograph or
    // kana.
    static std::vector<Bytes> Tokens(const Chars& text, const Run& run) {
        std::vector<Bytes> tokens;
        bool split_next = true;
        for (std::size_t i = run.begin; i < run.end; ++i) {
            const bool character_word = IsCharacterWord(text[i], PropertiesOf(text[i]).script);
            if (split_next || character_word) tokens.emplace_back();
            AppendUtf8(Lower(text[i]), tokens.back());
            split_next = character_word;
        }
        return tokens;
    }
    std::size_t Size() const { return words_.size(); }
    // The longest run of the given words, from the first on, that some phrase holds word for
    // word; whether those words are a whole phrase.
    std::pair<std::size_t, bool> LongestMatch(const std::vector<std::string_view>& words,
                                              std::size_t from) const {
        const auto found = positions_.find(words[from]);
        if (found == positions_.end()) return {0, false};
        std::size_t best = 0;
        bool whole = false;
        for (const std::size_t start : found->second) {
            std::size_t k = 0;
            while (from + k < words.size() && start + k < words_.size() &&
                   phrase_of_[start + k] == phrase_of_[start] &&
                   words_[start + k] == words[from + k]) {
                ++k;
            }
            const bool starts = start == 0 || phrase_of_[start - 1] != phrase_of_[start];
            const std::size_t end = start + k;
            const bool ends = end == words_.size() || phrase_of_[end] != phrase_of_[start];
            if (k > best || (k == best && starts && ends)) {
                best = k;
                whole = starts && ends;
            }
        }
        return {best, whole};
    }

  private:
    std::vector<std::string> words_;
    std::vector<std::size_t> phrase_of_;
    std::unordered_map<std::string, std::vector<std::size_t>, TextHash, std::equal_to<>> positions_;
};

const PhraseWords& Phrases() {
    static const PhraseWords phrases;
    return phrases;
}

// log2 of n choose k.
double Log2Choose(double n, double k) {
    return (std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1)) / std::log(2.0);
}

// The guesses for the letters' case: all lower costs nothing, a capital first letter or all
// capitals one bit, other mixes the choice of their capitals.
double CaseBits(const Chars& text, const Run& run) {
    std::size_t upper = 0, letters = 0;
    for (std::size_t i = run.begin; i < run.end; ++i) {
        if (PropertiesOf(text[i]).char_class != unicode::CharClass::kLetter) continue;
        ++letters;
        upper += IsUpper(text[i]);
    }
    if (upper == 0) return 0;
    if (upper == letters || (upper == 1 && IsUpper(text[run.begin]))) return 1;
    return std::max(1.0, Log2Choose(static_cast<double>(letters), static_cast<double>(upper)));
}

// A word of no list: its characters, or a shorter piece repeated ("abcabc", "我爱你我爱你").
double CharacterBits(const Chars& text, std::size_t begin, std::size_t end) {
    const std::size_t length = end - begin;
    for (std::size_t period = 1; period <= length / 2; ++period) {
        if (length % period != 0) continue;
        bool repeats = true;
        for (std::size_t i = begin + period; repeats && i < end; ++i) {
            repeats = Lower(text[i]) == Lower(text[i - period]);
        }
        if (repeats) {
            return CharacterBits(text, begin, begin + period) +
                   std::log2(static_cast<double>(length / period));
        }
    }
    double bits = 0;
    for (std::size_t i = begin; i < end; ++i) {
        bits += BitsPerCharacter(text[i], PropertiesOf(text[i]).script);
    }
    return bits;
}

// Digits: ten guesses each, but a year of the last and this century as one of 140.
double DigitBits(const Chars& text, const Run& run) {
    const std::size_t length = run.end - run.begin;
    double bits = static_cast<double>(length) * std::log2(10.0);
    if (length == 4) {
        int year = 0;
        for (std::size_t i = run.begin; i < run.end; ++i)
            year = year * 10 + static_cast<int>(text[i] & 0xF);
        if (text[run.begin] < 0x80 && year >= 1900 && year < 2040) bits = std::log2(140.0);
    }
    return bits;
}

// Separators, punctuation and symbols: a space costs one bit the first time, one of the few
// common separators and endings (one of 14) about four, any other symbol five; one used before
// in the password costs a bit (the attacker's choice to repeat it).
double OtherBits(const Chars& text, const Run& run, Chars& seen) {
    static constexpr std::u32string_view kCommon = U"-_.,+/:;!?*@#&";
    double bits = 0;
    for (std::size_t i = run.begin; i < run.end; ++i) {
        const char32_t c = text[i];
        if (std::find(seen.begin(), seen.end(), c) != seen.end()) {
            bits += 1;
            continue;
        }
        seen.push_back(c);
        bits += c == U' ' ? 1
                : kCommon.find(c) != std::u32string_view::npos
                    ? std::log2(static_cast<double>(kCommon.size()))
                    : std::log2(33.0);
    }
    return bits;
}

struct WordsEstimate {
    double bits = 0;
    bool six_eff_words = false;
};

// The passphrase-aware estimate: the password split into words, digits and the rest, each word
// counted by its rank in the word lists (or its characters), a word said before by a reference
// to it, and a run of words from a famous phrase as one guess among that phrase list's words.
WordsEstimate EstimateFromWords(std::string_view password) {
    const Chars text = CodePoints(password);
    const std::vector<Run> runs = RunsOf(text);
    const RankedWords& lists = Words();
    const PhraseWords& phrases = Phrases();
    double bits = 0;
    Chars seen;
    // The words of the password: for the phrases, and each run of letters' own cost.
    std::vector<Bytes> tokens;
    std::vector<std::size_t> first_token;  // of each run of letters
    std::vector<double> run_bits;
    std::vector<Bytes> lowered;
    std::size_t eff_words = 0;
    for (const Run& run : runs) {
        // A fragment of one or two letters or digits is where a random string breaks, not a
        // word: a bit for the attacker's choice of where it stands.
        if (run.kind != RunKind::kOther && run.end - run.begin <= 2 && runs.size() > 1) bits += 1;
        if (run.kind == RunKind::kDigits) {
            bits += DigitBits(text, run);
            continue;
        }
        if (run.kind == RunKind::kOther) {
            bits += OtherBits(text, run, seen);
            continue;
        }
        bits += CaseBits(text, run);
        Bytes word;
        for (std::size_t i = run.begin; i < run.end; ++i) AppendUtf8(Lower(text[i]), word);
        const std::string_view view(word.data(), word.size());
        double cost = CharacterBits(text, run.begin, run.end);
        if (const std::uint32_t rank = lists.Rank(view))
            cost = std::min(cost, std::max(1.0, std::log2(rank)));
        const bool eff = lists.IsEff(view);
        if (eff) cost = std::min(cost, kBitsPerEffWord);
        // A word said before: which of the words before it.
        std::size_t earlier = 0;
        bool repeated = false;
        for (const Bytes& before : lowered) {
            ++earlier;
            repeated = repeated || before == word;
        }
        if (repeated) {
            cost = std::min(cost, 1 + std::log2(static_cast<double>(earlier)));
        } else if (eff) {
            ++eff_words;
        }
        run_bits.push_back(cost);
        first_token.push_back(tokens.size());
        for (Bytes& token : PhraseWords::Tokens(text, run)) tokens.push_back(std::move(token));
        lowered.push_back(std::move(word));
    }
    first_token.push_back(tokens.size());
    std::vector<std::string_view> token_views;
    for (const Bytes& token : tokens) token_views.emplace_back(token.data(), token.size());

    // The cheapest reading of the runs of letters, each alone or several as part of a phrase.
    const std::size_t n = run_bits.size();
    const double per_phrase_word =
        std::log2(static_cast<double>(std::max<std::size_t>(phrases.Size(), 2)));
    std::vector<double> best(n + 1, std::numeric_limits<double>::infinity());
    std::vector<bool> by_phrase(n + 1, false);
    best[0] = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (best[j] + run_bits[j] < best[j + 1]) {
            best[j + 1] = best[j] + run_bits[j];
            by_phrase[j + 1] = by_phrase[j];
        }
        if (first_token[j] == first_token[j + 1]) continue;
        const auto [length, whole] = phrases.LongestMatch(token_views, first_token[j]);
        // At least three words of a phrase, or a whole phrase of two ("Jesus wept").
        for (std::size_t k = j + 1; k <= n; ++k) {
            const std::size_t covered = first_token[k] - first_token[j];
            if (covered > length) break;
            if (covered < 3 && !(whole && covered == length && covered >= 2)) continue;
            const double cost = best[j] + per_phrase_word + std::log2(static_cast<double>(covered));
            if (cost < best[k]) {
                best[k] = cost;
                by_phrase[k] = true;
            }
        }
    }
    WordsEstimate estimate;
    estimate.bits = bits + best[n];
    // The generator's passphrases: six or more different words of the EFF list, with any
    // separators. Drawn uniformly, each word adds exactly log2(7776) bits whatever its
    // frequency, so they count by the list, as the generator promises.
    if (eff_words >= 6 && eff_words == n && !by_phrase[n]) {
        estimate.six_eff_words = true;
        estimate.bits = std::max(estimate.bits, bits + static_cast<double>(n) * kBitsPerEffWord);
    }
    return estimate;
}

const char* StrengthWord(double bits) {
    if (bits < 30) return "very weak";
    if (bits < 50) return "weak";
    if (bits < 70) return "fair";
    if (bits < 90) return "strong";
    return "very strong";
}

}  // namespace

namespace {

// How many words of the EFF list make up text joined by single hyphens, as the passphrase
// generator writes them (a word with a hyphen of its own, "yo-yo", counts once; a word drawn
// twice counts twice: each draw adds its bits); 0 when text is not of that form.
int EffWordsJoinedByHyphens(std::string_view text) {
    const RankedWords& lists = Words();
    // most[i]: the most words that make up text[0, i) in that form, or -1.
    std::vector<int> most(text.size() + 1, -1);
    most[0] = 0;
    for (std::size_t start = 0; start < text.size(); ++start) {
        if (most[start] < 0 || (start > 0 && text[start] != '-')) continue;
        const std::size_t word_start = start == 0 ? 0 : start + 1;
        for (std::size_t end = word_start + 1; end <= text.size(); ++end) {
            if (lists.IsEff(text.substr(word_start, end - word_start))) {
                most[end] = std::max(most[end], most[start] + 1);
            }
        }
    }
    return std::max(most[text.size()], 0);
}

}  // namespace

PasswordStrength EstimatePasswordStrength(const Secret& password, bool hidden_names) {
    PasswordStrength strength;
    if (password.empty()) {
        strength.weak = true;
        strength.word = StrengthWord(0);
        return strength;
    }
    // zxcvbn wants a terminated string: one made in a secret's own pages, wiped after.
    Secret terminated = password.Clone();
    terminated.Append('\0');
    strength.zxcvbn_bits = std::max(ZxcvbnMatch(terminated.data(), nullptr, nullptr), 0.0);
    terminated.Clear();
    WordsEstimate words = EstimateFromWords(password.view());
    if (const int n = EffWordsJoinedByHyphens(password.view()); n >= 6) {
        words.six_eff_words = true;
        words.bits = std::max(words.bits, static_cast<double>(n) * kBitsPerEffWord);
    }
    strength.words_bits = words.bits;
    // The lower of the two, except for the generator's kind of passphrase, which its list
    // rates exactly.
    strength.bits = words.six_eff_words ? words.bits : std::min(strength.zxcvbn_bits, words.bits);
    const double rate = hidden_names ? kHiddenNameGuessesPerSecond : kContainerGuessesPerSecond;
    strength.seconds_on_a_gpu = std::exp2(strength.bits) / rate;
    strength.weak = strength.bits < (hidden_names ? kWeakWithHiddenNamesBelowBits : kWeakBelowBits);
    strength.word = StrengthWord(strength.bits);
    return strength;
}

std::string DescribeGuessingTime(double seconds) {
    return GuessingTimePhrase(seconds).English();
}

Phrase GuessingTimePhrase(double seconds) {
    struct Unit {
        double seconds;
        Phrase one;   // "about %1 year"
        Phrase many;  // "about %1 years"
    };
    static const Unit kUnits[] = {
        {31557600.0, Phrase("about %1 year"), Phrase("about %1 years")},
        {86400.0, Phrase("about %1 day"), Phrase("about %1 days")},
        {3600.0, Phrase("about %1 hour"), Phrase("about %1 hours")},
        {60.0, Phrase("about %1 minute"), Phrase("about %1 minutes")},
        {1.0, Phrase("about %1 second"), Phrase("about %1 seconds")},
    };
    if (seconds < 1) return Phrase("less than a second");
    if (seconds >= 31557600.0 * 1e6) return Phrase("more than a million years");
    for (const Unit& unit : kUnits) {
        if (seconds < unit.seconds) continue;
        const double count = seconds / unit.seconds;
        const double shown = count < 10 ? std::round(count * 10) / 10 : std::round(count);
        char number[32];
        std::snprintf(number, sizeof number, shown < 10 ? "%.1f" : "%.0f", shown);
        std::string text = number;
        if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
            text.resize(text.size() - 2);
        if (shown >= 1000) {
            // Thousands grouped, as people write years: 12,000.
            std::string grouped;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (i > 0 && (text.size() - i) % 3 == 0) grouped += ',';
                grouped += text[i];
            }
            text = grouped;
        }
        const int decimals = text.find('.') == std::string::npos ? 0 : 1;
        return (text == "1" ? unit.one : unit.many).With(Phrase::Number(text, shown, decimals));
    }
    return Phrase("less than a second");
}

std::optional<std::string> WeakPasswordWarning(const Secret& password, bool hidden_names) {
    const std::optional<Phrase> warning = WeakPasswordPhrase(password, hidden_names);
    if (!warning) return std::nullopt;
    return warning->English();
}

std::optional<Phrase> WeakPasswordPhrase(const Secret& password, bool hidden_names) {
    const PasswordStrength strength = EstimatePasswordStrength(password, hidden_names);
    if (!strength.weak) return std::nullopt;
    const Phrase time = GuessingTimePhrase(strength.seconds_on_a_gpu);
    if (hidden_names) {
        return Phrase(
            "WARNING: weak password: it could be guessed in %1 on one graphics card. "
            "Hidden names let a password be tried very fast (one hash, no "
            "iterations); use a long passphrase with them.",
            time);
    }
    return Phrase("WARNING: weak password: it could be guessed in %1 on one graphics card.", time);
}

}  // namespace nyx
