#pragma once

#include <concepts>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace nyx {

// A text for the user with its changing parts kept apart, so that a front end can show it in
// the user's language: the English source with %1..%9, and the parts put in their place. A part
// is shown as it is (a file name, a number, a system's reason) or is a Phrase of its own,
// translated in its turn (a verb put into a sentence). The English text is what the command
// line prints and what every test reads.
//
// The source is always written as a call expression with one string literal,
// Phrase("Error: [%1] ...", name), which is how the catalogue's extraction finds it.
class Phrase {
  public:
    // An empty plain text.
    Phrase() = default;

    template <typename... Args>
    requires(sizeof...(Args) <= 9) explicit Phrase(const char* source, Args&&... args)
        : kind_(Kind::kSource), text_(source) {
        args_.reserve(sizeof...(Args));
        (args_.push_back(Part(std::forward<Args>(args))), ...);
    }

    // A text shown as it is, never translated.
    static Phrase Plain(std::string text);
    // A number as English writes it ("12,000", "1.5"), which a front end may write as the
    // user's language does: value with decimals digits after the point.
    static Phrase Number(std::string english, double value, int decimals);
    // parts, each translated, with separator between them: "3 encrypted, 0 skipped".
    static Phrase Joined(std::vector<Phrase> parts, std::string separator);

    // The same source with one more part, for %N not yet given.
    template <typename Arg>
    Phrase With(Arg&& arg) const {
        Phrase more = *this;
        more.args_.push_back(Part(std::forward<Arg>(arg)));
        return more;
    }

    bool IsPlain() const { return kind_ == Kind::kPlain; }
    bool IsJoined() const { return kind_ == Kind::kJoined; }
    // The English source (with %N), the plain text or number, or the separator of a joined
    // phrase.
    const std::string& Text() const { return text_; }
    double Value() const { return value_; }
    int Decimals() const { return decimals_; }
    const std::vector<Phrase>& Parts() const { return args_; }

    // The English text: every part in place, in one pass (a part holding "%2" stays as it is).
    std::string English() const;

    // The same with each part, and the source itself, through translate: the way a front end
    // shows it in another language. translate(source) gives the translated pattern;
    // number(part, translated) the text of a Number part, where translated says whether the
    // sentence around it was translated (an English sentence keeps its English number).
    template <typename Translate, typename WriteNumber>
    std::string Rendered(const Translate& translate, const WriteNumber& number) const {
        if (kind_ == Kind::kPlain || kind_ == Kind::kNumber) return text_;
        const std::string pattern = kind_ == Kind::kSource ? translate(text_) : std::string();
        const bool translated = kind_ == Kind::kSource && pattern != text_;
        std::vector<std::string> parts;
        parts.reserve(args_.size());
        for (const Phrase& part : args_) {
            parts.push_back(part.kind_ == Kind::kNumber ? number(part, translated)
                                                        : part.Rendered(translate, number));
        }
        if (kind_ == Kind::kJoined) return Join(parts, text_);
        return FillIn(pattern, parts);
    }
    template <typename Translate>
    std::string Rendered(const Translate& translate) const {
        return Rendered(translate, [](const Phrase& n, bool) { return n.Text(); });
    }

    // pattern with parts[N-1] in place of each %N (N 1..9) that has a part; one pass.
    static std::string FillIn(std::string_view pattern, const std::vector<std::string>& parts);

  private:
    enum class Kind { kPlain, kSource, kJoined, kNumber };

    static std::string Join(const std::vector<std::string>& parts, const std::string& separator);

    static Phrase Part(Phrase phrase) { return phrase; }
    static Phrase Part(std::string text) { return Plain(std::move(text)); }
    static Phrase Part(std::string_view text) { return Plain(std::string(text)); }
    static Phrase Part(const char* text) { return Plain(text); }
    template <std::integral Number>
    requires(!std::same_as<Number, bool> && !std::same_as<Number, char>) static Phrase
        Part(Number number) {
        return Plain(std::to_string(number));
    }

    Kind kind_ = Kind::kPlain;
    std::string text_;
    std::vector<Phrase> args_;
    double value_ = 0;  // of a number
    int decimals_ = 0;
};

// An error whose message a front end can show in the user's language: what() stays the English
// text, Said() is its phrase.
class EPhrased {
  public:
    const Phrase& Said() const noexcept { return said_; }

  protected:
    explicit EPhrased(Phrase said) : said_(std::move(said)) {}
    ~EPhrased() = default;
    EPhrased(const EPhrased&) = default;
    EPhrased& operator=(const EPhrased&) = default;

  private:
    Phrase said_;
};

// The phrase an error carries, or its what() as plain text.
Phrase PhraseOf(const std::exception& error);

}  // namespace nyx
