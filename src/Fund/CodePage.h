#pragma once
// Code page 1251 (Windows Cyrillic) at the edges where the formats fix it: the
// protocol file, the short strings of document files, and text files a user
// may have written with an older editor. Inside, every text is UTF-8.

#include <string>
#include <string_view>

namespace zv {

// The text in code page 1251. A character the code page lacks, and a byte
// that is not part of a well-formed UTF-8 character, becomes "?".
std::string Utf8ToCp1251(std::string_view text);

// The text of code page 1251 bytes in UTF-8. The one byte the code page leaves
// undefined (0x98) becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The text of a file written in UTF-8 (with or without a byte-order mark) or,
// when it is not valid UTF-8, in code page 1251; as UTF-8.
std::string TextFromUtf8Or1251(std::string_view bytes);

}  // namespace zv
