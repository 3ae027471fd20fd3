/*
 * Checks the container format from both sides: what the writer produces is opened by a separate
 * OpenSSL reader and by the project's own reader. A container is ciphertext as long as the
 * plaintext, then a 128-byte salt, then optionally a trailer holding an encrypted name. Reading
 * takes two steps, which the helpers follow: ReadContainerLayout finds where the parts lie, and
 * ReadContainer decrypts by that layout after the stream is rewound. The remaining tests cover
 * lent buffers, piecewise calls, short input and the rules for accepting a trailer.
 */
#include "container/container_codec.h"

#include <gtest/gtest.h>

#include "base/buffered_stream.h"
#include "base/memory_stream.h"
#include "container/file_names.h"
#include "support/openssl_reference.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;

// Copies the whole buffer, wherever the stream's position stands.
Bytes Contents(TMemoryStream& s) {
    return Bytes(s.Memory(), s.Memory() + s.Size());
}

// Writing leaves the position at the end, so the input is rewound before it is read. No length is
// given here, and the count returned must match what was put in.
Bytes Encrypted(const Bytes& plain, const Secret& password) {
    TMemoryStream in, out;
    in.Write(plain.data(), plain.size());
    in.SetPosition(0);
    EXPECT_EQ(WriteContainer(in, out, password), static_cast<std::int64_t>(plain.size()));
    return Contents(out);
}

std::optional<ContainerLayout> Layout(const Bytes& container, const Secret& password,
                                      TrailerRule rule, std::string_view own_name = {}) {
    TMemoryStream s;
    s.Write(container.data(), container.size());
    return ReadContainerLayout(s, password, rule, own_name);
}

// No layout gives an empty result, the same as an empty plaintext, so TrailerRecognition asserts
// the layout before it compares contents.
Bytes Decrypted(const Bytes& container, const Secret& password, TrailerRule rule,
                std::string_view own_name = {}) {
    TMemoryStream s, out;
    s.Write(container.data(), container.size());
    const auto layout = ReadContainerLayout(s, password, rule, own_name);
    if (!layout) return {};
    // Finding the layout may leave the stream anywhere; the ciphertext starts at byte 0.
    s.SetPosition(0);
    ReadContainer(s, *layout, out, password);
    return Contents(out);
}

// Takes the container by value, so one container can serve many cases unchanged.
Bytes WithTrailer(Bytes container, const Secret& password, const std::string& name) {
    const TBytes trailer = MakeNameTrailer(password, name);
    container.insert(container.end(), trailer.begin(), trailer.end());
    return container;
}

// Our containers are what an independent reader (OpenSSL alone) expects, at every length class,
// and we read them back; lengths around the 1 MiB pieces cross a piece boundary.
TEST(ContainerCodec, WritesWhatOpenSslReadsAtEveryLength) {
    // Non-ASCII letters and a trailing space must reach the key derivation unaltered; the OpenSSL
    // reader gets the same bytes.
    const Secret password = "pässwörd ";
    for (const std::size_t n : {0u, 1u, 15u, 16u, 17u, 8192u, (1u << 20) - 1, 1u << 20,
                                (1u << 20) + 17, (2u << 20) + 5}) {
        const Bytes plain = test::RandomTestBytes(n, static_cast<std::uint32_t>(n));
        const Bytes container = Encrypted(plain, password);
        ASSERT_EQ(container.size(), n + 128) << n;
        // The salt starts right after the n ciphertext bytes and must hold no 0xFF. For n = 17 the
        // loop checks bytes 17 to 144. Evenly random salts would hold one in roughly four cases of
        // ten, so ten lengths would very likely show it.
        for (std::size_t i = n; i < container.size(); ++i) ASSERT_NE(container[i], 0xFF);
        EXPECT_EQ(test::OsslOpenContainer(container, "pässwörd "), plain) << n;
        EXPECT_EQ(Decrypted(container, password, TrailerRule::kRecognise), plain) << n;
    }
}

// Read ahead and written behind, the cipher works from one stream's buffer into the other's.
// Buffers of a size that is no whole number of blocks (40) leave less than a block of room at
// times; the rest then goes the copying way. The result is what OpenSSL reads either way.
TEST(ContainerCodec, LentBuffersCarryTheSameContainer) {
    const Secret password = "lent";
    for (const std::size_t n : {0u, 1u, 17u, 100u, (1u << 20) + 17, (2u << 20) + 5}) {
        const Bytes plain = test::RandomTestBytes(n, static_cast<std::uint32_t>(n) + 1);
        for (const std::size_t reading : {16u, 4096u, 1u << 20}) {
            for (const std::size_t writing : {40u, 4096u, 1u << 20}) {
                // Tiny buffers over megabytes: a thread handover every few blocks, slow.
                if ((reading == 16 || writing == 40) && n > 4096) continue;
                TMemoryStream source, container;
                source.Write(plain.data(), plain.size());
                source.SetPosition(0);
                {
                    ReadAheadReader ahead(source, reading);
                    BufferedWriter behind(container, writing);
                    // Without lending on both sides the copying way would run and this test would
                    // prove nothing new.
                    ASSERT_TRUE(ahead.Lends() && behind.Lends());
                    WriteContainer(ahead, behind, password, static_cast<std::int64_t>(n));
                    // The writer may still hold bytes, so it is flushed before the container is
                    // looked at; the end of the block finishes both wrappers before the streams
                    // are used again.
                    behind.Flush();
                }
                const Bytes written = Contents(container);
                ASSERT_EQ(written.size(), n + 128) << n << " " << reading << " " << writing;
                EXPECT_EQ(test::OsslOpenContainer(written, "lent"), plain)
                    << n << " " << reading << " " << writing;

                // These containers carry no trailer, so the last 128 bytes are the salt and kNone
                // suffices.
                const auto layout = Layout(written, password, TrailerRule::kNone);
                ASSERT_TRUE(layout.has_value());
                container.SetPosition(0);
                TMemoryStream back;
                {
                    ReadAheadReader ahead(container, reading);
                    BufferedWriter behind(back, writing);
                    ReadContainer(ahead, *layout, behind, password);
                    behind.Flush();
                }
                EXPECT_EQ(Contents(back), plain) << n << " " << reading << " " << writing;
            }
        }
    }
}

// Pieces of whole blocks, then one partial piece: the bytes of a single call.
TEST(ContainerCodec, PiecesCarryTheChain) {
    const Secret password = "pw";
    const Bytes plain = test::RandomTestBytes(100, 5);
    const Bytes container = Encrypted(plain, password);
    const TBytes salt(container.end() - 128, container.end());
    // Each size is a multiple of the 16-byte block, so only the last piece is partial: 48 splits
    // the 100 bytes into 48, 48 and 4. A new decryptor is made for each size because it carries
    // the chain from call to call.
    for (const std::size_t piece : {16u, 32u, 48u, 96u}) {
        Bytes data = plain;
        ContainerDecryptor decryptor(password, salt);
        Bytes cipher(container.begin(), container.begin() + 100);
        for (std::size_t at = 0; at < cipher.size(); at += piece)
            decryptor.Decrypt(cipher.data() + at, std::min(piece, cipher.size() - at));
        EXPECT_EQ(cipher, plain) << piece;
    }
    ContainerEncryptor encryptor(password);
    std::uint8_t block[16] = {};
    // Five bytes end the chain, so even a whole block after them is refused.
    encryptor.Encrypt(block, 5);
    EXPECT_THROW(encryptor.Encrypt(block, 16), std::logic_error) << "nothing after a partial block";
}

// The caller promises 6 bytes and the stream holds 5. The writer must throw instead of passing off
// a shorter container as complete.
TEST(ContainerCodec, AKnownLengthThatEndsEarlyIsAnError) {
    TMemoryStream in, out;
    in.Write("short", 5);
    in.SetPosition(0);
    EXPECT_THROW(WriteContainer(in, out, "pw", 6), EReadError);
}

// 127 bytes are one short of a salt, so there is no layout under either rule. Exactly 128 are a
// salt with empty ciphertext, which is valid.
TEST(ContainerCodec, TooShortForASaltHasNoLayout) {
    for (const std::size_t n : {0u, 1u, 127u}) {
        EXPECT_FALSE(Layout(Bytes(n, 1), "pw", TrailerRule::kRecognise).has_value()) << n;
        EXPECT_FALSE(Layout(Bytes(n, 1), "pw", TrailerRule::kNone).has_value()) << n;
    }
    const auto salt_only = Layout(Bytes(128, 3), "pw", TrailerRule::kRecognise);
    ASSERT_TRUE(salt_only.has_value());
    EXPECT_EQ(salt_only->CiphertextLength(), 0);
}

// Which trailers a reader takes: only a name block that decrypts, under the password, to a
// container name or to the file's own name, and only when the salt still fits before it.
TEST(ContainerCodec, TrailerRecognition) {
    const Secret password = "pw";
    const Bytes plain = test::RandomTestBytes(300, 9);
    const Bytes container = Encrypted(plain, password);
    // A trailer of 0 means that none was recognised; the layout still exists. Otherwise it is the
    // name's length plus 13, so the 11 letters of renamed-001 give 24.
    struct Case {
        const char* what;
        Bytes file;
        std::string own_name;
        Secret password;
        TrailerRule rule;
        std::int64_t trailer;
    };
    const std::string name = "report.gkg.nyx";
    const Case cases[] = {
        {"a container name", WithTrailer(container, password, name), "", "pw",
         TrailerRule::kRecognise, static_cast<std::int64_t>(name.size() + 13)},
        {"the file's own name, whatever it is", WithTrailer(container, password, "renamed-001"),
         "renamed-001", "pw", TrailerRule::kRecognise, 24},
        {"another name that is no container name", WithTrailer(container, password, "x.pdf"),
         "y.pdf", "pw", TrailerRule::kRecognise, 0},
        {"a wrong password", WithTrailer(container, password, name), "", "other",
         TrailerRule::kRecognise, 0},
        {"a note never has one", WithTrailer(container, password, name), "", "pw",
         TrailerRule::kNone, 0},
        {"no trailer at all", container, "", "pw", TrailerRule::kRecognise, 0},
    };
    for (const Case& c : cases) {
        const auto layout = Layout(c.file, c.password, c.rule, c.own_name);
        ASSERT_TRUE(layout.has_value()) << c.what;
        EXPECT_EQ(layout->trailer, c.trailer) << c.what;
        // Where an appended trailer is not recognised, its bytes count as part of the container
        // and the plaintext would not come back, so contents are compared only for accepted
        // trailers.
        if (c.trailer != 0) {
            EXPECT_EQ(Decrypted(c.file, c.password, c.rule, c.own_name), plain) << c.what;
        }
    }
    // A trailer whose name block would leave no room for the salt is not one.
    Bytes tiny = WithTrailer(Bytes(120, 1), password, name);
    // The file is 120 + 27 = 147 bytes. Taking the trailer off would leave 120, less than a salt,
    // so it is not accepted; the whole 147 still make a layout.
    const auto layout = Layout(tiny, password, TrailerRule::kRecognise);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->trailer, 0);
}

// The trailer is the encrypted name, 12 more bytes and a final length byte that counts all before
// it: 14 + 12 = 26. One byte holds at most 255, so 243 letters are the longest name that fits, and
// 244 would need 256.
TEST(ContainerCodec, NameTrailerLayout) {
    const TBytes trailer = MakeNameTrailer("pw", "report.gkg.nyx");
    ASSERT_EQ(trailer.size(), 14u + 12u + 1u);
    EXPECT_EQ(trailer.back(), 26);
    EXPECT_TRUE(NameFitsTrailer(std::string(243, 'n')));
    EXPECT_FALSE(NameFitsTrailer(std::string(244, 'n')));
    EXPECT_THROW(MakeNameTrailer("pw", std::string(244, 'n')), std::length_error);

    TMemoryStream s;
    const Bytes body(200, 4);
    s.Write(body.data(), body.size());
    s.Write(trailer.data(), trailer.size());
    // The trailer is found from the end of the stream, whatever comes before it. The size reported
    // includes the length byte, hence 27 and not 26.
    const auto stored = ReadNameTrailer(s, "pw");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, "report.gkg.nyx");
    EXPECT_EQ(stored->trailer, 27);
}

}  // namespace
}  // namespace nyx
