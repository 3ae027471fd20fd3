/*
 * Checks how notes are named, saved and opened, and what is refused. The tests write and compare
 * UTF-8 strings: SaveText converts them to UTF-16 for SaveNote, and Open gathers the pieces
 * OpenNote hands out back into UTF-8.
 */
#include "fileops/note_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "text/utf8.h"

namespace nyx {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

TEST(NoteFile, IsContainerName) {
    // Dots in folder names do not count, and the leading dot of ".a" starts no extension.
    for (const std::string yes : {"notes.nyx", "/home/u/a.b/notes.nyx", "x/.a.nyx"}) {
        EXPECT_TRUE(IsContainerName(yes)) << yes;
    }
    // Refused are a second extension before .nyx, upper case, a name that is nothing but the
    // extension, and a path without a file name.
    for (const std::string no : {"notes.txt.nyx", "README.noext.nyx", "notes.NYX", ".nyx", "notes",
                                 "notes.nyx.bak", "/d/"}) {
        EXPECT_FALSE(IsContainerName(no)) << no;
    }
}

TEST(NoteFile, NoteNameReplacesTheLastExtension) {
    // A leading dot starts no extension, so .profile gains .nyx instead of being replaced, while
    // .NYX counts as an extension and is replaced by the lower-case one.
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
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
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
        // One encoder takes the pieces in order and is finished only after OpenNote returns; until
        // then the text may be incomplete.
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
    // and 2 for the clef, a surrogate pair. That makes 34 + 128 = 162 bytes.
    EXPECT_EQ(fs::file_size(path), 2u * 17u + 128u) << "UTF-16LE text, then the salt";
    const Opened opened = Open(path, password);
    EXPECT_FALSE(opened.note.empty);
    EXPECT_EQ(opened.text, "Grüße\nline two 𝄞");
    EXPECT_TRUE(opened.note.well_formed);
    EXPECT_TRUE(reporter.log.empty());

    // Twenty texts of surrogates: at least one decrypts to an unpaired one under a wrong key.
    int warned = 0;
    // Each round saves over the same path and opens it with the wrong password, stopping at the
    // first text that is not well formed. The log must then hold a single line, so the rounds
    // before it, whose garbage happened to be valid, gave no warning.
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
    // False means there was nothing to save; a refused path is reported by an exception instead,
    // as the test of links shows.
    EXPECT_FALSE(SaveNote(dir / "new.nyx", u"", password));
    EXPECT_FALSE(fs::exists(dir / "new.nyx"));
}

// A link at the note's name is refused, never followed: planted in a shared folder, it would
// have the note written over the file it points to, or create that file.
TEST_F(NoteFileTest, ASymbolicLinkAtTheNotesNameIsRefusedAndNothingChanges) {
    fs::create_directory(dir / "outside");
    const std::string setting = "setting=1\n";
    test::WriteFile(dir / "outside/precious.conf", setting);
    const std::string note = SaveText(dir / "outside/note.nyx", "first");
    // The targets are relative to the folder holding the links. They cover an ordinary file, a
    // valid note and a name that does not exist yet, which saving through the link would create.
    fs::create_symlink("outside/precious.conf", dir / "to-file.nyx");
    fs::create_symlink("outside/note.nyx", dir / "to-note.nyx");
    fs::create_symlink("outside/created.conf", dir / "dangling.nyx");
    for (const char* link : {"to-file.nyx", "to-note.nyx", "dangling.nyx"}) {
        try {
            SaveNote(dir / link, u"second", password);
            ADD_FAILURE() << link << " was saved through";
        } catch (const EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find("It is a symbolic link"), std::string::npos)
                << e.what();
        }
        // is_symlink looks at the link itself, so this holds for the dangling one too and shows
        // that no link was replaced by a regular file.
        EXPECT_TRUE(fs::is_symlink(dir / link));
    }
    EXPECT_EQ(test::ReadFile(dir / "outside/precious.conf"),
              test::Bytes(setting.begin(), setting.end()));
    EXPECT_EQ(Open(note, password).text, "first");
    EXPECT_EQ(test::Listing(dir / "outside"),
              (std::vector<std::string>{"note.nyx", "precious.conf"}))
        << "nothing created, nothing partial left";
}

}  // namespace
}  // namespace nyx
