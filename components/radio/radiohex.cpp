/*
 * Reads and writes hex digit texts for the radio codes and rounds values onto a step grid.
 */
#include "radiohex.h"

#include <algorithm>

namespace radio {

std::optional<std::uint32_t> HexNumber(const QString& text, qsizetype first, qsizetype count)
{
    // More than 8 digits would not fit in 32 bits; a count of 0, a negative start or a range past
    // the end gives empty.
    if (first < 0 || count <= 0 || count > 8 || first + count > text.size())
        return std::nullopt;
    std::uint32_t value = 0;
    for (qsizetype i = first; i < first + count; ++i) {
        const char16_t c = text[i].unicode();
        std::uint32_t digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else
            return std::nullopt;
        // Example: "2F" gives 0 x 16 + 2 = 2, then 2 x 16 + 15 = 47.
        value = value * 16 + digit;
    }
    return value;
}

bool HexBytes(const QString& text, std::span<std::uint8_t> out)
{
    if (text.size() != static_cast<qsizetype>(2 * out.size()))
        return false;
    // Digits are decoded into this buffer first, so out changes only when every pair reads;
    // outputs longer than 16 bytes are refused.
    std::uint8_t bytes[16];
    if (out.size() > sizeof bytes)
        return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto b = HexNumber(text, static_cast<qsizetype>(2 * i), 2);
        if (!b)
            return false;
        bytes[i] = static_cast<std::uint8_t>(*b);
    }
    std::copy(bytes, bytes + out.size(), out.begin());
    return true;
}

QString HexText(std::span<const std::uint8_t> bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(static_cast<qsizetype>(2 * bytes.size()));
    for (const std::uint8_t b : bytes) {
        text += QChar(digits[b >> 4]);
        text += QChar(digits[b & 0x0F]);
    }
    return text;
}

std::int64_t RoundToMultiple(std::int64_t v, std::int64_t step, std::int64_t roundUpFrom)
{
    // Example: v = -3 with step 5. Here -3 % 5 is -3, lifted to 2, so down = -5; roundUpFrom 3
    // gives -5 and roundUpFrom 2 gives 0.
    std::int64_t remainder = v % step;
    if (remainder < 0)
        remainder += step;
    const std::int64_t down = v - remainder;
    return remainder >= roundUpFrom ? down + step : down;
}

}  // namespace radio
