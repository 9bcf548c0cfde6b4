#include "Fund/CodePage.h"

#include <array>
#include <cstdint>

namespace zv {

namespace {

// The characters of bytes 0x80 ... 0xFF; 0 where the code page defines none.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The byte of a character, '?' when the code page lacks it.
char ByteOf(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  // The Cyrillic letters А ... я are one block in both.
  if (c >= 0x0410 && c <= 0x044F) return static_cast<char>(0xC0 + (c - 0x0410));
  for (std::size_t k = 0; k < kUpperHalf.size(); ++k)
    if (kUpperHalf[k] != 0 && kUpperHalf[k] == c) return static_cast<char>(0x80 + k);
  return '?';
}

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

// The character at text[k], or -1 for a malformed sequence; k moves past
// what was read (a malformed sequence up to its first wrong byte).
std::int32_t NextChar(std::string_view text, std::size_t& k) {
  const auto lead = static_cast<unsigned char>(text[k]);
  if (lead < 0x80) {
    ++k;
    return lead;
  }
  // The length of the character and the smallest code point that may use it
  // (shorter forms of the same character are malformed).
  std::size_t length = 0;
  char32_t c = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, c = lead & 0x1F, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, c = lead & 0x0F, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, c = lead & 0x07, least = 0x10000;
  std::size_t used = 1;
  bool wellFormed = length > 0;
  for (; wellFormed && used < length; ++used) {
    if (k + used >= text.size()) {
      wellFormed = false;
      break;
    }
    const auto next = static_cast<unsigned char>(text[k + used]);
    if ((next & 0xC0) != 0x80) {
      wellFormed = false;
      break;
    }
    c = (c << 6) | (next & 0x3F);
  }
  if (wellFormed && (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) wellFormed = false;
  k += used;
  return wellFormed ? static_cast<std::int32_t>(c) : -1;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size();) {
    const std::int32_t c = NextChar(text, k);
    out += c < 0 ? '?' : ByteOf(static_cast<char32_t>(c));
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t k = 0; k < text.size();)
    if (NextChar(text, k) < 0) return false;
  return true;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    if (u < 0x80) {
      out += b;
      continue;
    }
    const char16_t c = kUpperHalf[u - 0x80];
    AppendUtf8(out, c != 0 ? c : char32_t{0xFFFD});
  }
  return out;
}

std::string TextFromUtf8Or1251(std::string_view bytes) {
  if (!IsValidUtf8(bytes)) return Cp1251ToUtf8(bytes);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return std::string(bytes);
}

}  // namespace zv
