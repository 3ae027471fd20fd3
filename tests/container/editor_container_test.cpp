/*
 * Checks that a note's text becomes a container of UTF-16LE ciphertext followed by a 128-byte
 * salt, and that it can be read back. The tests write through EncryptEditorText or NoteWriter into
 * a memory stream, then Read rewinds it and joins the pieces that DecryptEditorStream hands over.
 * Round trips alone would miss an error made the same way in both directions, so ReferenceKey and
 * the OpenSSL helpers work out the expected bytes separately. The remaining cases cover containers
 * that are empty, too short or of odd length, and a wrong password.
 */
#include "container/editor_container.h"

#include <gtest/gtest.h>

#include "base/memory_stream.h"
#include "hashing/converters.h"
#include "support/openssl_reference.h"
#include "support/test_vectors.h"
#include "text/utf8.h"

namespace nyx {
namespace {

using test::Bytes;

Bytes Contents(TMemoryStream& s) {
    return Bytes(s.Memory(), s.Memory() + s.Size());
}

// The AES-256 key a container's salt and password give, computed with OpenSSL.
Bytes ReferenceKey(const std::string& password, const Bytes& salt) {
    // PBKDF2 is salted with the upper-case hex text of the salt, not its raw bytes: 128 bytes
    // become 256 characters. The 32 bytes it yields after 1000 rounds are hashed once more to give
    // the key.
    const std::string text = BytesToHexString(salt, false);
    return test::OsslDigest("SHA256",
                            test::OsslPbkdf2Sha256(Bytes(password.begin(), password.end()),
                                                   Bytes(text.begin(), text.end()), 1000, 32));
}

std::u16string U16(const std::string& text) {
    std::u16string out;
    Utf8Decoder decoder;
    decoder.Feed(text, out);
    return out;
}

// The text of a note, gathered from the pieces the reader hands over.
std::u16string Read(TMemoryStream& container, const Secret& password, bool* whole = nullptr) {
    // Writing leaves the stream at its end, so it is rewound here and callers can pass a container
    // straight after filling it. The result of the decryption is stored only when the caller asks
    // for it.
    std::u16string text;
    container.SetPosition(0);
    const bool w = DecryptEditorStream(container, password,
                                       [&](std::u16string_view piece) { text.append(piece); });
    if (whole != nullptr) *whole = w;
    return text;
}

TEST(EditorContainer, OneLetterGivesA130ByteContainer) {
    TMemoryStream out;
    ASSERT_TRUE(EncryptEditorText(u"A", out, "pw"));
    const Bytes container = Contents(out);
    ASSERT_EQ(container.size(), 130u);
    // The salt follows the ciphertext, so it starts after the two bytes of the single UTF-16 unit.
    const Bytes salt(container.begin() + 2, container.end());
    const Bytes key = ReferenceKey("pw", salt);
    // The inner call encrypts a zero block to get the starting vector. Encrypting that vector
    // again gives the first 16 bytes XORed onto the text.
    const Bytes pad = test::OsslAesBlock(key, test::OsslAesBlock(key, Bytes(16, 0)));
    EXPECT_EQ(container[0], 0x41 ^ pad[0]);
    EXPECT_EQ(container[1], 0x00 ^ pad[1]);
}

TEST(EditorContainer, RoundTripKeepsTheTextAndOpenSslReadsIt) {
    // The last text is 1,400,000 bytes in UTF-16, far more than the other cases, and the third
    // holds a surrogate pair.
    for (const std::string& text : {std::string("A"), std::string("line one\nline two\n"),
                                    std::string("Grüße 世界 𝄞"), std::string(700000, 'z')}) {
        TMemoryStream out;
        const std::u16string units = U16(text);
        ASSERT_TRUE(EncryptEditorText(units, out, "secret"));
        EXPECT_EQ(out.Size(), static_cast<std::int64_t>(2 * units.size() + 128));
        bool whole = false;
        EXPECT_EQ(Read(out, "secret", &whole), units);
        EXPECT_TRUE(whole);
        // UTF-16LE with no byte-order mark, as an independent reader sees it.
        Bytes le;
        for (char16_t u : units) {
            // The low byte goes first: U+4E16 is stored as 16 4E.
            le.push_back(static_cast<std::uint8_t>(u & 0xFF));
            le.push_back(static_cast<std::uint8_t>(u >> 8));
        }
        EXPECT_EQ(test::OsslOpenContainer(Contents(out), "secret"), le);
    }
}

// A note written in pieces of any size is the note written at once (the salt aside).
TEST(EditorContainer, PiecesOfAnySizeGiveTheSameText) {
    // These are 3020 units, with the clef's surrogate pair at 3000 and 3001. One-unit pieces
    // therefore split the pair between two calls.
    const std::u16string units = U16(std::string(3000, 'q') + "𝄞 and more" + std::string(9, 'r'));
    for (const std::size_t piece : {1u, 7u, 8u, 1000u, 4096u}) {
        TMemoryStream out;
        NoteWriter writer(out, "pw");
        // substr shortens the last piece by itself: in steps of 1000 the fourth call passes the
        // remaining 20 units.
        for (std::size_t at = 0; at < units.size(); at += piece)
            writer.Append(std::u16string_view(units).substr(at, piece));
        writer.Finish();
        EXPECT_EQ(writer.Units(), static_cast<std::int64_t>(units.size()));
        EXPECT_EQ(Read(out, "pw"), units) << piece;
    }
}

TEST(EditorContainer, EmptyTextWritesNothing) {
    TMemoryStream out;
    // False here means that there was nothing to encrypt. Not even a salt is written, so the
    // stream stays at size 0.
    EXPECT_FALSE(EncryptEditorText(u"", out, "pw"));
    EXPECT_EQ(out.Size(), 0);
}

TEST(EditorContainer, SaltOnlyContainerIsEmptyText) {
    TMemoryStream container;
    // With exactly 128 bytes no ciphertext remains. Reading this gives an empty text and counts as
    // whole, although the writer never produces such a container.
    const Bytes salt(128, 7);
    container.Write(salt.data(), salt.size());
    bool whole = false;
    EXPECT_EQ(Read(container, "pw", &whole), u"");
    EXPECT_TRUE(whole);
}

TEST(EditorContainer, ShortContainerRaisesBeforeAnythingIsDecrypted) {
    TMemoryStream container;
    // 100 bytes cannot hold the 128-byte salt, so no key can be derived.
    const Bytes junk = test::RandomTestBytes(100, 1);
    container.Write(junk.data(), junk.size());
    int pieces = 0;
    try {
        DecryptEditorStream(container, "pw", [&](std::u16string_view) { ++pieces; });
        // Reached only if the call above did not throw.
        ADD_FAILURE();
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
    EXPECT_EQ(pieces, 0);
}

TEST(EditorContainer, WrongPasswordGivesTextOfTheSameLength) {
    TMemoryStream out;
    ASSERT_TRUE(EncryptEditorText(u"a secret note", out, "right"));
    // Nothing in the container tells a wrong password from a right one. The length follows from
    // the container's size alone, so 13 units come back with other contents.
    const std::u16string wrong = Read(out, "wrong");
    EXPECT_EQ(wrong.size(), 13u);
    EXPECT_NE(wrong, u"a secret note");
}

TEST(EditorContainer, OddPlaintextIsNotWholeText) {
    // A container of 3 plaintext bytes cannot hold UTF-16 text: one unit, and a half.
    TMemoryStream container;
    // 131 bytes less the 128 of the salt leave 3: one full unit and a single byte over.
    const Bytes bytes = test::RandomTestBytes(131, 2);
    container.Write(bytes.data(), bytes.size());
    // Starts as true so that the false expected below must have come from the reader.
    bool whole = true;
    EXPECT_EQ(Read(container, "pw", &whole).size(), 1u);
    EXPECT_FALSE(whole);
}

TEST(EditorContainer, SameTextAndPasswordGiveDifferentContainers) {
    TMemoryStream first, second;
    ASSERT_TRUE(EncryptEditorText(u"same", first, "pw"));
    ASSERT_TRUE(EncryptEditorText(u"same", second, "pw"));
    EXPECT_NE(Contents(first), Contents(second)) << "every container gets a fresh salt";
}

}  // namespace
}  // namespace nyx
