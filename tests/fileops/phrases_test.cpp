/*
 * Runs batches through encryption, decryption, shredding and verification, with inputs that
 * succeed next to ones that are skipped, refused or fail, so that many kinds of message are said.
 * The fixture's reporter gathers the messages, and each test ends in a shared helper that compares
 * every line with the phrase that came with it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "fileops/file_operations.h"
#include "fileops/option_notes.h"
#include "fileops/verify_files.h"
#include "fileops_fixture.h"

namespace nyx {
namespace {

using test::FileOpsTest;

class PhrasesTest : public FileOpsTest {
  protected:
    // Every line the operations said came with its phrase, translatable as a whole, whose
    // English text is the line; whatever threads and holding the messages went through.
    void ExpectEveryLinePhrased() {
        // With no messages the loop below would pass having checked nothing. An ASSERT that fails
        // here leaves only this helper, not the test that called it.
        ASSERT_FALSE(reporter.messages.empty());
        for (const Message& message : reporter.messages) {
            ASSERT_EQ(message.phrases.size(), message.lines.size()) << message.lines.front();
            for (std::size_t i = 0; i < message.lines.size(); ++i) {
                EXPECT_EQ(message.phrases[i].English(), message.lines[i]);
                EXPECT_FALSE(message.phrases[i].IsPlain()) << message.lines[i];
            }
        }
    }
};

TEST_F(PhrasesTest, BatchLinesCarryTheirPhrases) {
    Put("a.txt", 100);
    Put("b.txt", 200);
    test::WriteFile(In("empty"), test::Bytes{});
    Put("old.nyx", 10);
    Put("taken.pdf", 50);
    Put("taken.cqs.nyx", 10);  // where taken.pdf's container would go
    Put("linked", 10);
    ASSERT_EQ(::link(In("linked").c_str(), In("other").c_str()), 0);
    // The seven inputs spread over the four counts of the summary line: 2 + 1 + 2 + 2.
    const BatchResult encrypted =
        Encrypt({"a.txt", "b.txt", "empty", "old.nyx", "taken.pdf", "linked", "missing"});
    EXPECT_EQ(encrypted.done, 2);
    EXPECT_EQ(encrypted.failed, 2);
    EXPECT_EQ(reporter.log.back(), "2 encrypted, 1 already encrypted, 2 skipped, 2 failed");
    password = "wrong password";
    // A wrong password still counts two files as done: a .txt name promises no signature whose
    // absence would hold the file back.
    const BatchResult decrypted = Decrypt({"a.gkg.nyx", "b.gkg.nyx", "a.gkg.nyx.absent", "b.txt"});
    EXPECT_EQ(decrypted.done, 2);
    Shred({"linked", "a.txt", "empty2"});
    ExpectEveryLinePhrased();
}

TEST_F(PhrasesTest, NotesAndVerificationCarryTheirPhrases) {
    EncryptFileNamesToggled(true, reporter);
    Put("c.pdf", 100);
    Encrypt({"c.pdf"});
    test::WriteFile(In("plain.txt"), test::Bytes{1, 2, 3});
    VerifyFiles(Paths({"c.cqs.nyx", "plain.txt", "none"}), {}, password, false, reporter);
    EXPECT_EQ(reporter.log.back(), "1 open, 0 wrong, 0 cannot be told, 2 refused");
    ExpectEveryLinePhrased();
}

}  // namespace
}  // namespace nyx
