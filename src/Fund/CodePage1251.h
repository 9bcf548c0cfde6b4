#pragma once
// Code page 1251, the Cyrillic single-byte code page that the document files
// and the protocol file use for their texts. Inside the program every text is
// UTF-8; these two functions convert at those edges.

#include <string>
#include <string_view>

namespace zv {

// Each character becomes its byte in code page 1251. A character the code page
// lacks, and a byte that is no valid UTF-8, becomes "?".
std::string Utf8To1251(std::string_view utf8);
// Each byte becomes its character; the one byte the code page leaves unused
// (0x98) reads as U+0098, so that every byte string converts back unchanged.
std::string Cp1251ToUtf8(std::string_view bytes);

}  // namespace zv
