/*
 * Checks how batches of encryption and decryption behave end to end: which names the results get,
 * what is logged, what is skipped or refused, and where the containers end up. A test puts files
 * in the fixture's work folder, runs Encrypt or Decrypt on names relative to it, then compares
 * Files(), Trash(), the file contents and the reporter's log with what is expected. The settings,
 * password and reporter are shared by the runs within a test, so a setting must be changed before
 * the run it is meant for, and the log is cleared where only the later run's lines are to be
 * compared. Encryption removes its source and decryption moves the container to the trash, and
 * later steps in many tests build on that.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <regex>

#include "base/memory_stream.h"
#include "cipher/nx_rijndael.h"
#include "cipher/nx_sha256.h"
#include "container/file_names.h"
#include "fileops/fileops_fixture.h"
#include "fileops/option_notes.h"
#include "fileops/progress_reader.h"
#include "os/path_helpers.h"

namespace nyx {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

// Adds nothing to the fixture; it only gives these tests a suite name of their own. The tests of
// pure functions use plain TEST, as they need no folder on disk.
class EncryptDecryptTest : public test::FileOpsTest {};

// Works on the name alone, so the paths need not exist.
TEST(EncryptedTargetName, RotatesTheExtension) {
    // Letters of the last extension move 13 places and keep their case: txt becomes gkg, JPG
    // becomes WCT. Digits stay, so .001 is unchanged. A name with no extension gets .noext, and a
    // leading dot does not start an extension, as .bashrc shows. The extension .abrkg rotates to
    // that same .noext, so the two cases cannot be told apart afterwards.
    const std::pair<std::string, std::string> cases[] = {
        {"/d/report.txt", "/d/report.gkg.nyx"},   {"/d/Photo.JPG", "/d/Photo.WCT.nyx"},
        {"archive.tar.gz", "archive.tar.tm.nyx"}, {"/d/README", "/d/README.noext.nyx"},
        {"/d/.bashrc", "/d/.bashrc.noext.nyx"},   {"/d/x.abrkg", "/d/x.noext.nyx"},
        {"/d/backup.001", "/d/backup.001.nyx"},
    };
    for (const auto& [source, target] : cases) {
        EXPECT_EQ(FileOperations::EncryptedTargetName(source), target) << source;
    }
}

// Lengths and names are paired by index, so both arrays need the same number of entries. The whole
// set runs twice, first with visible names and then with hidden ones.
TEST_F(EncryptDecryptTest, RoundTripsEveryLengthAndName) {
    // The lengths lie just below, on and just above 16 and 8192, where an off-by-one in block or
    // buffer handling would show, and the last one ends 5 bytes past 3 MiB.
    const std::size_t lengths[] = {1, 15, 16, 17, 8191, 8192, 8193, 3 * 1048576 + 5};
    // The bytes FF FE are not valid UTF-8: a file name has to pass through as plain bytes, without
    // conversion.
    const std::string names[] = {"report.txt", "archive.tar.gz",  "README",  ".bashrc",
                                 "Grüße.pdf",  "raw\xFF\xFE.bin", "x.abrkg", "backup.001"};
    for (bool hidden : {false, true}) {
        settings.hide_names = hidden;
        std::map<std::string, Bytes> originals;
        for (std::size_t i = 0; i < std::size(names); ++i) {
            // x.abrkg is named x.noext.nyx, which comes back as plain x.
            originals[names[i] == "x.abrkg" ? "x" : names[i]] =
                Put(names[i], lengths[i], static_cast<std::uint32_t>(i));
        }
        Encrypt({std::begin(names), std::end(names)});
        const auto encrypted = Files();
        ASSERT_EQ(encrypted.size(), std::size(names)) << "only the containers are left";
        for (const auto& n : encrypted) {
            if (hidden) {
                EXPECT_TRUE(IsBracedName(n)) << n;
            } else {
                EXPECT_EQ(ExtensionOf(n), ".nyx");
            }
        }
        if (!hidden) {
            // report.txt is the first name and so has the first length, 1 byte. The container adds
            // 128 bytes to it, 129 in all.
            EXPECT_EQ(fs::file_size(In("report.gkg.nyx")), 1u + 128u);
            EXPECT_TRUE(fs::exists(In("x.noext.nyx")));
        }
        Decrypt(encrypted);
        // Collects what is in the folder under the names found there. Equal map sizes together
        // with a match for each original also rule out extra files.
        std::map<std::string, Bytes> restored;
        for (const auto& n : Files()) restored[n] = test::ReadFile(In(n));
        EXPECT_EQ(restored.size(), originals.size());
        for (const auto& [name, content] : originals) {
            // count comes first because restored[name] would insert an empty entry for a missing
            // name.
            EXPECT_TRUE(restored.count(name) && restored[name] == content)
                << name << (hidden ? " (hidden names)" : "") << " restored as "
                << testing::PrintToString(Files());
        }
        EXPECT_EQ(Trash().size(), encrypted.size()) << "containers went to the trash";
        // Empties the folder and the trash for the second pass. Otherwise the plain x, which Put
        // does not write again, would be counted among the containers, and the trash would hold 16
        // files where 8 are expected.
        for (const auto& n : Files()) fs::remove(In(n));
        fs::remove_all(dir / "data");
    }
    EXPECT_EQ(test::Listing(dir / "tmp"), std::vector<std::string>{}) << "no temporary copies left";
}

TEST_F(EncryptDecryptTest, LogLinesOfARoundTrip) {
    Put("a.txt", 10);
    Put("b.txt", 10);
    Encrypt({"a.txt", "b.txt"});
    EXPECT_EQ(reporter.log, (std::vector<std::string>{"Encrypting a.gkg.nyx [a.txt]",
                                                      "Encrypting b.gkg.nyx [b.txt]",
                                                      "2 encrypted, 0 skipped, 0 failed"}));
    // For two files the pairs are 0 of 1 and 1 of 1: the first number counts from zero and the
    // second is the last index, not the number of files.
    EXPECT_EQ(reporter.progress, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
    reporter.log.clear();
    Decrypt({"a.gkg.nyx"});
    EXPECT_EQ(reporter.log,
              (std::vector<std::string>{"Decrypting a.txt", "Finished Decrypting a.txt",
                                        "1 decrypted, 0 skipped, 0 failed"}));
}

// Long files report their progress in whole percent, rising to 100; short ones stay quiet.
TEST_F(EncryptDecryptTest, LongFilesReportProgressWithinTheFile) {
    const auto long_size = static_cast<std::size_t>(kLongFileBytes) + 5;
    const Bytes content = Put("long.bin", long_size);
    // One byte under the limit, while its container is larger than the limit. That decryption
    // stays quiet too means the length of the content decides, not the size of the container.
    Put("short.bin", static_cast<std::size_t>(kLongFileBytes) - 1);
    auto expect_rising_to_100 = [&](const char* what) {
        const auto& p = reporter.file_progress;
        // A failed ASSERT leaves only this lambda, not the test. It still keeps p.back() below
        // from being called on an empty list.
        ASSERT_GT(p.size(), 50u) << what;
        EXPECT_TRUE(std::is_sorted(p.begin(), p.end())) << what;
        // is_sorted alone would accept equal neighbours; finding no adjacent pair makes the rise
        // strict, so a percentage is reported once at most.
        EXPECT_EQ(std::adjacent_find(p.begin(), p.end()), p.end()) << what << ": no repeats";
        EXPECT_EQ(p.back(), 100) << what;
    };
    Encrypt({"long.bin"});
    expect_rising_to_100("encryption");
    reporter.file_progress.clear();
    Decrypt({"long.ova.nyx"});
    expect_rising_to_100("decryption");
    EXPECT_EQ(test::ReadFile(In("long.bin")), content);

    reporter.file_progress.clear();
    Encrypt({"short.bin"});
    Decrypt({"short.ova.nyx"});
    EXPECT_TRUE(reporter.file_progress.empty());
}

TEST_F(EncryptDecryptTest, HiddenNameLogLinesNameBothFiles) {
    settings.hide_names = true;
    Put("report.pdf", 50);
    Encrypt({"report.pdf"});
    const std::string hidden = Files().at(0);
    reporter.log.clear();
    Decrypt({hidden});
    // The name on disk comes first and the restored one in brackets. The restored name is already
    // in the first line, so it has to be read from the container before decryption is announced.
    EXPECT_EQ(reporter.log,
              (std::vector<std::string>{"Decrypting " + hidden + " [report.pdf]",
                                        "Finished Decrypting " + hidden + " [report.pdf]",
                                        "1 decrypted, 0 skipped, 0 failed"}));
}

// The trash keeps a hidden-name container under the name it had on disk, and its record names
// that path: neither shows what the name hid.
TEST_F(EncryptDecryptTest, HiddenNamesStayHiddenInTheTrash) {
    settings.hide_names = true;
    Put("salary review.pdf", 50);
    Encrypt({"salary review.pdf"});
    const std::string hidden = Files().at(0);
    // Read before decryption, so that the trashed file can be compared byte for byte, its hidden
    // name block included.
    const Bytes container = test::ReadFile(In(hidden));
    Decrypt({hidden});
    ASSERT_EQ(Trash(), std::vector<std::string>{hidden});
    EXPECT_EQ(test::ReadFile(dir / ("data/Trash/files/" + hidden)), container);
    const Bytes info_bytes = test::ReadFile(dir / ("data/Trash/info/" + hidden + ".trashinfo"));
    const std::string info(info_bytes.begin(), info_bytes.end());
    // The record's path is percent-encoded: the braces of the GUID are not plain there.
    EXPECT_NE(info.find("Path=" + work + "/%7B" + hidden.substr(1, 36) + "%7D\n"),
              std::string::npos)
        << info;
    // Searches for the first word only: the space in the full name would be encoded, and a search
    // for the plain name could then never match.
    EXPECT_EQ(info.find("salary"), std::string::npos) << info;
    EXPECT_EQ(Files(), std::vector<std::string>{"salary review.pdf"});
}

// A name that cannot be hidden is no failure: the file is encrypted under its visible container
// name, and one note tells the user.
TEST_F(EncryptDecryptTest, NameTooLongToHideStaysVisibleWithANote) {
    settings.hide_names = true;
    const std::string name = std::string(236, 'n') + ".pdf";  // its container name: 244 bytes
    Put(name, 50);
    Encrypt({name});
    EXPECT_EQ(Files(), std::vector<std::string>{std::string(236, 'n') + ".cqs.nyx"});
    EXPECT_EQ(std::count_if(reporter.log.begin(), reporter.log.end(),
                            [](const std::string& line) {
                                // rfind with position 0 matches only at the start of the line, so
                                // this tests for a prefix.
                                return line.rfind("Note: The name of [", 0) == 0 &&
                                       line.find("stays visible") != std::string::npos;
                            }),
              1);
}

TEST(OptionNotes, CheckingEncryptFileNamesLogsTheNotes) {
    test::RecordingReporter reporter;
    // Clearing the option logs nothing; only setting it brings up the notes.
    EncryptFileNamesToggled(false, reporter);
    EXPECT_TRUE(reporter.log.empty());
    EncryptFileNamesToggled(true, reporter);
    EXPECT_EQ(
        reporter.log,
        (std::vector<std::string>{
            "Note: File names will have no indication of their contents, including whether "
            "they are encrypted or not.",
            "Take care not to encrypt files more than once.", " " + std::string(55, '-') + " "}));
}

// The suffix counts in either case, so NOTES.NYX is taken as encrypted as well. Of the five files,
// three with the suffix and the braced one count as already encrypted, and the empty one as
// skipped.
TEST_F(EncryptDecryptTest, EncryptionSkips) {
    for (const std::string n : {"notes.nyx", "NOTES.NYX", "notes.txt.nyx"}) Put(n, 20);
    test::WriteFile(In("empty.txt"), "");
    const std::string braced = "{0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0}";
    Put(braced, 30);
    settings.hide_names = true;
    Encrypt({"notes.nyx", "NOTES.NYX", "notes.txt.nyx", "empty.txt", braced});
    EXPECT_EQ(
        reporter.log,
        (std::vector<std::string>{
            "Skipping encryption of notes.nyx (its name ends in .nyx: it is encrypted already)",
            "Skipping encryption of NOTES.NYX (its name ends in .nyx: it is encrypted already)",
            "Skipping encryption of notes.txt.nyx (its name ends in .nyx: it is encrypted "
            "already)",
            "Skipping encryption of empty file - \"empty.txt\"",
            "Skipping encryption of " + braced + " (a hidden name: it is encrypted already)",
            "0 encrypted, 4 already encrypted, 1 skipped, 0 failed"}));
    EXPECT_EQ(Files().size(), 5u) << "nothing created, nothing removed";
    // Braces mark a hidden name only while hide_names is on. With it off the same file is an
    // ordinary one without an extension and is encrypted.
    settings.hide_names = false;
    reporter.log.clear();
    Encrypt({braced});
    EXPECT_EQ(reporter.log,
              (std::vector<std::string>{"Encrypting " + braced + ".noext.nyx [" + braced + "]",
                                        "1 encrypted, 0 skipped, 0 failed"}));
}

TEST_F(EncryptDecryptTest, DecryptionSkips) {
    Put("notes.nyx", 200);
    Put("X.NYX", 200);
    Put("x.nyx.bak", 200);
    test::WriteFile(In("report.cqs.nyx"), "");
    // The first three count as not encrypted: notes.nyx has no inner extension, X.NYX fails
    // because the suffix must be in lower case here, unlike in encryption, and x.nyx.bak does not
    // end in it. The empty and the missing file make the 2 skipped, though the missing one gets no
    // line of its own.
    Decrypt({"notes.nyx", "X.NYX", "x.nyx.bak", "report.cqs.nyx", "missing.gkg.nyx"});
    EXPECT_EQ(reporter.log,
              (std::vector<std::string>{
                  "Skipping decryption of encrypted text file [" + In("notes.nyx") + "]",
                  "Open this file in the text editor",
                  "Skipping decryption of unencrypted file [" + In("X.NYX") + "]",
                  "Skipping decryption of unencrypted file [" + In("x.nyx.bak") + "]",
                  "Note: Skipping empty file. [report.cqs.nyx]",
                  "0 decrypted, 3 not encrypted, 2 skipped, 0 failed"}));
    EXPECT_EQ(Files().size(), 4u);
}

TEST_F(EncryptDecryptTest, BracedNameWithoutTrailerGivesThreeWarnings) {
    Bytes data = Put("{ABC}", 300);
    // The last byte of a hidden-name container gives the length of the name block before it. Zero
    // means no block, whereas a random byte could claim one.
    data.back() = 0;
    test::WriteFile(In("{ABC}"), data);
    settings.hide_names = true;
    Decrypt({"{ABC}"});
    EXPECT_EQ(reporter.log, (std::vector<std::string>{
                                "WARNING: Either {ABC} is not an encrypted file.",
                                "or the wrong password was used.", "{ABC} has not been decrypted.",
                                "0 decrypted, 1 skipped, 0 failed"}));
    // With the option off, the braces mean nothing and the file is passed over by its name,
    // without the warnings about a password.
    settings.hide_names = false;
    reporter.log.clear();
    Decrypt({"{ABC}"});
    EXPECT_EQ(reporter.log, (std::vector<std::string>{
                                "Skipping decryption of unencrypted file [" + In("{ABC}") + "]",
                                "0 decrypted, 1 not encrypted, 0 skipped, 0 failed"}));
    EXPECT_EQ(test::ReadFile(In("{ABC}")), data);
}

TEST_F(EncryptDecryptTest, TrailerThatDecodesToDotDotRestoresNothing) {
    Bytes data = test::RandomTestBytes(200, 4);
    // The block is made with the right password, so it decodes properly and the name itself has to
    // be what gets refused. The layout is content, encrypted name, then one byte with the block's
    // length.
    const TBytes block = EncryptName(password, "../x");
    data.insert(data.end(), block.begin(), block.end());
    data.push_back(static_cast<std::uint8_t>(block.size()));
    test::WriteFile(In("{EVIL}"), data);
    settings.hide_names = true;
    Decrypt({"{EVIL}"});
    EXPECT_EQ(reporter.log.at(0), "WARNING: Either {EVIL} is not an encrypted file.");
    EXPECT_EQ(Files(), std::vector<std::string>{"{EVIL}"});
    // The work folder lies directly in dir, so ../x would have put the file here.
    EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST_F(EncryptDecryptTest, ExistingTargetGetsANumberedName) {
    const Bytes original = Put("report.pdf", 10000);
    Encrypt({"report.pdf"});
    // Encryption removed the source, so its name is free for a different file of 77 bytes, which
    // decryption must not overwrite.
    const Bytes other = Put("report.pdf", 77, 9);
    reporter.log.clear();
    Decrypt({"report.cqs.nyx"});
    EXPECT_EQ(reporter.log,
              (std::vector<std::string>{"Note: Decrypted file already exists.",
                                        "Decrypted file will be renamed to " + In("report-001.pdf"),
                                        "Decrypting report.pdf", "Finished Decrypting report.pdf",
                                        "1 decrypted, 0 skipped, 0 failed"}));
    EXPECT_EQ(test::ReadFile(In("report-001.pdf")), original);
    EXPECT_EQ(test::ReadFile(In("report.pdf")), other);
}

TEST_F(EncryptDecryptTest, ExistingContainerIsNeverReplaced) {
    const Bytes source = Put("report.txt", 100);
    const Bytes earlier = Put("report.gkg.nyx", 300, 5);
    Encrypt({"report.txt"});
    // One error line and the summary, with no "Encrypting" line: the file is refused before its
    // encryption is announced.
    ASSERT_EQ(reporter.log.size(), 2u);
    EXPECT_EQ(reporter.log[1], "0 encrypted, 0 skipped, 1 failed");
    EXPECT_EQ(reporter.log[0].rfind("Error: [report.gkg.nyx] already exists", 0), 0u)
        << reporter.log[0];
    EXPECT_EQ(test::ReadFile(In("report.txt")), source);
    EXPECT_EQ(test::ReadFile(In("report.gkg.nyx")), earlier);
}

// A type without a signature gives no sign of a wrong password: the output is written.
TEST_F(EncryptDecryptTest, WrongPasswordLosesNothing) {
    const Bytes original = Put("report.dat", 5000);
    Encrypt({"report.dat"});
    const Bytes container = test::ReadFile(In("report.qng.nyx"));
    password = "wrong";
    Decrypt({"report.qng.nyx"});
    // The wrong password yields 5000 bytes of the right length but with other content, and the run
    // counts as a success. That is why the container must go to the trash and not be deleted.
    EXPECT_NE(test::ReadFile(In("report.dat")), original);
    EXPECT_EQ(fs::file_size(In("report.dat")), 5000u);
    ASSERT_EQ(Trash(), std::vector<std::string>{"report.qng.nyx"})
        << "the container can be taken back";
    EXPECT_EQ(test::ReadFile(dir / "data/Trash/files/report.qng.nyx"), container);
    const Bytes info = test::ReadFile(dir / "data/Trash/info/report.qng.nyx.trashinfo");
    EXPECT_NE(std::string(info.begin(), info.end()).find("Path=" + In("report.qng.nyx")),
              std::string::npos);
}

TEST_F(EncryptDecryptTest, TruncatedContainerIsRefused) {
    // Even a single byte of content makes a container of 129 bytes, so 100 bytes cannot be a
    // complete one.
    Put("short.gkg.nyx", 100);
    Decrypt({"short.gkg.nyx"});
    ASSERT_EQ(reporter.log.size(), 2u);
    EXPECT_NE(reporter.log[0].find("too short"), std::string::npos);
    EXPECT_EQ(Files(), std::vector<std::string>{"short.gkg.nyx"});
}

TEST_F(EncryptDecryptTest, LockedContainerIsReported) {
    Put("a.txt", 10);
    Encrypt({"a.txt"});
    const int fd = ::open(In("a.gkg.nyx").c_str(), O_RDONLY);
    // A flock lock belongs to the open file description, so this descriptor conflicts with one
    // opened later in the same process and can stand in for another program. It must stay open
    // until Decrypt has returned, since closing it releases the lock.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    reporter.log.clear();
    Decrypt({"a.gkg.nyx"});
    ::close(fd);
    EXPECT_EQ(reporter.log, (std::vector<std::string>{"Error: " + In("a.gkg.nyx") +
                                                          " appears to be locked or not readable",
                                                      "0 decrypted, 0 skipped, 1 failed"}));
    EXPECT_EQ(Files(), std::vector<std::string>{"a.gkg.nyx"});
}

// A file that cannot be opened is that file's failure, named with its reason; the files after
// it are still done, in both directions.
TEST_F(EncryptDecryptTest, AFileThatCannotBeOpenedFailsAloneAndTheBatchGoesOn) {
    Put("a.txt", 10, 1);
    const Bytes b = Put("b.txt", 20, 2), c = Put("c.txt", 30, 3);
    const int fd = ::open(In("b.txt").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const BatchResult encrypted = Encrypt({"a.txt", "b.txt", "c.txt"});
    ::close(fd);
    EXPECT_EQ(encrypted.done, 2);
    EXPECT_EQ(encrypted.failed, 1);
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.gkg.nyx", "b.txt", "c.gkg.nyx"}));
    EXPECT_EQ(test::ReadFile(In("b.txt")), b);
    const auto error = std::find_if(reporter.log.begin(), reporter.log.end(), [](auto& line) {
        return line.rfind("Error: [b.txt] could not be encrypted: ", 0) == 0;
    });
    // Stops the test here if the line is missing, because the next check dereferences the
    // iterator.
    ASSERT_NE(error, reporter.log.end()) << testing::PrintToString(reporter.log);
    // The system's text for EWOULDBLOCK, which flock gives when it is asked not to wait: a locked
    // file fails at once instead of holding up the batch.
    EXPECT_NE(error->find("Resource temporarily unavailable"), std::string::npos) << *error;

    const int lock = ::open(In("a.gkg.nyx").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const BatchResult decrypted = Decrypt({"a.gkg.nyx", "c.gkg.nyx"});
    ::close(lock);
    EXPECT_EQ(decrypted.done, 1);
    EXPECT_EQ(decrypted.failed, 1);
    EXPECT_EQ(test::ReadFile(In("c.txt")), c);
    EXPECT_TRUE(fs::exists(In("a.gkg.nyx")));
}

TEST_F(EncryptDecryptTest, TrailerLeftUnderAVisibleNameIsRecognised) {
    // As after a crash between writing the trailer and renaming to the hidden name.
    const Bytes original = Put("report.pdf", 1000);
    Encrypt({"report.pdf"});
    // Appends by hand what hiding the name would have added: the encrypted container name and its
    // length byte.
    const TBytes block = EncryptName(password, "report.cqs.nyx");
    Bytes data = test::ReadFile(In("report.cqs.nyx"));
    data.insert(data.end(), block.begin(), block.end());
    data.push_back(static_cast<std::uint8_t>(block.size()));
    test::WriteFile(In("report.cqs.nyx"), data);
    Decrypt({"report.cqs.nyx"});
    // Equal content shows that the appended block was left out and not decrypted as part of the
    // file.
    EXPECT_EQ(test::ReadFile(In("report.pdf")), original);
}

}  // namespace
}  // namespace nyx
