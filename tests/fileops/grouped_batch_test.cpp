// Batches worked on in groups: one flush for many files, with what a failed flush leaves, the
// log in the order of the files across group boundaries, and keys derived on a second thread.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "base/file_stream.h"
#include "base/memory_stream.h"
#include "container/container_codec.h"
#include "container/key_ahead.h"
#include "fileops/fileops_fixture.h"
#include "os/flush_group.h"
#include "support/openssl_reference.h"

namespace nyx {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

class GroupedBatchTest : public test::FileOpsTest {
  protected:
    void TearDown() override {
        FlushGroup::FailAfterFlushes(-1);
        FileOpsTest::TearDown();
    }
    bool HasLine(const std::string& line) const {
        return std::find(reporter.log.begin(), reporter.log.end(), line) != reporter.log.end();
    }
    Bytes OpenIndependently(const std::string& name) const {
        return test::OsslOpenContainer(test::ReadFile(In(name)), std::string(password.view()));
    }
};

// An encryption group is flushed four times: the new containers, their names, the removal of
// the sources' names, the overwrite of the sources. Whichever flush fails, every file keeps one
// complete copy, and the failure is reported for each file.
TEST_F(GroupedBatchTest, AFailedFlushWhileEncryptingLeavesOneCompleteCopy) {
    struct Case {
        int failing_flush;
        bool sources_stay;  // else the containers hold the files
        const char* line;   // reported for file a
    };
    const Case cases[] = {
        {0, true, "Error: [a.txt] could not be encrypted: "},
        {1, true, "Error: [a.txt] could not be encrypted: "},
        {2, false, "Error: could not overwrite [a.txt] after removing it: "},
        {3, false, "Error: could not overwrite [a.txt] after removing it: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("failing flush " + std::to_string(c.failing_flush));
        for (const auto& n : Files()) fs::remove(In(n));
        reporter.log.clear();
        const Bytes a = Put("a.txt", 3000, 1), b = Put("b.txt", 70000, 2), e = Put("c.txt", 1, 3);
        FlushGroup::FailAfterFlushes(c.failing_flush);
        const BatchResult result = Encrypt({"a.txt", "b.txt", "c.txt"});
        FlushGroup::FailAfterFlushes(-1);
        const std::string reason =
            "Cannot flush the files written: " + std::string(std::strerror(EIO));
        EXPECT_TRUE(HasLine(c.line + reason)) << ::testing::PrintToString(reporter.log);
        if (c.sources_stay) {
            EXPECT_EQ(result.failed, 3);
            EXPECT_EQ(Files(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
            EXPECT_EQ(test::ReadFile(In("a.txt")), a);
            EXPECT_EQ(test::ReadFile(In("b.txt")), b);
            EXPECT_EQ(test::ReadFile(In("c.txt")), e);
        } else {
            EXPECT_EQ(result.done, 3);
            EXPECT_EQ(Files(), (std::vector<std::string>{"a.gkg.nyx", "b.gkg.nyx", "c.gkg.nyx"}));
            EXPECT_EQ(OpenIndependently("a.gkg.nyx"), a);
            EXPECT_EQ(OpenIndependently("b.gkg.nyx"), b);
            EXPECT_EQ(OpenIndependently("c.gkg.nyx"), e);
        }
    }
}

// A decryption group is flushed three times: the decrypted files, their names, the move of the
// containers to the trash.
TEST_F(GroupedBatchTest, AFailedFlushWhileDecryptingKeepsTheContainers) {
    for (const int failing_flush : {0, 1, 2}) {
        SCOPED_TRACE("failing flush " + std::to_string(failing_flush));
        for (const auto& n : Files()) fs::remove(In(n));
        fs::remove_all(dir / "data");
        const Bytes a = Put("a.txt", 5000, 4), b = Put("b.txt", 17, 5);
        Encrypt({"a.txt", "b.txt"});
        const Bytes container_a = test::ReadFile(In("a.gkg.nyx"));
        reporter.log.clear();
        FlushGroup::FailAfterFlushes(failing_flush);
        const BatchResult result = Decrypt({"a.gkg.nyx", "b.gkg.nyx"});
        FlushGroup::FailAfterFlushes(-1);
        if (failing_flush < 2) {
            EXPECT_EQ(result.failed, 2);
            EXPECT_TRUE(HasLine("Error: Cannot flush the files written: " +
                                std::string(std::strerror(EIO))))
                << ::testing::PrintToString(reporter.log);
            EXPECT_EQ(Files(), (std::vector<std::string>{"a.gkg.nyx", "b.gkg.nyx"}));
            EXPECT_EQ(test::ReadFile(In("a.gkg.nyx")), container_a);
            EXPECT_TRUE(Trash().empty());
        } else {
            // The decrypted files were durable before the containers moved.
            EXPECT_EQ(result.done, 2);
            EXPECT_EQ(Files(), (std::vector<std::string>{"a.txt", "b.txt"}));
            EXPECT_EQ(test::ReadFile(In("a.txt")), a);
            EXPECT_EQ(test::ReadFile(In("b.txt")), b);
            EXPECT_EQ(Trash(), (std::vector<std::string>{"a.gkg.nyx", "b.gkg.nyx"}));
        }
    }
}

// With few descriptors to spare, groups hold a handful of files; the log and the counts are
// those of one file after another, across every group boundary, whatever becomes of each file.
TEST_F(GroupedBatchTest, SmallGroupsKeepTheLogInTheOrderOfTheFiles) {
    std::vector<std::string> names, expected;
    for (int i = 0; i < 40; ++i) {
        const std::string n = "f" + std::to_string(100 + i);
        if (i % 9 == 4) {
            test::WriteFile(In(n), Bytes{});
            expected.push_back("Skipping encryption of empty file - \"" + n + "\"");
        } else if (i % 11 == 7) {
            Put(n + ".nyx", 10, static_cast<std::uint32_t>(i));
            names.push_back(n + ".nyx");
            expected.push_back("Skipping encryption of " + n +
                               ".nyx (its name ends in .nyx: it is encrypted already)");
            continue;
        } else {
            Put(n, static_cast<std::size_t>(1 + i * 997), static_cast<std::uint32_t>(i));
            expected.push_back("Encrypting " + n + ".noext.nyx [" + n + "]");
        }
        names.push_back(n);
    }
    expected.push_back("33 encrypted, 3 already encrypted, 4 skipped, 0 failed");
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit limit{140, 140};  // (140 - 128) / 2: groups of six files
        ::setrlimit(RLIMIT_NOFILE, &limit);
        password = "correct horse";  // a child gets secrets' pages wiped
        Encrypt(names);
        bool in_order = reporter.log == expected;
        for (std::size_t i = 0; i < reporter.progress.size(); ++i) {
            in_order = in_order && reporter.progress[i].first == static_cast<int>(i);
        }
        if (!in_order) {
            for (const std::string& line : reporter.log)
                std::fprintf(stderr, "log: %s\n", line.c_str());
        }
        ::_exit(in_order && reporter.progress.size() == names.size() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the log or the file events left the files' order";
    for (int i = 0; i < 40; ++i) {
        const std::string n = "f" + std::to_string(100 + i);
        if (i % 9 == 4 || i % 11 == 7) continue;
        EXPECT_EQ(OpenIndependently(n + ".noext.nyx"),
                  test::RandomTestBytes(static_cast<std::size_t>(1 + i * 997),
                                        static_cast<std::uint32_t>(i)))
            << n;
        EXPECT_FALSE(fs::exists(In(n))) << n;
    }
}

// A stop, whenever it comes (here at the Nth time the batch asks), ends the batch however many
// files are in flight: each file is whole on one side, its container or its source, nothing
// partial is left, and exactly the files left are named.
TEST_F(GroupedBatchTest, AStopLeavesEveryFileWholeOnOneSide) {
    class Stopping final : public test::RecordingReporter {
      public:
        explicit Stopping(int after) : after_(after) {}
        bool StopRequested() override { return ++asked_ >= after_; }

      private:
        const int after_;
        int asked_ = 0;
    };
    for (const int after : {1, 3, 20}) {
        SCOPED_TRACE("stop at ask " + std::to_string(after));
        for (const auto& n : Files()) fs::remove(In(n));
        Stopping stopping(after);
        FileOperations operations(stopping);
        std::vector<std::string> names;
        std::vector<Bytes> originals;
        for (int i = 0; i < 30; ++i) {
            names.push_back("f" + std::to_string(100 + i));
            originals.push_back(Put(names.back(), static_cast<std::size_t>(1 + i * 4099),
                                    static_cast<std::uint32_t>(i)));
        }
        const BatchResult result = operations.EncryptFiles(Paths(names), password);
        EXPECT_EQ(result.done + result.not_processed, 30);
        EXPECT_GE(result.not_processed, 1);
        std::string left;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& n = names[i];
            if (fs::exists(In(n))) {
                EXPECT_FALSE(fs::exists(In(n + ".noext.nyx"))) << n;
                EXPECT_EQ(test::ReadFile(In(n)), originals[i]) << n;
                left += (left.empty() ? "[" : ", [") + n + "]";
            } else {
                EXPECT_EQ(OpenIndependently(n + ".noext.nyx"), originals[i]) << n;
            }
        }
        EXPECT_EQ(Files().size(), 30u) << "nothing partial is left";
        EXPECT_TRUE(std::find(stopping.log.begin(), stopping.log.end(),
                              "Stopped: " + std::to_string(result.not_processed) +
                                  " files were left as they were: " + left) != stopping.log.end())
            << left;
    }
}

Bytes HexUpper(const TBytes& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Bytes text;
    for (const std::uint8_t b : bytes) {
        text.push_back(static_cast<std::uint8_t>(kDigits[b >> 4]));
        text.push_back(static_cast<std::uint8_t>(kDigits[b & 15]));
    }
    return text;
}

Bytes IndependentKeyText(const std::string& password, const TBytes& salt) {
    return test::OsslPbkdf2Sha256(Bytes(password.begin(), password.end()), HexUpper(salt), 1000,
                                  32);
}

Bytes AsBytes(const Secret& secret) {
    return Bytes(secret.bytes(), secret.bytes() + secret.size());
}

// Waits for the thread's work; a key that never comes fails the test after a minute.
template <typename Take>
auto Await(Take take) {
    for (int i = 0; i < 6000; ++i) {
        if (auto got = take()) return got;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return decltype(take())();
}

// Forty keys each way: more than two batches of the widest lanes, so the thread's batches, the
// last partial one and the files it passes over (a file that is no container, in the middle)
// are all met.
TEST(KeyAhead, FreshKeysAndTheKeysOfTheNextContainersMatchAnIndependentDerivation) {
    constexpr int kFiles = 40;
    const Secret password = "correct horse";
    KeyAhead fresh(password);
    std::vector<TBytes> fresh_salts;
    for (int i = 0; i < kFiles; ++i) {
        const std::optional<PreparedKey> key = Await([&] { return fresh.Fresh(); });
        ASSERT_TRUE(key);
        EXPECT_EQ(key->salt.size(), 128u);
        EXPECT_EQ(AsBytes(key->key_text), IndependentKeyText("correct horse", key->salt));
        fresh_salts.push_back(key->salt);
    }
    std::sort(fresh_salts.begin(), fresh_salts.end());
    EXPECT_EQ(std::adjacent_find(fresh_salts.begin(), fresh_salts.end()), fresh_salts.end())
        << "every fresh salt is new";

    test::TempDir dir;
    std::vector<std::string> paths;
    std::vector<TBytes> salts;
    for (int i = 0; i < kFiles; ++i) {
        paths.push_back(dir / ("c" + std::to_string(i) + ".nyx"));
        if (i == kFiles / 2) {
            test::WriteFile(paths.back(), std::string("no container"));
            salts.emplace_back();
            continue;
        }
        TMemoryStream plain, out;
        const Bytes content = test::RandomTestBytes(100, static_cast<std::uint32_t>(i));
        plain.Write(content.data(), content.size());
        plain.SetPosition(0);
        WriteContainer(plain, out, password);
        const Bytes container(out.Memory(), out.Memory() + out.Size());
        test::WriteFile(paths.back(), container);
        salts.emplace_back(container.end() - 128, container.end());
    }
    KeyAhead ahead(password, paths);
    for (int i = 1; i < kFiles; ++i) {  // the thread works on the files after the batch's own
        ahead.ReachedFile(static_cast<std::size_t>(i - 1));
        if (salts[static_cast<std::size_t>(i)].empty()) continue;
        const std::optional<Secret> key =
            Await([&] { return ahead.ForSalt(salts[static_cast<std::size_t>(i)]); });
        ASSERT_TRUE(key) << i;
        EXPECT_EQ(AsBytes(*key),
                  IndependentKeyText("correct horse", salts[static_cast<std::size_t>(i)]));
    }
    EXPECT_FALSE(ahead.ForSalt(salts[1])) << "a key is handed out once";
}

}  // namespace
}  // namespace nyx
