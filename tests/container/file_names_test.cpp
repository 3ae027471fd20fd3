/*
 * Checks how a container's name is encrypted into a trailer at the end of the file, and how it is
 * restored. The trailer is the encrypted name, a 12-byte salt and one last byte that counts the
 * two together. HiddenNameTest makes a file, hides it under a GUID name with Hide and gives the
 * name back with Restore, so both directions run on real files. Many cases feed in trailers that
 * are damaged, random or hold unwelcome names. For these the file must stay in its folder with its
 * bytes unchanged, and a TrailerSize of 0 means that nothing was renamed.
 */
#include "container/file_names.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <regex>

#include "base/stream.h"
#include "container/container_codec.h"
#include "os/held_folder.h"
#include "os/path_helpers.h"
#include "support/openssl_reference.h"
#include "support/temp_dir.h"

namespace nyx {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

// Upper-case hex only, braces included: 32 digits, 4 dashes and 2 braces make 38 characters.
const std::regex kGuid(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");

TEST(FileNames, LowerHexAndGuid) {
    EXPECT_EQ(BytesToLowerHex({0x00, 0xAB, 0x0F}), "00ab0f");
    const std::string a = NewGuidName(), b = NewGuidName();
    EXPECT_TRUE(std::regex_match(a, kGuid)) << a;
    EXPECT_EQ(a.size(), 38u);
    EXPECT_NE(a, b);
}

TEST(FileNames, ShortNameIsXoredWithTheEncryptedIv) {
    // The euro sign is U+20AC, which UTF-16LE stores as AC 20, so the password's conversion is
    // tested beyond ASCII.
    const Secret password = "pw€";
    const TBytes block = EncryptName(password, "short.nyx");
    ASSERT_EQ(block.size(), 9u + 12u);
    const Bytes salt(block.end() - 12, block.end());
    for (auto b : salt) EXPECT_NE(b, 0xFF);
    // Independent key: SHA-256(lower hex SHA-1(UTF-16LE password) + salt).
    const Bytes utf16 = {'p', 0, 'w', 0, 0xAC, 0x20};
    const Bytes sha1 = test::OsslDigest("SHA1", utf16);
    // The hash is used as 40 lower-case hex characters, followed by the 12 raw salt bytes. The
    // upper-case form used for container salts would give another key.
    std::string key_text = test::ToHex(sha1);
    key_text.append(salt.begin(), salt.end());
    const Bytes key = test::OsslDigest("SHA256", Bytes(key_text.begin(), key_text.end()));
    // Two encryptions of a zero block, as for a container's content: the first makes the vector,
    // the second the pad. One 16-byte pad is enough for the 9 bytes of this name.
    const Bytes pad = test::OsslAesBlock(key, test::OsslAesBlock(key, Bytes(16, 0)));
    const std::string name = "short.nyx";
    for (std::size_t i = 0; i < name.size(); ++i) {
        EXPECT_EQ(block[i], static_cast<std::uint8_t>(name[i]) ^ pad[i]);
    }
    EXPECT_EQ(DecryptName(password, block), name);
}

TEST(FileNames, DecryptNameOfShortBlocksIsEmpty) {
    // The last 12 bytes of a block are the salt, so a block of 12 or fewer has no name in it and
    // 13 bytes hold a name of one.
    EXPECT_EQ(DecryptName("pw", {}), "");
    EXPECT_EQ(DecryptName("pw", TBytes(12, 1)), "");
    EXPECT_EQ(DecryptName("pw", TBytes(5, 1)), "");
    EXPECT_EQ(DecryptName("pw", TBytes(13, 1)).size(), 1u);
}

TEST(FileNames, SafeRestoredNames) {
    // Only container names are hidden: anything else comes from a wrong password.
    for (const std::string& bad :
         {std::string(), std::string("."), std::string(".."), std::string("../x.nyx"),
          std::string("a/b.nyx"), std::string("a\0b.nyx", 7), std::string(".nyx"),
          std::string("report.pdf"), std::string("\x01\n\x7f\xfe"), std::string("x.nyx.bak"),
          std::string("note.nyx")}) {
        // A name needs another extension before .nyx, so note.nyx is refused. The explicit length
        // 7 above keeps the zero byte inside its string.
        EXPECT_FALSE(IsSafeRestoredName(bad)) << bad;
    }
    EXPECT_TRUE(IsSafeRestoredName("report.gkg.nyx"));
    // Two leading dots are harmless when more follows, and a backslash is an ordinary character in
    // a Linux file name. Only a slash separates folders.
    EXPECT_TRUE(IsSafeRestoredName("..x.nyx"));
    EXPECT_TRUE(IsSafeRestoredName("a\\b.noext.nyx"));
}

// Gives each test its own folder and helpers that hide and restore a file in it. The contents are
// random bytes, not real ciphertext, because restoring a name does not decrypt the content.
class HiddenNameTest : public testing::Test {
  protected:
    // The default of 200 bytes leaves room for the 128-byte container salt, which a file must have
    // before its name is restored.
    std::string MakeContainer(const std::string& name, std::size_t size = 200) {
        content_ = test::RandomTestBytes(size, 3);
        test::WriteFile(dir / name, content_);
        return dir / name;
    }
    // The container at path hidden as batch encryption hides it: its name's trailer appended,
    // then a GUID name.
    static std::string Hide(const std::string& path, const Secret& password) {
        // The trailer is built from the bare name, so the folder is not stored in it.
        const TBytes trailer = MakeNameTrailer(password, FileNamePart(path));
        Bytes stored = test::ReadFile(path);
        stored.insert(stored.end(), trailer.begin(), trailer.end());
        const std::string hidden = DirectoryPart(path) + NewGuidName();
        test::WriteFile(hidden, stored);
        // The original goes away only after the hidden copy has been written.
        fs::remove(path);
        return hidden;
    }
    // Its name given back as batch decryption does it.
    static NameRestore Restore(const std::string& path, const Secret& password) {
        // The folder is opened first and the file is then named relative to it, so the call takes
        // a folder and a name instead of one path.
        return DecryptFileNameAt(*HeldFolder::Open(DirectoryPart(path)), FileNamePart(path),
                                 password);
    }
    test::TempDir dir;
    // What MakeContainer wrote last, kept to be compared with the stored file.
    Bytes content_;
};

TEST_F(HiddenNameTest, HideAndRestoreRoundTrip) {
    // The third name is not valid UTF-8. Names are handled as bytes, so it must come back
    // unchanged too.
    for (const std::string name : {"report.gkg.nyx", "Grüße.gkg.nyx", "raw\xFF\x01.abrkg.nyx"}) {
        const std::string path = MakeContainer(name);
        const std::string hidden = Hide(path, "pw");
        EXPECT_TRUE(std::regex_match(FileNamePart(hidden), kGuid)) << hidden;
        EXPECT_EQ(DirectoryPart(hidden), dir.path() + "/");
        EXPECT_FALSE(fs::exists(path));
        const Bytes stored = test::ReadFile(hidden);
        // The 13 extra bytes are the 12 of the salt and the length byte.
        ASSERT_EQ(stored.size(), content_.size() + name.size() + 13);
        // The length byte does not count itself, so it is one less than the trailer's full size.
        EXPECT_EQ(stored.back(), name.size() + 12);
        EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 200), content_);

        const NameRestore r = Restore(hidden, "pw");
        EXPECT_EQ(r.NewPath, path);
        EXPECT_EQ(r.OldPath, hidden);
        EXPECT_EQ(r.TrailerSize, static_cast<std::int32_t>(name.size() + 13));
        EXPECT_EQ(test::ReadFile(path), stored) << "the trailer stays for the decryption to skip";
        fs::remove(path);
    }
}

TEST_F(HiddenNameTest, ReportNameAppends27Bytes) {
    const std::string hidden = Hide(MakeContainer("report.gkg.nyx", 10), "pw");
    const Bytes stored = test::ReadFile(hidden);
    EXPECT_EQ(stored.size(), 10u + 27u);
    // The name has 14 bytes: 14 + 12 = 26, which is 0x1A, and with the length byte itself the file
    // grows by 27.
    EXPECT_EQ(stored.back(), 0x1A);
}

TEST_F(HiddenNameTest, TrailersThatHoldNoNameRestoreNothing) {
    // Last byte 0, 5 or 12: a name block too short to hold a name; 200 and 255: not smaller
    // than the file.
    const std::pair<std::uint8_t, std::size_t> cases[] = {
        {0, 150}, {5, 150}, {12, 150}, {200, 150}, {255, 100}};
    for (const auto& [last, size] : cases) {
        Bytes data = test::RandomTestBytes(size, last);
        // Only the last byte is chosen, since it alone tells how long the name block is.
        data.back() = last;
        test::WriteFile(dir / "{X}", data);
        const NameRestore r = Restore(dir / "{X}", "pw");
        EXPECT_EQ(r.TrailerSize, 0) << int(last);
        EXPECT_TRUE(r.NewPath.empty());
        EXPECT_EQ(test::ReadFile(dir / "{X}"), data) << "file left as it was";
    }
    test::WriteFile(dir / "{E}", "");
    // An empty file has no last byte to read, so this raises an error instead of returning an
    // empty result.
    EXPECT_THROW(Restore(dir / "{E}", "pw"), EReadError);
}

// A trailer is checked whole before anything is renamed: one that would reach into the
// container's salt, or that names a note (whose decryption is then refused), leaves the file
// under its hidden name.
TEST_F(HiddenNameTest, TrailersOfTheWrongShapeRenameNothing) {
    // The short name makes a trailer of 13 + 13 = 26 bytes. Without it 10 or 127 bytes remain, too
    // few for the 128-byte salt. The third file is large enough and is refused for its name alone.
    for (const auto& [name, size] : {std::pair<std::string, std::size_t>{"short.gkg.nyx", 10},
                                     {"short.gkg.nyx", 127},
                                     {"note.nyx", 200}}) {
        const std::string hidden = Hide(MakeContainer(name, size), "pw");
        ASSERT_TRUE(std::regex_match(FileNamePart(hidden), kGuid)) << hidden;
        const NameRestore r = Restore(hidden, "pw");
        EXPECT_EQ(r.TrailerSize, 0) << name << ", " << size << " bytes";
        EXPECT_TRUE(fs::exists(hidden)) << name;
        EXPECT_FALSE(fs::exists(dir / name)) << name;
        fs::remove(hidden);
    }
    // With room for the salt, the same short name is restored.
    const std::string hidden = Hide(MakeContainer("short.gkg.nyx", 128), "pw");
    EXPECT_EQ(Restore(hidden, "pw").NewPath, dir / "short.gkg.nyx");
}

TEST_F(HiddenNameTest, DotDotAndSlashNamesNeverLeaveTheFolder) {
    // The file sits one level down in the test's own folder, so "../x" would land where no
    // other file can be.
    const fs::path folder = fs::path(dir.path()) / "inner";
    fs::create_directory(folder);
    for (const std::string& evil :
         {std::string("../x"), std::string(".."), std::string("a/b"), std::string("z\0", 2)}) {
        // 140 bytes hold a full salt, so the size cannot be the reason for the refusal.
        Bytes data = test::RandomTestBytes(140, 1);
        const TBytes block = EncryptName("pw", evil);
        data.insert(data.end(), block.begin(), block.end());
        // The trailer is put together by hand here: the encrypted name with its salt, then the
        // length byte, which is 4 + 12 = 16 for "../x".
        data.push_back(static_cast<std::uint8_t>(block.size()));
        test::WriteFile(folder / "{Y}", data);
        const NameRestore r = Restore(folder / "{Y}", "pw");
        EXPECT_EQ(r.TrailerSize, 0);
        EXPECT_TRUE(fs::exists(folder / "{Y}"));
    }
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "x"));
}

TEST_F(HiddenNameTest, RestoredNameNeverReplacesAFile) {
    const std::string hidden = Hide(MakeContainer("report.cqs.nyx"), "pw");
    test::WriteFile(dir / "report.cqs.nyx", "someone else's file");
    const NameRestore r = Restore(hidden, "pw");
    // The number goes before both extensions, so the restored file still ends in .cqs.nyx.
    EXPECT_EQ(r.NewPath, dir / "report-001.cqs.nyx");
    EXPECT_EQ(test::ReadFile(dir / "report.cqs.nyx"),
              Bytes({'s', 'o', 'm', 'e', 'o', 'n', 'e', ' ', 'e', 'l', 's', 'e', '\'', 's', ' ',
                     'f', 'i', 'l', 'e'}));
}

TEST_F(HiddenNameTest, LongNamesStayVisible) {
    // The length byte can count to 255 and the salt takes 12 of that, which leaves 243 bytes for a
    // name. 248 would need a count of 260.
    EXPECT_FALSE(NameFitsTrailer(std::string(240, 'n') + ".gkg.nyx"));  // 248 bytes
    const std::string longest = std::string(235, 'm') + ".gkg.nyx";     // 243 bytes still fit
    ASSERT_TRUE(NameFitsTrailer(longest));
    const std::string hidden = Hide(MakeContainer(longest), "pw");
    EXPECT_EQ(test::ReadFile(hidden).back(), 255);
    EXPECT_EQ(Restore(hidden, "pw").NewPath, dir / longest);
}

TEST_F(HiddenNameTest, ArbitraryTrailersNeverCrashOrEscape) {
    // A fixed seed makes the 300 rounds the same on every run.
    std::mt19937 gen(2024);
    for (int round = 0; round < 300; ++round) {
        // Each round starts with an empty folder, so the listing below shows only what this round
        // left behind.
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        // Sizes start at 1 because an empty file raises an error, and they reach past 128 so that
        // some files have room for a salt.
        Bytes data =
            test::RandomTestBytes(std::uniform_int_distribution<std::size_t>(1, 400)(gen), gen());
        test::WriteFile(dir / "{F}", data);
        NameRestore r;
        ASSERT_NO_THROW(r = Restore(dir / "{F}", Secret(round % 2 ? "pw" : "")));
        const auto listing = test::Listing(dir.path());
        // Exactly one entry means that the file was renamed in place or left alone, not copied,
        // lost or moved out of the folder.
        ASSERT_EQ(listing.size(), 1u);
        if (r.TrailerSize == 0) {
            EXPECT_EQ(listing[0], "{F}");
        } else {
            // Random bytes may happen to decrypt to an acceptable name. A rename is then allowed,
            // but the result must give the true path and the content must be the same.
            EXPECT_EQ(r.NewPath, dir / listing[0]);
            EXPECT_EQ(test::ReadFile(r.NewPath), data);
        }
    }
}

}  // namespace
}  // namespace nyx
