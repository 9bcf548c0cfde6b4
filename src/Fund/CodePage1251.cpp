/*
 * Converts text between UTF-8 and single-byte code page 1251. Utf8To1251 decodes one character at
 * a time and finds its byte with ByteOf; Cp1251ToUtf8 goes back through CharOf and AppendUtf8.
 * Both directions rest on kHigh and the same arithmetic for А ... я, so a change to one mapping
 * must be matched in the other.
 */
#include "Fund/CodePage1251.h"

#include <array>
#include <cstdint>

namespace zv {

namespace {

// The characters of the bytes 0x80 ... 0xBF; 0xC0 ... 0xFF are U+0410 ... U+044F
// in order (А ... я), and the bytes below 0x80 are ASCII.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char32_t CharOf(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kHigh[b - 0x80];
}

// Gives -1 when the code page lacks the character. U+0401 stands at index 0x28 of kHigh, so its
// byte is 0xA8.
int ByteOf(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  if (c >= 0x0410 && c <= 0x044F) return static_cast<int>(0xC0 + (c - 0x0410));
  for (std::size_t k = 0; k < kHigh.size(); ++k)
    if (kHigh[k] == c) return static_cast<int>(0x80 + k);
  return -1;
}

// Three bytes are enough here, because the largest character CharOf yields is U+2122. U+0410
// becomes 0xD0 0x90.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Utf8To1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t k = 0;
  while (k < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[k]);
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      length = 1;
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      c = lead & 0x07;
    }
    // A stray continuation byte leaves length at 0, and a character cut off by the end of the text
    // fails the size test before its missing bytes are read.
    bool valid = length > 0 && k + static_cast<std::size_t>(length) <= utf8.size();
    for (int t = 1; valid && t < length; ++t) {
      const auto next = static_cast<unsigned char>(utf8[k + static_cast<std::size_t>(t)]);
      if ((next & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid) {
      out += '?';
      ++k;
      continue;
    }
    const int b = ByteOf(c);
    out += b < 0 ? '?' : static_cast<char>(b);
    k += static_cast<std::size_t>(length);
  }
  return out;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char b : bytes) AppendUtf8(out, CharOf(static_cast<unsigned char>(b)));
  return out;
}

}  // namespace zv
