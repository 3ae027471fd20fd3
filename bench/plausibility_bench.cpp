// How often the plausibility check takes a wrong password's garbage for text, and how fast it
// reads. A wrong password decrypts a note to uniformly random bytes, so random code units are
// the model for the large count; a smaller count goes through the real codec.
//
// Usage: plausibility_bench [RANDOM_TRIALS [CODEC_TRIALS [MEBIBYTES]]]
//        (defaults: 100000 per length, 10000 per length, 64)
//        plausibility_bench --files < NUL-separated paths
//        (real files: every one that is UTF-8 text is judged; the rejected ones are listed)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "base/memory_stream.h"
#include "base/secret.h"
#include "container/editor_container.h"
#include "text/text_plausibility.h"
#include "text/utf8.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kLengths[] = {1, 2, 4, 8, 12, 16, 20, 32, 40, 60, 64, 200, 256, 4096};

// One-sided 95% upper bound of a rate seen as hits out of trials (Wilson score interval; the
// rule of three when nothing was seen).
double UpperBound(long hits, long trials) {
    // With no hits the bound is simply 3 / trials: 100000 clean trials give 0.003%.
    if (hits == 0) return 3.0 / static_cast<double>(trials);
    const double n = static_cast<double>(trials), p = static_cast<double>(hits) / n, z = 1.645;
    // For 10 hits in 1000 trials the centre is about 0.01135 and the spread 0.00535; divided by
    // 1.0027 this gives a bound near 1.67%. When every trial is a hit the result is exactly 1, so
    // the bound does not exceed 100%.
    const double centre = p + z * z / (2 * n);
    const double spread = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
    return (centre + spread) / (1 + z * z / n);
}

void PrintRow(std::size_t length, long accepted, long trials, double seconds) {
    std::printf("%8zu %10ld %10ld %12.3g%% %12.3g%% %9.1f\n", length, accepted, trials,
                100.0 * static_cast<double>(accepted) / static_cast<double>(trials),
                100.0 * UpperBound(accepted, trials), seconds);
}

void PrintHeader(const char* title) {
    std::printf("\n%s\n%8s %10s %10s %13s %13s %9s\n", title, "units", "accepted", "trials", "rate",
                "95% bound", "seconds");
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void RandomUnits(long trials) {
    PrintHeader("Random code units (the model of a wrong password's decryption)");
    std::mt19937_64 random(1);
    for (const std::size_t length : kLengths) {
        const auto start = Clock::now();
        std::u16string text(length, u'\0');
        long accepted = 0;
        for (long t = 0; t < trials; ++t) {
            // Four units from each 64-bit draw.
            for (std::size_t i = 0; i < length; i += 4) {
                std::uint64_t bits = random();
                for (std::size_t k = i; k < std::min(length, i + 4); ++k, bits >>= 16) {
                    text[k] = static_cast<char16_t>(bits);
                }
            }
            nyx::TextPlausibility check;
            check.Add(text);
            accepted += check.Plausible();
        }
        PrintRow(length, accepted, trials, Seconds(start));
    }
}

void RealCodec(long trials) {
    PrintHeader("Notes encrypted with the real codec, opened with wrong passwords");
    // Each encrypted note is reused for 100 wrong passwords, so 10000 trials need only 100
    // encryptions per length.
    constexpr long kPasswordsPerNote = 100;
    const std::u16string source =
        u"Milk, eggs, bread. Позвонить маме в воскресенье. 明天开会。Call the dentist at 3pm; "
        u"パスワードは机の中。";
    std::mt19937 random(2);
    for (const std::size_t length : {8u, 12u, 16u, 20u}) {
        const auto start = Clock::now();
        long accepted = 0, done = 0;
        while (done < trials) {
            nyx::TMemoryStream note;
            // The subtraction is unsigned, so source must stay longer than the greatest length in
            // the list; an equal length would make the modulus zero.
            const std::u16string text = source.substr(random() % (source.size() - length), length);
            nyx::EncryptEditorText(text, note, "the right password");
            // Both conditions are needed for the exact count: 250 trials use three notes with 100,
            // 100 and 50 passwords.
            for (long p = 0; p < kPasswordsPerNote && done < trials; ++p, ++done) {
                // Decimal digits alone can't equal the right password, so each opening is a wrong
                // one.
                const nyx::Secret wrong(std::to_string(random()));
                // Every attempt has to read the same note again from its start.
                note.SetPosition(0);
                nyx::TextPlausibility check;
                nyx::DecryptEditorStream(note, wrong,
                                         [&](std::u16string_view piece) { check.Add(piece); });
                accepted += check.Plausible();
            }
        }
        PrintRow(length, accepted, trials, Seconds(start));
    }
}

// Reads a text of the given size in pieces of 1 MiB, as the note reader hands them over.
double MegabytesPerSecond(const std::u16string& text) {
    constexpr std::size_t kPiece = 512 * 1024;  // code units
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        nyx::TextPlausibility check;
        // The last piece may be shorter, since substr stops at the end of the text.
        for (std::size_t at = 0; at < text.size(); at += kPiece) {
            check.Add(std::u16string_view(text).substr(at, kPiece));
        }
        // The volatile write uses the verdict, so the compiler can't drop the work being timed.
        volatile bool sink = check.Plausible();
        (void)sink;
        // Two bytes per code unit and 10^6 bytes per MB, whereas the size argument is in MiB. The
        // best run is kept as the one least disturbed by other load.
        best = std::max(best, static_cast<double>(text.size() * 2) / 1e6 / Seconds(start));
    }
    return best;
}

void Speed(std::size_t mebibytes) {
    // 64 MiB makes 33554432 code units of two bytes each.
    const std::size_t units = mebibytes * 1024 * 1024 / 2;
    const std::u16string samples[] = {
        u"The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs.\n",
        u"Все люди рождаются свободными и равными в своем достоинстве и правах. Ελλάδα.\n",
        u"すべての人間は、生まれながらにして自由であり、かつ、尊厳と権利とについて平等である。\n",
        u"모든 인간은 태어날 때부터 자유로우며 그 존엄과 권리에 있어 동등하다. "
        u"😀👍🏽\n",
    };
    std::printf("\nSpeed over %zu MiB, in pieces of 1 MiB (best of three runs)\n", mebibytes);
    // Matched to samples by index, so the two arrays must keep the same order and length.
    const char* names[] = {"English", "Russian and Greek", "Japanese", "Korean and emoji"};
    for (std::size_t i = 0; i < std::size(samples); ++i) {
        std::u16string text;
        // The loop below can overshoot by less than one sample; the extra room avoids a
        // reallocation.
        text.reserve(units + samples[i].size());
        while (text.size() < units) text += samples[i];
        // Cuts the overshoot, so all languages are timed on the same number of units.
        text.resize(units);
        std::printf("%-20s %8.0f MB/s\n", names[i], MegabytesPerSecond(text));
    }
    std::u16string random_text(units, u'\0');
    std::mt19937_64 random(3);
    for (char16_t& unit : random_text) unit = static_cast<char16_t>(random());
    // Garbage is decided at its first unpaired surrogate; the rest is only counted.
    const auto start = Clock::now();
    nyx::TextPlausibility check;
    check.Add(random_text);
    // The verdict is taken before the clock is read in the call below, so its cost is included.
    const bool plausible = check.Plausible();
    std::printf("%-20s %8.3f ms for all of it (%s)\n", "random units", 1000 * Seconds(start),
                plausible ? "plausible" : "implausible");
}

// Real files as notes: each file that is well-formed UTF-8 without NUL bytes (text, not a binary
// that happens to decode) is judged whole, as a note of that text would be when opened.
int JudgeFiles() {
    long judged = 0, rejected = 0, skipped = 0;
    std::int64_t units = 0;
    std::string path;
    while (std::getline(std::cin, path, '\0')) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        const std::string bytes = content.str();
        if (!in || bytes.empty() || bytes.find('\0') != std::string::npos ||
            !nyx::IsValidUtf8(bytes)) {
            ++skipped;
            continue;
        }
        std::u16string text;
        nyx::Utf8Decoder decoder;
        decoder.Feed(bytes, text);
        nyx::TextPlausibility check;
        check.Add(text);
        ++judged;
        units += static_cast<std::int64_t>(text.size());
        if (!check.Plausible()) {
            ++rejected;
            std::printf("rejected %s: %s\n", path.c_str(), check.Reason().c_str());
        }
    }
    std::printf(
        "%ld UTF-8 text files judged (%.1f Mi code units), %ld rejected, %ld others "
        "skipped\n",
        judged, static_cast<double>(units) / (1 << 20), rejected, skipped);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--files") return JudgeFiles();
    const long random_trials = argc > 1 ? std::atol(argv[1]) : 100000;
    const long codec_trials = argc > 2 ? std::atol(argv[2]) : 10000;
    const std::size_t mebibytes = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 64;
    if (random_trials <= 0 || codec_trials <= 0 || mebibytes == 0) {
        std::fprintf(stderr, "usage: plausibility_bench [RANDOM_TRIALS [CODEC_TRIALS [MiB]]]\n");
        return 2;
    }
    std::printf(
        "False accepts of the text plausibility check (a rate of wrong passwords whose\n"
        "decryption it takes for text; units are UTF-16 code units, one per character)\n");
    RandomUnits(random_trials);
    RealCodec(codec_trials);
    Speed(mebibytes);
    return 0;
}
