#include "container/editor_container.h"

#include <gtest/gtest.h>

#include "container/key_derivation.h"
#include "hashing/converters.h"
#include "support/openssl_reference.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;

Bytes Contents(TMemoryStream& s) {
    return Bytes(s.Memory(), s.Memory() + s.Size());
}

// The AES-256 key a container's salt and password give, computed with OpenSSL.
Bytes ReferenceKey(const std::string& password, const Bytes& salt) {
    const std::string text = BytesToHexString(salt, false);
    return test::OsslDigest("SHA256",
                            test::OsslPbkdf2Sha256(Bytes(password.begin(), password.end()),
                                                   Bytes(text.begin(), text.end()), 1000, 32));
}

class EditorContainerTest : public testing::Test {
  protected:
    TNX_rijndael cipher;
    TMemoryStream buffer;
    EditorContainer editor{cipher, buffer};
};

TEST_F(EditorContainerTest, OneLetterGivesA130ByteContainer) {
    ASSERT_TRUE(editor.EncryptEditorText("A", "pw"));
    const Bytes container = Contents(buffer);
    ASSERT_EQ(container.size(), 130u);
    EXPECT_EQ(buffer.Position(), 0);
    const Bytes salt(container.begin() + 2, container.end());
    const Bytes key = ReferenceKey("pw", salt);
    const Bytes pad = test::OsslAesBlock(key, test::OsslAesBlock(key, Bytes(16, 0)));
    EXPECT_EQ(container[0], 0x41 ^ pad[0]);
    EXPECT_EQ(container[1], 0x00 ^ pad[1]);
    EXPECT_FALSE(cipher.Initialized()) << "no key stays in the shared cipher";
}

TEST_F(EditorContainerTest, RoundTripKeepsTheText) {
    for (const std::string& text : {std::string("A"), std::string("line one\nline two\n"),
                                    std::string("Grüße 世界 𝄞"), std::string(5000, 'z')}) {
        ASSERT_TRUE(editor.EncryptEditorText(text, "secret"));
        EXPECT_EQ(buffer.Size(), static_cast<std::int64_t>(2 * Utf8ToUtf16(text).size() + 128));
        TMemoryStream plain;
        ASSERT_TRUE(editor.DecryptEditorStream(plain, "secret"));
        EXPECT_EQ(buffer.Size(), 0) << "the buffer is emptied";
        bool well_formed = false;
        EXPECT_EQ(DecodeEditorPlaintext(plain, &well_formed), text);
        EXPECT_TRUE(well_formed);
    }
}

TEST_F(EditorContainerTest, EmptyTextWritesNothing) {
    buffer.Write("keep", 4);
    EXPECT_FALSE(editor.EncryptEditorText("", "pw"));
    EXPECT_EQ(Contents(buffer), Bytes({'k', 'e', 'e', 'p'}));
}

TEST_F(EditorContainerTest, SaltOnlyContainerIsEmptyText) {
    const Bytes salt(128, 7);
    buffer.Write(salt.data(), salt.size());
    TMemoryStream plain;
    EXPECT_TRUE(editor.DecryptEditorStream(plain, "pw"));
    EXPECT_EQ(plain.Size(), 0);
}

TEST_F(EditorContainerTest, ShortContainerRaisesAndChangesNothing) {
    const Bytes junk = test::RandomTestBytes(100, 1);
    buffer.Write(junk.data(), junk.size());
    TMemoryStream plain;
    plain.Write("old", 3);
    try {
        editor.DecryptEditorStream(plain, "pw");
        ADD_FAILURE();
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
    EXPECT_EQ(Contents(buffer), junk);
    EXPECT_EQ(plain.Size(), 3);
    EXPECT_FALSE(cipher.Initialized());
}

TEST_F(EditorContainerTest, WrongPasswordGivesTextOfTheSameLength) {
    ASSERT_TRUE(editor.EncryptEditorText("a secret note", "right"));
    TMemoryStream plain;
    ASSERT_TRUE(editor.DecryptEditorStream(plain, "wrong"));
    EXPECT_EQ(plain.Size(), 26);
    EXPECT_NE(DecodeEditorPlaintext(plain), "a secret note");
}

TEST_F(EditorContainerTest, SameTextAndPasswordGiveDifferentContainers) {
    ASSERT_TRUE(editor.EncryptEditorText("same", "pw"));
    const Bytes first = Contents(buffer);
    ASSERT_TRUE(editor.EncryptEditorText("same", "pw"));
    EXPECT_NE(Contents(buffer), first) << "every container gets a fresh salt";
}

}  // namespace
}  // namespace nyx
