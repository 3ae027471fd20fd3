/*
 * Checks how notes are named, saved under a password and opened again, working on real files in a
 * temporary directory. The fixture's SaveText and Open convert between the UTF-8 of the test texts
 * and the UTF-16 the note functions work with, so a test can compare what it saved with what it
 * reads back. Warnings raised while opening collect in the fixture's reporter, which lasts for one
 * test.
 */
#include "fileops/note_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/utf8.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace nyx {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

TEST(NoteFile, IsContainerName) {
    for (const std::string yes : {"notes.nyx", "/home/u/a.b/notes.nyx", "x/.a.nyx"}) {
        EXPECT_TRUE(IsContainerName(yes)) << yes;
    }
    // The rest of the name may not hold an extension of its own, so "notes.txt.nyx" is refused,
    // while a leading dot as in "x/.a.nyx" is accepted. The ending is case-sensitive and needs a
    // name before it.
    for (const std::string no : {"notes.txt.nyx", "README.noext.nyx", "notes.NYX", ".nyx", "notes",
                                 "notes.nyx.bak", "/d/"}) {
        EXPECT_FALSE(IsContainerName(no)) << no;
    }
}

// A name already ending in .nyx stays whole, a dot in a folder's name is no extension, and a
// leading dot is part of the name, so ".profile" gains an ending instead of losing its text.
TEST(NoteFile, NoteNameReplacesTheLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"notes.txt", "notes.nyx"},
        {"/d/a.b/notes", "/d/a.b/notes.nyx"},
        {"notes.txt.nyx", "notes.txt.nyx"},
        {"d/.profile", "d/.profile.nyx"},
        {"x.NYX", "x.nyx"},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(NoteNameFor(given), expected) << given;
}

std::u16string U16(const std::string& text) {
    std::u16string out;
    Utf8Decoder decoder;
    decoder.Feed(text, out);
    return out;
}

class NoteFileTest : public testing::Test {
  protected:
    std::string SaveText(const std::string& path, const std::string& text) {
        // Expects a real save, so this helper is not for empty text, for which SaveNote returns
        // false.
        EXPECT_TRUE(SaveNote(path, U16(text), password));
        return path;
    }
    struct Opened {
        OpenedNote note;
        std::string text;
    };
    Opened Open(const std::string& path, const Secret& with) {
        Opened opened;
        Utf16Encoder encoder;
        // One encoder takes all the pieces in turn, and Finish comes only after the last one, so
        // text is complete only once OpenNote has returned.
        opened.note = OpenNote(
            path, with, [&](std::u16string_view piece) { encoder.Feed(piece, opened.text); },
            reporter);
        encoder.Finish(opened.text);
        return opened;
    }

    test::TempDir dir;
    Secret password = "note password";
    test::RecordingReporter reporter;
};

TEST_F(NoteFileTest, SavedNotesOpenAgainAndAWrongPasswordIsWarnedOnce) {
    const std::string path = SaveText(dir / "n.nyx", "Grüße\nline two 𝄞");
    // The text is 17 UTF-16 units: 5 for the first word, 1 for the line break, 9 for "line two "
    // and 2 for the surrogate pair, so the file has 34 + 128 = 162 bytes.
    EXPECT_EQ(fs::file_size(path), 2u * 17u + 128u) << "UTF-16LE text, then the salt";
    const Opened opened = Open(path, password);
    EXPECT_FALSE(opened.note.empty);
    EXPECT_EQ(opened.text, "Grüße\nline two 𝄞");
    EXPECT_TRUE(opened.note.well_formed);
    EXPECT_TRUE(reporter.log.empty());

    // Twenty texts of surrogates: at least one decrypts to an unpaired one under a wrong key.
    int warned = 0;
    // Stops at the first malformed result, so the log must then hold exactly one line; rounds that
    // happen to decrypt to well-formed text must log nothing. If the wrong key gives random units,
    // each is a surrogate with a chance of 2048 in 65536, or 1 in 32, and a round has about 50
    // units.
    for (int i = 0; i < 20 && warned == 0; ++i) {
        SaveText(path, std::string(40, 'x') + "𝄞𝄞𝄞𝄞" + std::to_string(i));
        if (!Open(path, "other password").note.well_formed) ++warned;
    }
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(reporter.log, std::vector<std::string>{
                                "WARNING: The decrypted text is not valid; the password may be "
                                "wrong."});
}

TEST_F(NoteFileTest, EmptyFileOpensAsNothingAndEmptyTextSavesNothing) {
    test::WriteFile(dir / "empty.nyx", Bytes{});
    EXPECT_TRUE(Open(dir / "empty.nyx", password).note.empty);
    EXPECT_FALSE(SaveNote(dir / "new.nyx", u"", password));
    EXPECT_FALSE(fs::exists(dir / "new.nyx"));
}

TEST_F(NoteFileTest, SavingThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
    fs::create_directory(dir / "real");
    const std::string target = SaveText(dir / "real/note.nyx", "first");
    ::chmod(target.c_str(), 0640);
    // The relative target is resolved from the link's own folder, not from the working directory
    // of the test.
    fs::create_symlink("real/note.nyx", dir / "link.nyx");
    SaveText(dir / "link.nyx", "second");
    EXPECT_TRUE(fs::is_symlink(dir / "link.nyx"));
    EXPECT_EQ(Open(target, password).text, "second");
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the replaced file's permissions stay";
    EXPECT_EQ(test::Listing(dir / "real"), std::vector<std::string>{"note.nyx"})
        << "no temporary file left";

    // A link to a note that does not exist yet creates it where the link points.
    fs::create_symlink("real/later.nyx", dir / "later.nyx");
    SaveText(dir / "later.nyx", "third");
    EXPECT_TRUE(fs::is_symlink(dir / "later.nyx"));
    EXPECT_EQ(Open(dir / "real/later.nyx", password).text, "third");
}

}  // namespace
}  // namespace nyx
