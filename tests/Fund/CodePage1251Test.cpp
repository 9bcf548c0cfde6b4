/*
 * Converts text between code page 1251 and UTF-8 in both directions and compares the bytes. The
 * same validity rule that is tested on its own also decides how file text is read: valid UTF-8 is
 * kept, anything else is taken as code page 1251.
 */
#include <gtest/gtest.h>

#include "Fund/CodePage1251.h"

namespace zv {
namespace {

TEST(CodePage1251, EveryAssignedByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;  // unassigned
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = Cp1251ToUtf8(byte);
    // Checked apart from the round trip, which could also succeed through malformed text.
    EXPECT_TRUE(IsValidUtf8(utf8)) << b;
    EXPECT_EQ(Utf8ToCp1251(utf8), byte) << b;
  }
}

TEST(CodePage1251, KnownCharacters) {
  struct Case {
    const char* utf8;
    const char* cp1251;
  };
  for (const Case& c :
       {Case{"Ошибка", "\xCE\xF8\xE8\xE1\xEA\xE0"}, Case{"Ёё№", "\xA8\xB8\xB9"},
        Case{"€ – Ґ", "\x88 \x96 \xA5"}, Case{"Ая", "\xC0\xFF"}, Case{"A1 =;\r\n", "A1 =;\r\n"}}) {
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
    EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
  }
}

TEST(CodePage1251, WhatTheCodePageLacksBecomesTheReplacement) {
  EXPECT_EQ(Utf8ToCp1251("a中b"), "a?b");
  // The second argument takes the place of the default "?".
  EXPECT_EQ(Utf8ToCp1251("x\xFFy", '_'), "x_y");  // a malformed byte
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xEF\xBF\xBD");
}

TEST(CodePage1251, Utf8Validity) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("матрица 𝔸"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(IsValidUtf8("\xD0"));              // cut short
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xCE\xF8\xE8\xE1\xEA\xE0"));
}

TEST(CodePage1251, FileTextIsUtf8Or1251) {
  // A leading byte order mark is dropped.
  EXPECT_EQ(TextFromUtf8Or1251("\xEF\xBB\xBFплан"), "план");
  EXPECT_EQ(TextFromUtf8Or1251("план"), "план");
  // These bytes start with EF like the mark, but EB cannot continue a UTF-8 character.
  EXPECT_EQ(TextFromUtf8Or1251("\xEF\xEB\xE0\xED"), "план");
}

}  // namespace
}  // namespace zv
