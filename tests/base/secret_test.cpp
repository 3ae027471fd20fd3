#include "base/secret.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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
}  // namespace nyx
