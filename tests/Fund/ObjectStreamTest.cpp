/*
 * Checks the tagged binary stream from both sides. A writer gathers values in memory, each as a
 * tag byte and whatever payload that tag calls for, and the result is compared with bytes spelled
 * out by hand. The reader is then mostly run over those same hand-written bytes rather than the
 * writer's output, so a mistake shared by both cannot cancel out. The remaining cases cover
 * skipping values unread, the errors for short or mismatched data, and reading through a file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fund/ObjectStream.h"

namespace zv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The span only views b, so callers pass a vector that outlives the reader.
TStreamReader ReaderOf(const Bytes& b) { return TStreamReader(std::span<const std::uint8_t>(b)); }

struct IntegerCase {
  std::int32_t value;
  Bytes bytes;
};

TEST(ObjectStream, IntegersTakeTheirShortestFormAndReadBackSignExtended) {
  // The values sit on both sides of each size limit. Tags 2, 3 and 4 are followed by one, two or
  // four bytes, lowest byte first: 300 is 0x012C and becomes 3, 0x2C, 0x01. 128 no longer fits a
  // signed byte, so it moves up to tag 3.
  const std::vector<IntegerCase> cases = {
      {-128, {2, 0x80}},
      {127, {2, 0x7F}},
      {128, {3, 0x80, 0x00}},
      {-129, {3, 0x7F, 0xFF}},
      {300, {3, 0x2C, 0x01}},
      {32767, {3, 0xFF, 0x7F}},
      {-32768, {3, 0x00, 0x80}},
      {32768, {4, 0x00, 0x80, 0x00, 0x00}},
      {-32769, {4, 0xFF, 0x7F, 0xFF, 0xFF}},
      {-1, {2, 0xFF}},
      {0, {2, 0x00}},
      {2147483647, {4, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& c : cases) {
    TStreamWriter w;
    w.WriteInteger(c.value);
    EXPECT_EQ(w.Bytes(), c.bytes) << c.value;
    TStreamReader r = ReaderOf(c.bytes);
    EXPECT_EQ(r.ReadInteger(), c.value) << c.value;
    EXPECT_TRUE(r.AtEnd());
  }
  // Any form is accepted for any value.
  for (const Bytes& minusOne : {Bytes{3, 0xFF, 0xFF}, Bytes{4, 0xFF, 0xFF, 0xFF, 0xFF}}) {
    // The writer would pick tag 2 for -1, so the wider forms have to be given by hand.
    TStreamReader r = ReaderOf(minusOne);
    EXPECT_EQ(r.ReadInteger(), -1);
  }
}

TEST(ObjectStream, ExtendedValuesAreTheTenBytesOfTheX87Format) {
  TStreamWriter w;
  for (long double v : {1.0L, 2.0L, 3.0L, 4.0L, -0.5L}) w.WriteExtended(v);
  // After tag 5 come eight mantissa bytes and two bytes of exponent and sign, lowest first. The
  // leading 1 of the mantissa is stored, and the exponent is biased by 0x3FFF: 3 is 1.5 times 2,
  // giving mantissa 0xC0... and exponent 0x4000.
  const Bytes expected = {
      5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F,  // 1
      5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x40,  // 2
      5, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40,  // 3
      5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x40,  // 4
      5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0xBF,  // -0.5: the sign in the top bit
  };
  EXPECT_EQ(w.Bytes(), expected);
  TStreamReader r = ReaderOf(expected);
  for (long double v : {1.0L, 2.0L, 3.0L, 4.0L, -0.5L}) EXPECT_EQ(r.ReadExtended(), v);
}

TEST(ObjectStream, IdentifiersFalseAndTrueTravelAsTheirOwnTags) {
  TStreamWriter w;
  w.WriteIdent("False");
  w.WriteIdent("True");
  w.WriteIdent("rcCalc");
  w.WriteBoolean(true);
  // False and True shrink to the single tags 8 and 9, while any other name takes tag 7, a length
  // byte and its characters. WriteBoolean(true) ends in the same 9 as WriteIdent("True").
  const Bytes expected = {8, 9, 7, 6, 'r', 'c', 'C', 'a', 'l', 'c', 9};
  EXPECT_EQ(w.Bytes(), expected);
  TStreamReader r = ReaderOf(expected);
  EXPECT_EQ(r.ReadIdent(), "False");
  EXPECT_EQ(r.ReadIdent(), "True");
  EXPECT_EQ(r.ReadIdent(), "rcCalc");
  EXPECT_TRUE(r.ReadBoolean());
}

TEST(ObjectStream, ShortStringsAreCodePage1251AndCutAfter255Bytes) {
  TStreamWriter w;
  w.WriteString("Матрица A");
  // The length byte counts converted bytes: seven Cyrillic letters, a space and A make 9, where
  // the UTF-8 literal has 16.
  const Bytes expected = {6, 9, 0xCC, 0xE0, 0xF2, 0xF0, 0xE8, 0xF6, 0xE0, ' ', 'A'};
  EXPECT_EQ(w.Bytes(), expected);
  TStreamReader r = ReaderOf(expected);
  EXPECT_EQ(r.ReadString(), "Матрица A");

  TStreamWriter longer;
  longer.WriteShortString(std::string(300, 'x'));
  // One length byte can announce at most 255 characters, so 300 are cut to 255 and the total is
  // 256. WriteShortString puts no tag in front.
  ASSERT_EQ(longer.Bytes().size(), 256u);
  EXPECT_EQ(longer.Bytes()[0], 255);
}

TEST(ObjectStream, SkippingPassesOverEveryKindOfValue) {
  const Bytes values = {
      1,    2,  5,   1,   6,   1,    'x',  0,    11,   1,    'a',
      0,    0,                                    // a list holding a list and a set
      10,   3,  0,   0,   0,   0xAA, 0xBB, 0xCC,  // a byte block
      11,   2,  'g', 'o', 0,                      // a set
      5,    0,  0,   0,   0,   0,    0,    0,    0x80, 0xFF, 0x3F,  // an extended
      4,    1,  2,   3,   4,                                        // 32-bit
      0x2A,                                                         // an unknown tag: no payload
      8,    7,  2,   'i', 'd', 0,  // false, an identifier, an end mark
      2,    42,
  };
  TStreamReader r = ReaderOf(values);
  // The outer list counts as one value with all it holds, and so does the lone end mark. That
  // makes nine skips: list, block, set, extended, 32-bit, unknown tag, false, identifier, end
  // mark. A wrong length in one of them would miss the closing 42.
  for (int k = 0; k < 9; ++k) r.SkipValue();
  EXPECT_EQ(r.ReadInteger(), 42);
  EXPECT_TRUE(r.AtEnd());
}

TEST(ObjectStream, DeeplyNestedListsAreSkippedWithoutRecursion) {
  // 200000 list openings and as many end marks; one call frame per level could exhaust the stack.
  // The final 9 shows that skipping stopped exactly at the matching end.
  Bytes deep(200000, 1);
  deep.insert(deep.end(), 200000, 0);
  deep.push_back(9);
  TStreamReader r = ReaderOf(deep);
  r.SkipValue();
  EXPECT_TRUE(r.ReadBoolean());
}

TEST(ObjectStream, RunningOutOfDataIsAReadErrorAndWrongTagsAreInvalidValues) {
  const std::vector<Bytes> truncated = {
      {},
      {3, 0x01},
      {5, 0, 0, 0},
      {6, 4, 'a', 'b'},
      {1, 2, 1},
      {11, 1, 'a'},
      {10, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2},  // a block far longer than the data
  };
  for (const Bytes& b : truncated) {
    TStreamReader r = ReaderOf(b);
    // Caught by hand because the message is checked as well as the type.
    try {
      r.SkipValue();
      ADD_FAILURE() << "no error for " << b.size() << " bytes";
    } catch (const EStreamError& e) {
      EXPECT_STREQ(e.what(), "Stream read error");
    }
  }
  // A complete, well-formed string, so the failure can only come from its tag and not from missing
  // data.
  const Bytes aString = {6, 1, 'x'};
  {
    TStreamReader r = ReaderOf(aString);
    EXPECT_THROW(r.ReadInteger(), EInvalidValue);
  }
  {
    TStreamReader r = ReaderOf(aString);
    EXPECT_THROW(r.ReadBoolean(), EInvalidValue);
  }
  {
    const Bytes notTPF0 = {'T', 'P', 'F', '1'};
    TStreamReader r = ReaderOf(notTPF0);
    try {
      r.ReadSignature();
      ADD_FAILURE();
    } catch (const EStreamError& e) {
      EXPECT_STREQ(e.what(), "Invalid stream format");
    }
  }
}

TEST(ObjectStream, FileReaderRefillsItsBufferAcrossItems) {
  // More than one buffer's worth of values, read through a file.
  TStreamWriter w;
  // Each item takes 11 bytes, 220000 in all, so refills can fall in the middle of a value.
  for (int k = 0; k < 20000; ++k) w.WriteExtended(k);
  w.WriteString("end");
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fwrite(w.Bytes().data(), 1, w.Bytes().size(), f);
  // C requires repositioning between writing to a stream and reading from it.
  std::rewind(f);
  TStreamReader r(f, w.Bytes().size());
  for (int k = 0; k < 20000; ++k) ASSERT_EQ(r.ReadExtended(), k);
  EXPECT_EQ(r.ReadString(), "end");
  EXPECT_TRUE(r.AtEnd());
  EXPECT_THROW(r.ReadByte(), EStreamError);
  std::fclose(f);
}

TEST(ObjectStream, MessagesAreFilledInOrder) {
  EXPECT_EQ(
      FormatMessage(streammsg::RecordError, {"TMatrix", "Massiv.mRow", "Invalid property value"}),
      "Error reading TMatrix.Massiv.mRow: Invalid property value");
  EXPECT_EQ(FormatMessage(streammsg::ClassNotFound, {"TFoo"}), "Class TFoo not found");
}

}  // namespace
}  // namespace zv
