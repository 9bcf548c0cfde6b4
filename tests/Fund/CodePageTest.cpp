#include <gtest/gtest.h>

#include "Fund/CodePage.h"

namespace zv {
namespace {

TEST(CodePage, CyrillicAndSignsTakeTheirBytes) {
  EXPECT_EQ(Utf8ToCp1251("Матрица Ёё №"), "\xCC\xE0\xF2\xF0\xE8\xF6\xE0 \xA8\xB8 \xB9");
  EXPECT_EQ(Utf8ToCp1251(" Л. Пр."), " \xCB. \xCF\xF0.");
  EXPECT_EQ(Utf8ToCp1251("Ab1 !\r\n"), "Ab1 !\r\n");
  EXPECT_EQ(Utf8ToCp1251("€—…"), "\x88\x97\x85");
}

TEST(CodePage, WhatTheCodePageLacksBecomesAQuestionMark) {
  EXPECT_EQ(Utf8ToCp1251("ä中😀"), "???");
  // Malformed UTF-8: a lone continuation byte, a cut character, an overlong
  // form of "/", a lone surrogate.
  EXPECT_EQ(Utf8ToCp1251("a\x80z"), "a?z");
  EXPECT_EQ(Utf8ToCp1251("a\xD0"), "a?");
  EXPECT_EQ(Utf8ToCp1251("\xC0\xAF"), "??");
  EXPECT_EQ(Utf8ToCp1251("\xED\xA0\x80"), "?");
  // Bytes already in code page 1251 are not UTF-8 either.
  EXPECT_EQ(Utf8ToCp1251("\xCC\xE0"), "??");
}

TEST(CodePage, EveryDefinedByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(byte)), byte) << b;
  }
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xEF\xBF\xBD");
  EXPECT_EQ(Cp1251ToUtf8("\xC0\xFF"), "Ая");
}

TEST(CodePage, Utf8Validity) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("матрица 𝔸"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(IsValidUtf8("\xD0"));              // cut short
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xCE\xF8\xE8\xE1\xEA\xE0"));
}

TEST(CodePage, FileTextIsUtf8Or1251) {
  EXPECT_EQ(TextFromUtf8Or1251("\xEF\xBB\xBFплан"), "план");
  EXPECT_EQ(TextFromUtf8Or1251("план"), "план");
  EXPECT_EQ(TextFromUtf8Or1251("\xEF\xEB\xE0\xED"), "план");
}

}  // namespace
}  // namespace zv
