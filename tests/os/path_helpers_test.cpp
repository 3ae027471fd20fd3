/*
 * Checks the helpers that split and alter path strings, and those that ask the file system about
 * an entry or find a free name for it. The string helpers run over tables of input and expected
 * output. The others work on real files in a temporary folder, including entries that are easy to
 * get wrong: links to themselves, links to nothing, very large files and files without write
 * permission. A failed examination must be an error and not read as absence.
 */
#include "os/path_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "base/stream.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace nyx {
namespace {

TEST(PathHelpers, Rot13) {
    // Letters move 13 places within their own case, while digits, dots and bytes outside ASCII
    // stay. As 13 is half the alphabet, the second check in the loop turns each output back into
    // its input.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {".pdf", ".cqs"},
        {".noext", ".abrkg"},
        {".PDF", ".CQS"},
        {".001", ".001"},
        {".gz", ".tm"},
        {"AMNZamnz", "NZAMnzam"},
        {"\xC3\xA9.txt", "\xC3\xA9.gkg"},  // multi-byte characters pass through
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(Rot13(in), out) << in;
        EXPECT_EQ(Rot13(out), in) << "ROT13 is its own inverse";
    }
}

TEST(PathHelpers, PathPieces) {
    struct Case {
        std::string path, dir, name, ext, without_ext, stripped;
    };
    // A dot that begins the file name does not start an extension, so ".profile" has none but
    // ".profile.bak" has ".bak". Only the last extension counts, and a dot in a folder name is
    // ignored, as in "a/b.c/d". The rows with bytes such as \xFF are not valid UTF-8, which Linux
    // allows in names, and they must pass through unchanged.
    const Case cases[] = {
        {"/d/report.cqs.nyx", "/d/", "report.cqs.nyx", ".nyx", "report.cqs", "/d/report.cqs"},
        {"report.pdf", "", "report.pdf", ".pdf", "report", "report"},
        {"/d/.profile", "/d/", ".profile", "", ".profile", "/d/.profile"},
        {"/d/.profile.bak", "/d/", ".profile.bak", ".bak", ".profile", "/d/.profile"},
        {"/d/", "/d/", "", "", "", "/d/"},
        {"a/b.c/d", "a/b.c/", "d", "", "d", "a/b.c/d"},
        {"archive.tar.gz", "", "archive.tar.gz", ".gz", "archive.tar", "archive.tar"},
        // A backslash is part of a Linux file name, never a separator.
        {"/d/a\\b.txt", "/d/", "a\\b.txt", ".txt", "a\\b", "/d/a\\b"},
        {"C:\\x\\y.txt", "", "C:\\x\\y.txt", ".txt", "C:\\x\\y", "C:\\x\\y"},
        {"/d/n\xFF\xFE.t\x80", "/d/", "n\xFF\xFE.t\x80", ".t\x80", "n\xFF\xFE", "/d/n\xFF\xFE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DirectoryPart(c.path), c.dir) << c.path;
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(ExtensionOf(c.path), c.ext) << c.path;
        EXPECT_EQ(FileNameWithoutExt(c.path), c.without_ext) << c.path;
        EXPECT_EQ(StripLastExtension(c.path), c.stripped) << c.path;
    }
    // An empty path stays empty, because adding a slash would turn it into the root folder.
    EXPECT_EQ(IncludeTrailingSlash(""), "");
    EXPECT_EQ(IncludeTrailingSlash("/d"), "/d/");
    EXPECT_EQ(IncludeTrailingSlash("/d/"), "/d/");
}

// Both braces must enclose the whole last part of the path, and they must be two characters: "{}"
// counts, but a lone "{" or "}" does not.
TEST(PathHelpers, IsBracedName) {
    EXPECT_TRUE(IsBracedName("/d/{abc}"));
    EXPECT_TRUE(IsBracedName("{}"));
    EXPECT_FALSE(IsBracedName("/d/{abc}.txt"));
    EXPECT_FALSE(IsBracedName("/d/{"));
    EXPECT_FALSE(IsBracedName("/d/"));
    EXPECT_FALSE(IsBracedName("}"));
}

TEST(PathHelpers, FileSizeOf) {
    test::TempDir dir;
    test::WriteFile(dir / "empty", "");
    test::WriteFile(dir / "five", "12345");
    EXPECT_EQ(FileSizeOf(dir / "empty"), 0);
    EXPECT_EQ(FileSizeOf(dir / "five"), 5);
    EXPECT_THROW(FileSizeOf(dir / "missing"), EInOutError);
    EXPECT_THROW(FileSizeOf(dir.path()), EInOutError) << "a directory";
    // Root may write any file, so the permission case runs as an unprivileged user.
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((dir / "five").c_str(), 0444);
    // The callback's return value comes back as the status: 0 if the call was refused, 1 if it
    // gave a size.
    const int status = test::RunUnprivileged([&] {
        try {
            FileSizeOf(dir / "five");
            return 1;
        } catch (const EInOutError&) {
            return 0;
        }
    });
    if (status == test::kCannotDropPrivileges) GTEST_SKIP() << "cannot switch to user nobody";
    EXPECT_EQ(status, 0) << "a file without write permission is refused";
}

// A (sparse) file past 2 GiB and 4 GiB is seen and measured; on 32-bit systems this needs the
// build's 64-bit file offsets, without which stat() fails with EOVERFLOW.
TEST(PathHelpers, FilesBeyond2GiBAreSeenOnEverySystem) {
    test::TempDir dir;
    // 2^31 + 1 is just too large for a signed 32-bit number, and 2^32 + 7 would be cut down to 7
    // in 32 bits, so each size shows a different kind of overflow.
    for (const std::int64_t size : {(std::int64_t{1} << 31) + 1, (std::int64_t{1} << 32) + 7}) {
        const std::string path = dir / ("big" + std::to_string(size));
        test::WriteFile(path, test::Bytes{});
        // truncate extends the empty file without writing data, so on file systems with sparse
        // files the test needs hardly any disk space.
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
        EXPECT_TRUE(FileExists(path));
        EXPECT_TRUE(EntryExists(path));
        EXPECT_EQ(FileSizeOf(path), size);
    }
    static_assert(sizeof(off_t) == 8, "64-bit file offsets on every system");
    static_assert(sizeof(time_t) == 8, "and times beyond 2038");
}

// Failing to examine a name is not "no such file".
TEST(PathHelpers, ExaminingFailuresAreErrors) {
    test::TempDir dir;
    // The link points to itself, so following it fails with ELOOP. Checks that follow links must
    // throw, while EntryExists looks at the link itself.
    std::filesystem::create_symlink(dir / "loop", dir / "loop");
    EXPECT_THROW(FileExists(dir / "loop"), EInOutError);
    EXPECT_THROW(DirectoryExists(dir / "loop"), EInOutError);
    EXPECT_TRUE(EntryExists(dir / "loop")) << "the link itself is there";
    EXPECT_FALSE(FileExists(dir / "missing"));
    EXPECT_FALSE(FileExists(dir / "loop-free/below")) << "a missing folder on the way";
}

TEST(PathHelpers, MakeNameUniqueExamples) {
    test::TempDir dir;
    // Without a usable number, "-001" goes before the first dot, so "report.tar.gz" keeps both
    // extensions and ".profile" gets it in front. A name that ends in three or more digits is
    // counted up instead, 007 to 008 and 2023 to 2024, but 000 is not taken as a counter and gets
    // "-001" after it.
    const std::pair<std::string, std::string> cases[] = {
        {"report.pdf", "report-001.pdf"}, {"report.tar.gz", "report-001.tar.gz"},
        {"README", "README-001"},         {".profile", "-001.profile"},
        {"scan007.png", "scan008.png"},   {"photo2023.jpg", "photo2024.jpg"},
        {"ver000.txt", "ver000-001.txt"}, {"n\xFF.bin", "n\xFF-001.bin"},
    };
    for (const auto& [existing, want] : cases) {
        test::WriteFile(dir / existing, "x");
        std::string path = dir / existing;
        // The path is changed in place, and the return value tells whether it had to change.
        EXPECT_TRUE(MakeNameUnique(path)) << existing;
        EXPECT_EQ(path, dir / want);
    }
    // Taken numbers are skipped.
    test::WriteFile(dir / "report-001.pdf", "x");
    std::string path = dir / "report.pdf";
    MakeNameUnique(path);
    // Both the plain name and number 001 are taken, so the search goes on to 002.
    EXPECT_EQ(path, dir / "report-002.pdf");

    // A free name stays as it is.
    path = dir / "free.txt";
    EXPECT_FALSE(MakeNameUnique(path));
    EXPECT_EQ(path, dir / "free.txt");

    // Any entry takes a name: a folder and a link to nothing too.
    std::filesystem::create_directory(dir / "folder.d");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling.txt");
    for (const auto& [taken, want] :
         {std::pair<std::string, std::string>{"folder.d", "folder-001.d"},
          {"dangling.txt", "dangling-001.txt"}}) {
        path = dir / taken;
        EXPECT_TRUE(MakeNameUnique(path)) << taken;
        EXPECT_EQ(path, dir / want);
    }
}

TEST(PathHelpers, MakeNameUniqueFallsBackToTheTickCount) {
    test::TempDir dir;
    // 999 cannot be counted up within three digits, which forces the fallback.
    test::WriteFile(dir / "x999.txt", "x");
    std::string path = dir / "x999.txt";
    EXPECT_TRUE(MakeNameUnique(path));
    EXPECT_EQ(path.rfind(dir / "x999", 0), 0u);
    // Cuts out what was put between "x999" and the four characters of ".txt". The number depends
    // on the moment, so only its form is checked: at least one character, and digits only.
    const std::string middle =
        path.substr((dir / "x999").size(), path.size() - (dir / "x999").size() - 4);
    EXPECT_FALSE(middle.empty());
    EXPECT_EQ(middle.find_first_not_of("0123456789"), std::string::npos) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".txt");

    test::WriteFile(dir / "report.pdf", "x");
    // Takes every number from 001 to 999, so the search for "report-NNN.pdf" runs out.
    for (int i = 1; i <= 999; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "report-%03d.pdf", i);
        test::WriteFile(dir / name, "");
    }
    path = dir / "report.pdf";
    EXPECT_TRUE(MakeNameUnique(path));
    EXPECT_NE(path, dir / "report-999.pdf");
    // The fallback number follows "report" directly, without the hyphen that marks a counted name.
    EXPECT_EQ(path.find(dir / "report-"), std::string::npos) << path;
}

}  // namespace
}  // namespace nyx
