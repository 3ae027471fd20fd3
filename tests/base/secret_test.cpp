#include "base/secret.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nyx {
namespace {

TEST(Secret, HoldsGrowsAndComparesItsBytes) {
    Secret s;
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.view(), "");
    std::string expected;
    for (int i = 0; i < 10000; ++i) {  // crosses several page-sized growths
        const char c = static_cast<char>('a' + i % 26);
        s.Append(c);
        expected += c;
    }
    EXPECT_EQ(s.view(), expected);
    s.PopBack();
    expected.pop_back();
    EXPECT_EQ(s.view(), expected);
    EXPECT_TRUE(s.Clone() == s);
    Secret other(std::string_view("abc"));
    EXPECT_FALSE(other == s);
    other = "abd";
    EXPECT_FALSE(other == Secret("abc"));
    EXPECT_TRUE(other == Secret("abd"));
    s.Clear();
    EXPECT_TRUE(s.empty());
    s.Assign("\0x", 2);
    EXPECT_EQ(s.size(), 2u);
}

TEST(Secret, MovingLeavesTheSourceEmpty) {
    Secret a("password");
    Secret b(std::move(a));
    EXPECT_EQ(b.view(), "password");
    EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_EQ(a.data(), nullptr);
    Secret c = "x";
    c = std::move(b);
    EXPECT_EQ(c.view(), "password");
    EXPECT_TRUE(b.empty());  // NOLINT(bugprone-use-after-move)
}

TEST(Secret, ClearWipesTheBufferInPlace) {
    Secret s("sensitive");
    const char* buffer = s.data();
    s.Clear();
    // The buffer is kept for reuse, so its bytes can be looked at: all zero now.
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(buffer[i], '\0') << i;
}

}  // namespace
// A child process (a helper a library forks, say) gets the pages wiped, not a copy of the secret.
bool ChildSeesOnlyZeros(const char* data, std::size_t size) {
    const pid_t child = ::fork();
    if (child == 0) {
        bool wiped = true;
        for (std::size_t i = 0; i < size; ++i) wiped = wiped && data[i] == 0;
        ::_exit(wiped ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Secret, AChildProcessGetsItsPagesWiped) {
    // Old kernels, and some emulators, do not wipe pages on fork: seen on a page of the test's own.
    void* probe = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    static_cast<char*>(probe)[0] = 'x';
    const bool honoured = ::madvise(probe, 4096, MADV_WIPEONFORK) == 0 &&
                          ChildSeesOnlyZeros(static_cast<char*>(probe), 1);
    ::munmap(probe, 4096);
    if (!honoured) GTEST_SKIP() << "pages are not wiped on fork here (no MADV_WIPEONFORK)";

    const Secret secret("kept from children");
    EXPECT_TRUE(ChildSeesOnlyZeros(secret.data(), secret.size())) << "the child saw the secret";
    EXPECT_EQ(secret.view(), "kept from children");
}

// Small secrets share pages a slot each: hundreds of them (several pages' worth) keep their own
// bytes while their neighbours come and go, grow out of their slots and are made on two threads.
TEST(Secret, ManySmallSecretsKeepTheirOwnBytes) {
    const auto text = [](int i, int round) {
        return std::string(static_cast<std::size_t>(i % 64 + 1), static_cast<char>('A' + i % 26)) +
               std::to_string(round);
    };
    std::vector<Secret> secrets;
    for (int i = 0; i < 300; ++i) secrets.emplace_back(text(i, 0));
    for (std::size_t i = 0; i < secrets.size(); i += 2) secrets[i] = Secret();
    for (std::size_t i = 0; i < secrets.size(); i += 4) secrets[i] = Secret(text(int(i), 1));
    for (std::size_t i = 3; i < secrets.size(); i += 6)
        secrets[i].Append(std::string(100, 'z').data(), 100);
    std::thread other([] {
        for (int round = 0; round < 2000; ++round) {
            const Secret passing("made and dropped on another thread");
            ASSERT_EQ(passing.view(), "made and dropped on another thread");
        }
    });
    for (int round = 0; round < 2000; ++round) Secret passing("and on this one");
    other.join();
    for (std::size_t i = 0; i < secrets.size(); ++i) {
        std::string want = i % 4 == 0 ? text(int(i), 1) : i % 2 == 0 ? "" : text(int(i), 0);
        if (i % 6 == 3) want += std::string(100, 'z');
        EXPECT_EQ(secrets[i].view(), want) << i;
    }
}

}  // namespace nyx
