#pragma once
// Windows-1251, the code page of .tsl files: bytes 0x00..0x7F are ASCII, 0x80..0xFF mostly
// Cyrillic. Byte 0x98 has no character; it is read as U+0098 and written back as 0x98.
#include <optional>
#include <string>
#include <string_view>

namespace paramvault {

// Character of a byte (U+0098 for the unassigned byte 0x98).
char16_t windows1251ToUnicode(unsigned char byte);
// Byte of a character; nullopt when the code page has none.
std::optional<unsigned char> unicodeToWindows1251(char32_t ch);

// Decodes every byte; encoding the result gives the same bytes.
std::u16string decodeWindows1251(std::string_view bytes);

// Encodes UTF-16 text. On a character without a byte (or a lone surrogate) answers nullopt and
// puts the refused code point in *refused.
std::optional<std::string> encodeWindows1251(std::u16string_view text, char32_t* refused = nullptr);

// A character's code point as a message names it: "U+" and at least four upper-case hex digits.
std::string codePointText(char32_t ch);

}  // namespace paramvault
