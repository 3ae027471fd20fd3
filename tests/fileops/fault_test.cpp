// Failures and crashes while files are encrypted or decrypted: in every case one complete copy
// of the content remains.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "base/file_stream.h"
#include "fileops/fileops_fixture.h"
#include "support/openssl_reference.h"

namespace nyx {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

// Runs body in a child process with a file-size limit (a full disk for every file it writes)
// and returns the child's exit status.
template <typename Body>
int InChildWithFileLimit(rlim_t limit, Body&& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // writes past the limit then fail with EFBIG
        rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        int code = 99;
        try {
            code = body();
        } catch (...) {
            code = 98;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Decrypts a plain container (no name trailer) independently, as a check of completeness.
Bytes OpenContainer(const std::string& path, const Secret& password) {
    const Bytes container = test::ReadFile(path);
    if (container.size() < 128) return {};
    return test::OsslOpenContainer(container, std::string(password.view()));
}

class FaultTest : public test::FileOpsTest {};

TEST_F(FaultTest, FullDiskWhileEncryptingKeepsTheSource) {
    const Bytes source = Put("data.bin", 500000);
    const int status = InChildWithFileLimit(100000, [&] {
        Encrypt({"data.bin"});
        const bool logged =
            reporter.log.size() == 4 &&
            reporter.log[1] == "Error: Unable to encrypt - " + In("data.bin") + " " &&
            reporter.log[2] == "Error: Stream write error" &&
            reporter.log[3] == "0 encrypted, 0 skipped, 1 failed";
        return logged ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "the failure is logged with the stream's message";
    EXPECT_EQ(Files(), std::vector<std::string>{"data.bin"}) << "the partial container is removed";
    EXPECT_EQ(test::ReadFile(In("data.bin")), source);
}

TEST_F(FaultTest, FullDiskWhileDecryptingKeepsTheContainer) {
    const Bytes original = Put("data.bin", 600000);
    Encrypt({"data.bin"});
    const Bytes container = test::ReadFile(In("data.ova.nyx"));
    const int status = InChildWithFileLimit(100000, [&] {
        reporter.log.clear();
        Decrypt({"data.ova.nyx"});
        const bool logged =
            reporter.log.size() == 4 &&
            reporter.log[1] == "Error: Unable to decrypt - " + In("data.ova.nyx") + " " &&
            reporter.log[2] == "Error: Stream write error" &&
            reporter.log[3] == "0 decrypted, 0 skipped, 1 failed";
        return logged ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "the failure is logged and the batch goes on";
    EXPECT_EQ(Files(), std::vector<std::string>{"data.ova.nyx"}) << "no partial decrypted file";
    EXPECT_EQ(test::ReadFile(In("data.ova.nyx")), container);
    EXPECT_TRUE(Trash().empty());
}

// Kills a child at moments spread evenly over one whole run of the work (timed first) and
// checks what is left each time. The first trial is killed at once and the last one is left to
// finish, so both ends of the work are always among the outcomes.
template <typename Prepare, typename Work, typename Check>
void KillAtManyPoints(int trials, Prepare&& prepare, Work&& work, Check&& check) {
    using Clock = std::chrono::steady_clock;
    prepare();
    const auto start = Clock::now();
    const pid_t timed = ::fork();
    if (timed == 0) {
        work();
        ::_exit(0);
    }
    ::waitpid(timed, nullptr, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    for (int trial = 0; trial < trials; ++trial) {
        prepare();
        const pid_t child = ::fork();
        if (child == 0) {
            work();
            ::_exit(0);
        }
        if (trial < trials - 1) {
            std::this_thread::sleep_for(whole * trial / (trials - 1));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        check(trial);
    }
}

TEST_F(FaultTest, KilledEncryptionLeavesOneCompleteCopy) {
    Bytes original;
    int finished = 0, untouched = 0;
    KillAtManyPoints(
        40,
        [&] {
            for (const auto& n : Files()) fs::remove(In(n));
            original = Put("data.bin", 8 << 20, 3);
        },
        [&] {
            password = "correct horse";  // a child gets secrets' pages wiped
            Encrypt({"data.bin"});
        },
        [&](int trial) {
            // Under the source's name there is the untouched source or nothing: never a file
            // that is part ciphertext, part plaintext.
            if (fs::exists(In("data.bin"))) {
                EXPECT_EQ(test::ReadFile(In("data.bin")), original) << "trial " << trial;
                ++untouched;
                return;
            }
            ASSERT_TRUE(fs::exists(In("data.ova.nyx"))) << "trial " << trial;
            EXPECT_EQ(OpenContainer(In("data.ova.nyx"), password), original)
                << "trial " << trial << ": the source is gone but the container is incomplete";
            ++finished;
        });
    EXPECT_GT(untouched, 0) << "no trial stopped before the source was overwritten";
    EXPECT_GT(finished, 0) << "no trial got as far as a complete container";
    std::cout << "encryption killed: " << untouched << " times before the source changed, "
              << finished << " times with a complete container\n";
}

TEST_F(FaultTest, KilledDecryptionLeavesOneCompleteCopy) {
    Bytes original, container;
    int finished = 0, untouched = 0;
    KillAtManyPoints(
        40,
        [&] {
            for (const auto& n : Files()) fs::remove(In(n));
            fs::remove_all(dir / "data");
            original = Put("data.bin", 8 << 20, 4);
            Encrypt({"data.bin"});
            container = test::ReadFile(In("data.ova.nyx"));
        },
        [&] {
            password = "correct horse";  // a child gets secrets' pages wiped
            Decrypt({"data.ova.nyx"});
        },
        [&](int trial) {
            const std::string trashed = dir / "data/Trash/files/data.ova.nyx";
            bool container_intact = false;
            for (const std::string& where : {In("data.ova.nyx"), trashed}) {
                container_intact =
                    container_intact || (fs::exists(where) && test::ReadFile(where) == container);
            }
            const bool target_complete =
                fs::exists(In("data.bin")) && test::ReadFile(In("data.bin")) == original;
            EXPECT_TRUE(container_intact || target_complete) << "trial " << trial;
            untouched += container_intact;
            finished += target_complete;
        });
    EXPECT_GT(untouched, 0) << "no trial stopped while the container was still in place";
    EXPECT_GT(finished, 0) << "no trial got as far as a complete decrypted file";
    std::cout << "decryption killed 40 times: the container was intact (in place or in the trash) "
              << untouched << " times, the decrypted file complete " << finished << " times\n";
}

}  // namespace
}  // namespace nyx
