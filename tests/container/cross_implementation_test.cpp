// Containers written by our code are read by an independent implementation (Python's hashlib
// and the openssl command), and the other way round.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "base/file_stream.h"
#include "base/memory_stream.h"
#include "container/container_codec.h"
#include "container/editor_container.h"
#include "container/file_names.h"
#include "hashing/converters.h"
#include "hashing/encoding.h"
#include "os/path_helpers.h"
#include "support/independent_container.h"
#include "support/temp_dir.h"

namespace nyx {
namespace {

using test::Bytes;

using test::Hex;
using test::Independent;
using test::Quoted;

// A file container as batch encryption writes it: our codec.
void WriteFileContainer(const std::string& path, const Bytes& plain, const std::string& password) {
    TMemoryStream source;
    source.Write(plain.data(), plain.size());
    // Writing left the position behind the last byte, so the source is rewound for the encryption
    // to start at the first plaintext byte.
    source.SetPosition(0);
    TFileStream target(path, FileMode::CreateExclusive);
    WriteContainer(source, target, Secret(password));
    target.Close();
}

// Our codec reading a file container, its name trailer recognised as every route does.
Bytes ReadFileContainer(const std::string& path, const std::string& password,
                        std::int64_t expected_trailer) {
    TFileStream source(path, FileMode::Read);
    // The password is needed even for the layout, because a hidden name's trailer can only be
    // recognised by decrypting it. The file's own name is passed along as well.
    const auto layout =
        ReadContainerLayout(source, Secret(password), TrailerRule::kRecognise, FileNamePart(path));
    EXPECT_TRUE(layout.has_value());
    if (!layout) return {};
    EXPECT_EQ(layout->trailer, expected_trailer);
    // Finding the layout has already used the stream, and the ciphertext begins at byte 0.
    source.SetPosition(0);
    TMemoryStream plain;
    ReadContainer(source, *layout, plain, Secret(password));
    return Bytes(plain.Memory(), plain.Memory() + plain.Size());
}

// Empty and one-byte input, both sides of a 16-byte AES block, both sides of 8192 bytes, and a
// length spanning many blocks.
const std::size_t kLengths[] = {0, 1, 15, 16, 17, 8191, 8192, 8193, 100000};
// Non-ASCII letters and a trailing blank show up any side that converts or trims the password. It
// is handed over in hex, so no shell or locale can change it.
const std::string kPassword = "pässwörd with blanks ";

TEST(CrossImplementation, TheyReadOurFileContainers) {
    test::TempDir dir;
    for (std::size_t len : kLengths) {
        // Seeding with the length gives the same bytes on every run, so a failing length can be
        // repeated.
        const Bytes plain = test::RandomTestBytes(len, static_cast<std::uint32_t>(len));
        const std::string path = dir / ("c" + std::to_string(len));
        WriteFileContainer(path, plain, kPassword);
        Independent("decrypt " + Quoted(path) + " " + Quoted(path + ".out") + " " + Hex(kPassword));
        EXPECT_EQ(test::ReadFile(path + ".out"), plain) << len;
    }
}

TEST(CrossImplementation, WeReadTheirFileContainers) {
    test::TempDir dir;
    for (std::size_t len : kLengths) {
        const Bytes plain = test::RandomTestBytes(len, static_cast<std::uint32_t>(len + 7));
        const std::string in = dir / ("p" + std::to_string(len));
        test::WriteFile(in, plain);
        Independent("encrypt " + Quoted(in) + " " + Quoted(in + ".nyx") + " " + Hex(kPassword));
        // The salt adds 128 bytes and the ciphertext is not padded: 17 plaintext bytes give a file
        // of 145.
        EXPECT_EQ(test::ReadFile(in + ".nyx").size(), len + 128);
        EXPECT_EQ(ReadFileContainer(in + ".nyx", kPassword, 0), plain) << len;
    }
}

TEST(CrossImplementation, EditorTextsBothWays) {
    test::TempDir dir;
    // The clef lies outside the basic plane and takes two UTF-16 units, and 4100 letters make 8200
    // bytes, just past 8192.
    for (const std::string& text : {std::string("A"), std::string("Grüße, 世界! 𝄞\nzweite Zeile\n"),
                                    std::string(4100, 'x')}) {
        const std::u16string units = Utf8ToUtf16(text);
        const std::string path = dir / "note.nyx";
        {
            // The inner block destroys the stream, and so closes the file, before the other
            // program opens it.
            TFileStream out(path, FileMode::CreateOrTruncate);
            ASSERT_TRUE(EncryptEditorText(units, out, Secret(kPassword)));
        }
        Independent("decrypt " + Quoted(path) + " " + Quoted(path + ".out") + " " + Hex(kPassword));
        // A note's plaintext is UTF-16, not the UTF-8 it started as, so the independent reader
        // must give back these bytes.
        const TBytes utf16 = StringToBytes(text, TEncoding::Unicode());
        EXPECT_EQ(test::ReadFile(path + ".out"), utf16);

        test::WriteFile(dir / "plain.u16", utf16);
        Independent("encrypt " + Quoted(dir / "plain.u16") + " " + Quoted(dir / "theirs.nyx") +
                    " " + Hex(kPassword));
        TFileStream theirs(dir / "theirs.nyx", FileMode::Read);
        std::u16string read;
        // The text arrives in pieces that are joined in order. A true result means that no half
        // unit was left at the end.
        ASSERT_TRUE(DecryptEditorStream(theirs, Secret(kPassword),
                                        [&](std::u16string_view piece) { read.append(piece); }));
        EXPECT_EQ(read, units);
    }
}

}  // namespace
}  // namespace nyx
