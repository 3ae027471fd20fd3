// What nyxpad-cli leaves in its memory when it ends: after each route (batch, stream, note save
// and open, verify) its writable memory is searched, at exit, for any 12-byte piece of the
// password and of the note's text (support/memory_scan_at_exit.cpp, preloaded). A copy planted
// on purpose is found.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/sanitizers.h"
#include "support/temp_dir.h"
#include "support/test_vectors.h"

#ifndef NYX_MEMORY_SCAN
#error "NYX_MEMORY_SCAN must name the preloaded memory scan"
#endif

namespace nyx {
namespace {

using test::Result;
using test::RunCli;
namespace fs = std::filesystem;

// Encodes the text as hex of each byte XORed with 0x5A, so 'a' (0x61) becomes "3b". The search
// gets its patterns through the environment, which lies in the program's own writable memory; in
// clear they would be found there as leaks. Hex also keeps zero bytes, commas and equals signs out
// of the variable.
std::string Masked(const std::string& clear) {
    std::string hex;
    char two[3];
    for (unsigned char c : clear) {
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned>(c ^ 0x5A));
        hex += two;
    }
    return hex;
}

// About 5 KB of letters in lines: no piece of it turns up by chance in a program's memory.
std::string NoteText() {
    // A fixed seed and a plain remainder give the same letters with any standard library, which
    // the library's distributions do not promise.
    std::mt19937 random(32);
    std::string text;
    // Each pass adds 61 characters, so the loop ends after 82 passes with 5002.
    while (text.size() < 5000) {
        for (int i = 0; i < 60; ++i) text += static_cast<char>('a' + random() % 26);
        text += '\n';
    }
    return text;
}

class CliMemoryTest : public testing::Test {
  protected:
    // A skip returns from SetUp at once and the test body does not run; TearDown still does, and
    // clearing variables that were never set is harmless.
    void SetUp() override {
        if (std::string(NYX_CLI_EMULATOR) != "")
            GTEST_SKIP() << "under an emulator the process's memory is the emulator's";
        if (test::kUnderSanitizers)
            GTEST_SKIP() << "AddressSanitizer keeps freed memory and stack frames aside, unwiped";
        ::setenv("XDG_DATA_HOME", (dir / ".data").c_str(), 1);
        test::WriteFile(dir / ".pw", password + "\n");
    }
    // The environment belongs to the whole test process, so variables left behind would reach
    // programs started by later tests.
    void TearDown() override {
        for (const char* name :
             {"LD_PRELOAD", "NYX_SCAN_MASKED", "NYX_SCAN_REPORT", "NYX_SCAN_PLANT"}) {
            ::unsetenv(name);
        }
    }

    // Runs nyxpad-cli with the search at its exit; returns what it found ("found ..." lines).
    std::vector<std::string> Scanned(const std::vector<std::string>& args,
                                     const std::string& input = "", bool plant = false,
                                     int status = 0) {
        const std::string report = dir / ".scan";
        // A report left by an earlier run would otherwise pass for this one's if the search failed
        // to start.
        fs::remove(report);
        ::setenv("LD_PRELOAD", NYX_MEMORY_SCAN, 1);
        ::setenv("NYX_SCAN_MASKED",
                 ("password=" + Masked(password) + ",note text=" + Masked(note)).c_str(), 1);
        ::setenv("NYX_SCAN_REPORT", report.c_str(), 1);
        if (plant) ::setenv("NYX_SCAN_PLANT", "1", 1);
        // The child inherits the variables set above. LD_PRELOAD takes effect when a program is
        // loaded, so the running test process is not affected, and it is cleared straight
        // afterwards.
        const Result r = RunCli(dir.path(), args, input);
        ::unsetenv("LD_PRELOAD");
        ::unsetenv("NYX_SCAN_PLANT");
        EXPECT_EQ(r.status, status) << args.front() << ": " << r.err;
        last_out = r.out;
        const test::Bytes text = test::ReadFile(report);
        std::vector<std::string> found;
        std::string line;
        bool scanned = false;
        // Only lines ended by a newline count. "found password in [heap]" is stored without its
        // first 6 characters, as "password in [heap]".
        for (char c : text) {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.rfind("found ", 0) == 0) found.push_back(line.substr(6));
            scanned = scanned || line.rfind("scanned ", 0) == 0;
            line.clear();
        }
        // Without this check a search that never ran would look like a run with nothing found.
        // EXPECT is used because ASSERT cannot return from a function with a result.
        EXPECT_TRUE(scanned) << args.front() << ": the search did not run";
        return found;
    }

    test::TempDir dir;
    const std::string password = "Scan-Me-At-Exit-4711-Qx9!";
    const std::string note = NoteText();
    // Standard output of the latest Scanned call, kept so that a test can check what the program
    // printed.
    std::string last_out;
};

// The control for the test below: an empty result there means something only if a copy that is
// present gets reported.
TEST_F(CliMemoryTest, APlantedCopyIsFound) {
    const std::vector<std::string> found =
        Scanned({"save", "--password-file", ".pw", "planted.nyx"}, note, /*plant=*/true);
    EXPECT_NE(std::find(found.begin(), found.end(), "password in [heap]"), found.end())
        << ::testing::PrintToString(found);
}

TEST_F(CliMemoryTest, NoPieceOfThePasswordOrTheNoteIsLeftAtExit) {
    test::WriteFile(dir / "report.dat", test::RandomTestBytes(300000, 5));
    struct Route {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        int status = 0;
    };
    // The order matters, as later routes use files made by earlier ones. Saving makes diary.nyx
    // for opening; batch encryption makes report.qng.nyx for verifying and both decryptions;
    // decrypting to copy.dat feeds stream encryption, whose stream.nyx feeds stream decryption.
    const std::vector<Route> routes = {
        {"note save", {"save", "--password-file", ".pw", "diary.nyx"}, note},
        {"note open", {"open", "--password-file", ".pw", "diary.nyx"}, ""},
        {"batch encryption", {"encrypt", "-q", "--password-file", ".pw", "report.dat"}, ""},
        {"verify",
         {"verify", "-q", "--password-file", ".pw", "report.qng.nyx"},
         "",
         3},  // random bytes: cannot be told
        {"decryption to a file",
         {"decrypt", "--password-file", ".pw", "-o", "copy.dat", "report.qng.nyx"},
         ""},
        {"stream encryption",
         {"encrypt", "--password-file", ".pw", "-o", "stream.nyx", "copy.dat"},
         ""},
        {"stream decryption", {"decrypt", "--password-file", ".pw", "-o", "-", "-"}, std::string()},
        {"batch decryption", {"decrypt", "-q", "--password-file", ".pw", "report.qng.nyx"}, ""},
    };
    for (const Route& route : routes) {
        std::string input = route.input;
        // The container is read here because stream.nyx does not exist yet when the table is
        // built.
        if (std::string(route.what) == "stream decryption") {
            const test::Bytes container = test::ReadFile(dir / "stream.nyx");
            input.assign(container.begin(), container.end());
        }
        const std::vector<std::string> found = Scanned(route.args, input, false, route.status);
        EXPECT_TRUE(found.empty()) << route.what << ": " << ::testing::PrintToString(found);
        // Shows that the note really was decrypted in that process, so finding no trace of it is a
        // real result.
        if (std::string(route.what) == "note open") {
            EXPECT_EQ(last_out, note);
        }
    }
    // The same seed gives the same bytes again, so this checks the batch round trip without
    // keeping a copy of the data.
    EXPECT_EQ(test::ReadFile(dir / "report.dat"), test::RandomTestBytes(300000, 5));
}

}  // namespace
}  // namespace nyx
