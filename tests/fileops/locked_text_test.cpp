/*
 * Checks that a locked text comes back only with the password it was locked with, and more than
 * once, and that an empty text yields no lock.
 */
#include "fileops/locked_text.h"

#include <gtest/gtest.h>

namespace nyx {
namespace {

TEST(LockedText, OnlyTheSamePasswordGivesTheTextBack) {
    const std::u16string text = u"unsaved words, \u00e9t\u00e9 and \U0001F511 included";
    auto locked = LockedText::Lock(text, Secret("the password"));
    ASSERT_NE(locked, nullptr);
    std::u16string out = u"untouched";
    // Near misses: one character short, a trailing space, another case, nothing at all. A refused
    // Unlock must also leave out as it was.
    for (const char* other : {"the passwor", "the password ", "The password", ""}) {
        EXPECT_FALSE(locked->Unlock(Secret(std::string_view(other)), out)) << other;
        EXPECT_EQ(out, u"untouched");
    }
    out.clear();
    EXPECT_TRUE(locked->Unlock(Secret("the password"), out));
    EXPECT_EQ(out, text);
    out.clear();
    EXPECT_TRUE(locked->Unlock(Secret("the password"), out)) << "as often as asked";
    EXPECT_EQ(out, text);
}

TEST(LockedText, AnEmptyTextNeedsNoLock) {
    EXPECT_EQ(LockedText::Lock(u"", Secret("pw")), nullptr);
}

}  // namespace
}  // namespace nyx
