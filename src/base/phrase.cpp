/*
 * Builds phrases of each kind and turns them into text. English() renders with a translation that
 * returns its source unchanged, and rendering ends in FillIn for a sentence or Join for a list.
 */
#include "base/phrase.h"

namespace nyx {

Phrase Phrase::Plain(std::string text) {
    Phrase plain;
    plain.text_ = std::move(text);
    return plain;
}

Phrase Phrase::Number(std::string english, double value, int decimals) {
    Phrase number;
    number.kind_ = Kind::kNumber;
    number.text_ = std::move(english);
    number.value_ = value;
    number.decimals_ = decimals;
    return number;
}

Phrase Phrase::Joined(std::vector<Phrase> parts, std::string separator) {
    Phrase joined;
    joined.kind_ = Kind::kJoined;
    joined.text_ = std::move(separator);
    joined.args_ = std::move(parts);
    return joined;
}

std::string Phrase::English() const {
    return Rendered([](const std::string& source) -> const std::string& { return source; });
}

std::string Phrase::FillIn(std::string_view pattern, const std::vector<std::string>& parts) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Inserted text is not scanned again: "%1 of %2" with "%2" and "5" gives "%2 of 5". A
        // marker without a part stays as written, and only one digit is read, so "%10" is part 1
        // followed by "0".
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < parts.size()) {
                text += parts[n];
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

std::string Phrase::Join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += separator;
        text += parts[i];
    }
    return text;
}

Phrase PhraseOf(const std::exception& error) {
    // A cross-cast: it finds the EPhrased base of the thrown object, although EPhrased does not
    // derive from std::exception.
    if (const auto* phrased = dynamic_cast<const EPhrased*>(&error)) return phrased->Said();
    return Phrase::Plain(error.what());
}

}  // namespace nyx
