// The type check of decrypted beginnings, and what batch decryption and verification do with it.
#include "fileops/type_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fileops/fileops_fixture.h"
#include "fileops/note_file.h"
#include "fileops/verify_files.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;
using namespace std::string_literals;

// Takes the string's full length, so zero bytes inside it survive. The literal must keep them too:
// those with \x00 below carry the s suffix, since a plain literal turned into a std::string ends
// at its first zero.
Bytes Of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes Joined(const std::string& start, Bytes rest) {
    Bytes all = Of(start);
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

// One beginning and the judgement it must get under its name. The expected judgement also fixes
// what LacksSignature must answer, so a new case needs no second field for that.
struct TypeCase {
    const char* why;
    std::string name;
    Bytes head;
    TypeJudgement expected;
};

// Signatures as the formats' own documents give them (ISO 32000, RFC 2083, RFC 1952, APPNOTE,
// the WebP container); random bytes stand for a wrong password's output.
TEST(TypeCheckTest, JudgesBeginningsByTheirNames) {
    const Bytes noise = test::RandomTestBytes(4096, 7);
    const std::string prose =
        "Dies ist ein gewöhnlicher Text, wie ihn jemand schreibt: Zeilen mit Umlauten, "
        "Satzzeichen und Ziffern 1, 2, 3.\n\tEingerückt, dann\r\nmit CRLF.\n";
    // The literal is split after \xdf and \xfc because a hex escape takes in every hex digit that
    // follows: "\xdfe" would be read as one escape, out of range for a char. The ELF case below is
    // split for the same reason.
    const std::string latin1 =
        "Stra\xdf"
        "e, \xe4rger, \xf6l und \xfc"
        "ber: ein Text in "
        "ISO-8859-1, wie alte Dateien ihn haben, lang genug.\n";
    std::string utf16;  // the prose as UTF-16LE without a byte-order mark, as some tools write
    // Each round adds the whole line, 33 characters or 66 bytes, low byte first as UTF-16LE wants.
    // The length is tested only between rounds, so 19 rounds give 1254 bytes and no character is
    // cut in half.
    while (utf16.size() < 1200) {
        for (const char c : std::string("A plain line of text, in UTF-16.\n")) {
            utf16 += c;
            utf16 += '\0';
        }
    }
    std::string greek;  // ISO 8859-7, long enough for an 8-bit text to tell
    // Each line has 17 bytes, so 65 rounds give 1105. Length is what counts here: the short 8-bit
    // text in the cases below is judged kCannotTell, this one kOfItsType.
    while (greek.size() < 1100)
        greek += "\xca\xe1\xeb\xe7\xec\xdd\xf1\xe1, \xea\xfc\xf3\xec\xe5.\n";
    // The name sets what is expected and the bytes confirm or deny it. Noise is kNotItsType under
    // .pdf or .png, where a signature must be there, only kUnlikely under .txt, and kCannotTell
    // under .bin or without an extension. Under a name that promises nothing, a long signature
    // such as %PDF- still tells, but two bytes such as BM do not, since random bytes begin with a
    // given pair once in 65,536 times.
    const std::vector<TypeCase> cases = {
        {"a PDF header", "report.pdf", Joined("%PDF-1.7\n", noise), TypeJudgement::kOfItsType},
        {"a PDF header after junk, as readers allow", "r.pdf",
         Joined(std::string(300, ' ') + "%PDF-1.4", noise), TypeJudgement::kOfItsType},
        {"a wrong password's PDF", "report.pdf", noise, TypeJudgement::kNotItsType},
        {"the extension in capitals", "SCAN.PNG", Joined("\x89PNG\r\n\x1a\n", noise),
         TypeJudgement::kOfItsType},
        {"a wrong password's PNG", "scan.png", noise, TypeJudgement::kNotItsType},
        {"shorter than the signature: no evidence", "tiny.png", Of("\x01\x02\x03"),
         TypeJudgement::kCannotTell},
        {"WebP in RIFF", "a.webp", Joined("RIFF\x10\x00\x00\x00WEBPVP8 "s, noise),
         TypeJudgement::kOfItsType},
        {"RIFF of another kind is no WebP", "a.webp",
         Joined("RIFF\x10\x00\x00\x00WAVEfmt "s, noise), TypeJudgement::kNotItsType},
        {"an office file is a ZIP", "letter.docx", Joined("PK\x03\x04\x14\x00"s, noise),
         TypeJudgement::kOfItsType},
        {"the last extension counts", "backup.tar.gz", Joined("\x1f\x8b\x08\x00"s, noise),
         TypeJudgement::kOfItsType},
        {"UTF-8 text", "notes.txt", Of(prose), TypeJudgement::kOfItsType},
        {"Latin-1 text is text too", "alt.txt", Of(latin1), TypeJudgement::kOfItsType},
        {"UTF-16 without a byte-order mark", "wide.txt", Of(utf16), TypeJudgement::kOfItsType},
        {"a legacy 8-bit text", "greek.txt", Of(greek), TypeJudgement::kOfItsType},
        {"a short 8-bit text cannot be told from random bytes", "pm.h",
         Of("/* \x81\xe8\x8d \xfc\xa0 code page text, short */\n#define X 1\n"
            "int main(void) { return 0; }\n"),
         TypeJudgement::kCannotTell},
        {"binary where text is expected: a weaker sign", "notes.txt", noise,
         TypeJudgement::kUnlikely},
        {"a few bytes of text prove nothing", "short.txt", Of("hi\n"), TypeJudgement::kCannotTell},
        {"random bytes of no named type", "blob.bin", noise, TypeJudgement::kCannotTell},
        {"no extension, random bytes", "README", noise, TypeJudgement::kCannotTell},
        {"a known type under an unknown name", "data.bin", Joined("%PDF-1.5\n", noise),
         TypeJudgement::kOfItsType},
        {"two bytes of a signature prove nothing under an unknown name", "pre-push",
         Joined("BM", noise), TypeJudgement::kCannotTell},
        {"nor does a DOS executable's MZ, which libmagic names", "tool", Joined("MZ", noise),
         TypeJudgement::kCannotTell},
        {"an ELF program tells under any name", "tool",
         Joined("\x7f"
                "ELF\x02\x01\x01",
                noise),
         TypeJudgement::kOfItsType},
    };
    for (const TypeCase& c : cases) {
        const TypeCheck check = JudgeType(c.name, c.head, static_cast<std::int64_t>(c.head.size()));
        EXPECT_EQ(check.judgement, c.expected) << c.why << " (" << c.name << "): " << check.found;
        // LacksSignature must be true for kNotItsType alone. Noise in notes.txt is kUnlikely, so
        // it gives false there, while the same noise in report.pdf gives true.
        EXPECT_EQ(LacksSignature(c.name, c.head, static_cast<std::int64_t>(c.head.size())),
                  c.expected == TypeJudgement::kNotItsType)
            << c.why;
    }
}

// Adds nothing to the fixture; the name gives these tests a suite of their own.
class WrongTypeTest : public test::FileOpsTest {};

// A PDF or PNG that does not decrypt to its signature is not written: the container stays,
// nothing new appears, the trash is untouched.
TEST_F(WrongTypeTest, BatchLeavesAWrongPasswordsPdfAndPngAsTheyAre) {
    Put("report.pdf", 5000, 1);
    Put("scan.png", 300, 2);
    ASSERT_EQ(Encrypt({"report.pdf", "scan.png"}).done, 2);
    const std::vector<std::string> before = Files();
    const Bytes pdf_container = test::ReadFile(In("report.cqs.nyx"));
    // The fixture's password is what Encrypt and Decrypt use, so it may change only after the
    // containers have been made.
    password = "not the password";
    // Drops the lines said while encrypting, so that log[0] below is the first line of the
    // decryption.
    reporter.log.clear();
    const BatchResult result = Decrypt({"report.cqs.nyx", "scan.cat.nyx"});
    EXPECT_EQ(result.done, 0);
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(Trash().empty());
    EXPECT_EQ(test::ReadFile(In("report.cqs.nyx")), pdf_container);
    // Asked once for each (with several files in flight, in the order the workers come to them).
    std::vector<std::string> asked = reporter.asked_about_type;
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{In("report.cqs.nyx") + " PDF",
                                               In("scan.cat.nyx") + " PNG"}));
    // Unlike the questions, the log is checked unsorted: the lines about the first file given must
    // come first, whichever worker finishes earlier.
    EXPECT_EQ(reporter.log[0],
              "WARNING: [report.cqs.nyx] does not decrypt to a PDF file; the password is "
              "probably wrong.");
    EXPECT_EQ(reporter.log[1], "[report.cqs.nyx] has not been decrypted.");
}

// Answered "decrypt anyway" (--force, or the window's question), the file is decrypted as any
// other; with the right password nothing is asked.
TEST_F(WrongTypeTest, DecryptsAnywayWhenToldAndAsksNothingOfARightPassword) {
    const Bytes original = Put("report.pdf", 5000, 1);
    Put("other.pdf", 700, 3);
    ASSERT_EQ(Encrypt({"report.pdf", "other.pdf"}).done, 2);
    // The right password has its turn first, while the fixture still holds it; the empty list of
    // questions then shows that a matching signature is accepted silently.
    EXPECT_EQ(Decrypt({"other.cqs.nyx"}).done, 1);
    EXPECT_TRUE(reporter.asked_about_type.empty());
    password = "not the password";
    reporter.decrypt_despite_type = true;
    EXPECT_EQ(Decrypt({"report.cqs.nyx"}).done, 1);
    EXPECT_EQ(reporter.asked_about_type.size(), 1u);
    // A wrong password gives a file of the right length with other contents, so the size alone
    // would not show that the decryption went wrong.
    EXPECT_EQ(std::filesystem::file_size(In("report.pdf")), original.size());
    EXPECT_NE(test::ReadFile(In("report.pdf")), original);
    // Both containers went to the trash, also the one decrypted with the wrong password, so it can
    // still be decrypted again with the right one.
    EXPECT_EQ(Trash(), (std::vector<std::string>{"other.cqs.nyx", "report.cqs.nyx"}));
}

// The state of the folder for a before-and-after comparison. The contents stand in the order of
// the file names, and the defaulted operator compares member by member; of the trash only the
// names are kept, so a change inside a trashed file would not show.
struct Snapshot {
    std::vector<std::string> files, trash;
    std::vector<Bytes> contents;
    bool operator==(const Snapshot&) const = default;
};

TEST_F(WrongTypeTest, VerificationTellsRightWrongAndUnknownAndWritesNothing) {
    Put("report.pdf", 5000, 1);
    Put("blob.bin", 5000, 2);
    // Real text, and long enough to be judged: a few bytes such as "hi\n" would be kCannotTell
    // even with the right password.
    test::WriteFile(In("notes.txt"), std::string(200, 'x') + "\nand more plain text\n");
    ASSERT_EQ(Encrypt({"report.pdf", "blob.bin", "notes.txt"}).done, 3);
    ASSERT_TRUE(SaveNote(In("diary.nyx"), u"Dear diary, today the type check worked.", password));
    // Set only after the first batch, so that those three containers keep the readable names used
    // in the table below and hidden.pdf alone gets a GUID for a name.
    settings.hide_names = true;
    Put("hidden.pdf", 800, 4);
    ASSERT_EQ(Encrypt({"hidden.pdf"}).done, 1);
    std::string guid;
    // The GUID is not known beforehand, so the container is found by the brace its name begins
    // with.
    for (const std::string& f : Files()) {
        if (f.front() == '{') guid = f;
    }
    ASSERT_FALSE(guid.empty());

    const auto snapshot = [&] {
        Snapshot s{Files(), Trash(), {}};
        for (const std::string& f : s.files) s.contents.push_back(test::ReadFile(In(f)));
        return s;
    };
    // Taken after the last file has been written; anything the test itself added later would look
    // like a change made by verification.
    const Snapshot before = snapshot();
    struct Expect {
        std::string file;
        Verdict right, wrong;
    };
    // A .bin name promises no type, so blob.ova.nyx cannot be told with either password. For
    // notes.gkg.nyx the wrong password is reported as kWrong, although binary data under a .txt
    // name is only kUnlikely to JudgeType: verification takes the weaker sign as an answer, while
    // LacksSignature does not.
    const std::vector<Expect> expected = {
        {"report.cqs.nyx", Verdict::kOpens, Verdict::kWrong},
        {"notes.gkg.nyx", Verdict::kOpens, Verdict::kWrong},
        {"blob.ova.nyx", Verdict::kCannotTell, Verdict::kCannotTell},
        {"diary.nyx", Verdict::kOpens, Verdict::kWrong},
        {guid, Verdict::kOpens, Verdict::kWrong},
    };
    const Secret wrong = "not the password";
    for (const Expect& e : expected) {
        EXPECT_EQ(VerifyFile(In(e.file), password, true).verdict, e.right) << e.file;
        const Verification v = VerifyFile(In(e.file), wrong, true);
        EXPECT_EQ(v.verdict, e.wrong) << e.file << ": " << v.line;
    }
    // Without --hide-names a GUID is no encrypted file; a plain file neither.
    EXPECT_EQ(VerifyFile(In(guid), password, false).verdict, Verdict::kRefused);
    // Covers all eleven calls above, two for each of the five files and the refused one, so a
    // temporary file left behind or a container rewritten by any of them would show here.
    EXPECT_EQ(snapshot(), before) << "verification changed the folder or the trash";
}

}  // namespace
}  // namespace nyx
