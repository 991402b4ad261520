/*
 * Converts between Windows-1251 bytes and UTF-16 text: bytes below 0x80 stand for themselves, and
 * the high half goes through a 128-entry table. Encoding runs the other way by a range shortcut
 * for the 64 letters at 0xC0..0xFF and a linear search of the other 64 entries. Decoding never
 * fails; encoding first joins surrogate pairs into one code point and stops at the first character
 * without a byte.
 */
#include "paramvault/windows1251.h"

#include <array>
#include <cstdio>

namespace paramvault {
namespace {

// Characters of the bytes 0x80..0xFF. Byte 0x98 has none in the code page: it stands for U+0098,
// so that every byte comes back as it was.
constexpr std::array<char16_t, 128> kHigh = {
    // 0x80
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    // 0x90
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    // 0xA0
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    // 0xB0
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

char16_t windows1251ToUnicode(unsigned char byte)
{
    // The high half is indexed from 0: byte 0xC0 reads kHigh[0x40].
    return byte < 0x80 ? char16_t(byte) : kHigh[byte - 0x80];
}

std::optional<unsigned char> unicodeToWindows1251(char32_t ch)
{
    if (ch < 0x80) return static_cast<unsigned char>(ch);
    if (ch >= 0x0410 && ch <= 0x044F) return static_cast<unsigned char>(ch - 0x0410 + 0xC0);
    // Only the first 64 entries are searched; the range check above already covers the rest.
    for (std::size_t i = 0; i < 0x40; ++i)
        if (kHigh[i] == ch) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::u16string decodeWindows1251(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.push_back(windows1251ToUnicode(static_cast<unsigned char>(b)));
    return out;
}

std::optional<std::string> encodeWindows1251(std::u16string_view text, char32_t* refused)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A pair is joined before lookup, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600, so a refusal reports the whole code point; a lone surrogate is looked up as
        // itself.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        const auto byte = unicodeToWindows1251(c);
        if (!byte) {
            if (refused) *refused = c;
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

std::string codePointText(char32_t ch)
{
    char text[16];
    // %04X pads to at least four digits: 0xE9 gives "U+00E9" and 0x1F600 gives "U+1F600"; 16 bytes
    // hold "U+", up to eight digits and the NUL.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
    return text;
}

}  // namespace paramvault
