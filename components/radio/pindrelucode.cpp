/*
 * Converts between a frequency in Hz and the U transmitter's divider bytes, plain bytes and
 * fourteen-digit text. The pindrelu functions do the arithmetic and the checks, throwing
 * THEXCodeConversionError_ on bad input. Each method of TPindrelUFrequencyHEXCode_ passes them its
 * divider bytes and m_plain.
 */
#include "pindrelucode.h"

#include <algorithm>

#include "radiohex.h"

namespace pindrelu {
namespace {

using TError_ = IHEXCode_::THEXCodeConversionError_;

constexpr char kRange[] = "Частота должна быть из диапазона 400000-500000 кГц!!!";

void CheckRange(std::int64_t f)
{
    if (f < kLowestFrequency || f > kHighestFrequency)
        throw TError_(kRange);
}

// Only the low 16 bits are stored, high byte first: 433 gives 0x01, 0xB1.
void WriteBigEndian(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

std::int32_t DecodeFrequency(const std::uint8_t* divider)
{
    if (divider[0] < 1 || divider[0] > 32)
        throw TError_("Некорректный HEX-код частоты!!!");
    // Subtracting 0x40001 = 32 x 0x2000 + 1 leaves 32 x N + A, and 32 x 3 125 = 100 000. Example:
    // bytes 0x09, 0xF3, 0x30 give (12 531 x 32 + 9 - 262 145) x 3 125 = 433 925 000.
    const std::int64_t f =
        ((std::int64_t{divider[1]} + 256 * std::int64_t{divider[2]}) * 32 + divider[0] - 0x40001) * 3'125;
    CheckRange(f);
    return static_cast<std::int32_t>(f);
}

void EncodeFrequency(std::uint8_t* divider, std::uint8_t* plain, std::int64_t f)
{
    CheckRange(f);
    if (f % kStep != 0)
        throw TError_("Значение частоты должно быть кратно 12.5 кГц!!!");
    // N is f / 100 000, and A is the remainder in units of 3 125; the division is exact because f
    // is a multiple of 12 500. For 433 925 000, N + 0x2000 = 12 531 (0x30F3) and A + 1 = 9.
    const std::int64_t n = f / 100'000 + 0x2000;
    divider[0] = static_cast<std::uint8_t>(f % 100'000 / 3'125 + 1);
    divider[1] = static_cast<std::uint8_t>(n & 0xFF);
    divider[2] = static_cast<std::uint8_t>(n >> 8);
    // The plain part for 433 925 000 is 433, then 925 000 / 100 = 9 250; the second value is
    // always below 10 000, so it fits in 16 bits.
    WriteBigEndian(plain, static_cast<std::uint32_t>(f / 1'000'000));
    WriteBigEndian(plain + 2, static_cast<std::uint32_t>(f % 1'000'000 / 100));
}

QString TextForm(const std::uint8_t* divider, const std::uint8_t* plain)
{
    // The divider bytes are reversed so the first six digits read as the 24-bit number that
    // StoreText parses, with byte 2 most significant.
    const std::uint8_t bytes[] = {divider[2], divider[1], divider[0], plain[0], plain[1], plain[2], plain[3]};
    return radio::HexText(bytes);
}

void StoreText(std::uint8_t* divider, std::uint8_t* plain, const QString& text)
{
    const auto x = radio::HexNumber(text, 0, 6);
    const auto y = radio::HexNumber(text, 6, 4);
    const auto z = radio::HexNumber(text, 10, 4);
    if (text.size() != 14 || !x || !y || !z)
        throw TError_("HEX-код должен состоять из четырнадцати шестнадцатиричных цифр!!!");
    divider[0] = static_cast<std::uint8_t>(*x & 0xFF);
    divider[1] = static_cast<std::uint8_t>((*x >> 8) & 0xFF);
    divider[2] = static_cast<std::uint8_t>(*x >> 16);
    const std::int32_t f = DecodeFrequency(divider);
    // The plain digits must name exactly the decoded frequency; nothing here checks the 12.5 kHz
    // step.
    if (std::int64_t{*y} * 1'000'000 + std::int64_t{*z} * 100 != f)
        throw TError_("Некорректный HEX-код!!!");
    WriteBigEndian(plain, *y);
    WriteBigEndian(plain + 2, *z);
}

std::int32_t CorrectFrequency(std::int32_t f)
{
    // Both bounds are multiples of 12 500, so rounding cannot leave the range; 433 931 250 rounds
    // up to 433 937 500.
    const std::int64_t v = std::clamp<std::int64_t>(f, kLowestFrequency, kHighestFrequency);
    return static_cast<std::int32_t>(radio::RoundToMultiple(v, kStep, kStep / 2));
}

}  // namespace pindrelu

TPindrelUFrequencyHEXCode_::~TPindrelUFrequencyHEXCode_() = default;

std::int32_t TPindrelUFrequencyHEXCode_::GetFrequency() const
{
    return pindrelu::DecodeFrequency(GetHEXCodeBytes());
}

QString TPindrelUFrequencyHEXCode_::GetStringRepresentation() const
{
    return pindrelu::TextForm(GetHEXCodeBytes(), m_plain);
}

void TPindrelUFrequencyHEXCode_::SetStringRepresentation(const QString& text)
{
    pindrelu::StoreText(GetHEXCodeBytes(), m_plain, text);
}

void TPindrelUFrequencyHEXCode_::SetFrequency(std::int32_t frequency)
{
    pindrelu::EncodeFrequency(GetHEXCodeBytes(), m_plain, frequency);
}

QString TPindrelUFrequencyHEXCode_::StringRepresentationOf(std::int32_t frequency) const
{
    std::uint8_t divider[3] = {};
    std::uint8_t plain[4] = {};
    // Encodes into zeroed local buffers, so the bound image is untouched; any error is the one
    // SetFrequency would throw.
    pindrelu::EncodeFrequency(divider, plain, frequency);
    return pindrelu::TextForm(divider, plain);
}
