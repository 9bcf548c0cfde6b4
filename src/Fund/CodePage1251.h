#pragma once
// Code page 1251 (Cyrillic) at the edges where a format fixes it: the short
// strings of document files, the protocol file, and text files a user may
// have written with an older editor. Inside, every text is UTF-8.

#include <string>
#include <string_view>

namespace zv {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// UTF-8 to code page 1251. A character that the code page lacks becomes
// `replacement`; malformed UTF-8 bytes do too, one each.
std::string Utf8ToCp1251(std::string_view utf8, char replacement = '?');

// Code page 1251 to UTF-8. The one unassigned byte, 0x98, becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);

// The text of a file written in UTF-8 (with or without a byte-order mark) or,
// when it is not valid UTF-8, in code page 1251; as UTF-8.
std::string TextFromUtf8Or1251(std::string_view bytes);

}  // namespace zv
