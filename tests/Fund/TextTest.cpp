#include <gtest/gtest.h>

#include "Fund/Text.h"

namespace zv {
namespace {

TEST(Text, AsciiCaseOnlyFoldsAsciiLetters) {
  EXPECT_EQ(UpperAscii("a1z{Б}"), "A1Z{Б}");
  EXPECT_TRUE(SameIgnoringAsciiCase("Buffer", "BUFFER"));
  EXPECT_FALSE(SameIgnoringAsciiCase("A1", "A"));
  EXPECT_FALSE(SameIgnoringAsciiCase("A{", "A["));  // '{' and '[' differ by the case bit
  EXPECT_FALSE(SameIgnoringAsciiCase("б", "Б"));    // Cyrillic is not folded
  EXPECT_TRUE(SameIgnoringAsciiCase("", ""));
  EXPECT_FALSE(IsAsciiLetter('@'));
  EXPECT_FALSE(IsAsciiLetter('['));
  EXPECT_TRUE(IsAsciiLetter('z'));
  EXPECT_FALSE(IsAsciiDigit('/'));
  EXPECT_TRUE(IsAsciiDigit('9'));
}

TEST(Text, CountsAndCutsWholeUtf8Characters) {
  EXPECT_EQ(Utf8Length("Нет"), 3);
  EXPECT_EQ(Utf8Length("a\xD0"), 2);  // a lead byte without its continuation counts
  EXPECT_EQ(Utf8Prefix("Нет да", 2), "Не");
  EXPECT_EQ(Utf8Prefix("Нет", 3), "Нет");
  EXPECT_EQ(Utf8Prefix("Нет", 0), "");
  EXPECT_EQ(Utf8Prefix("ab", 255), "ab");
}

}  // namespace
}  // namespace zv
