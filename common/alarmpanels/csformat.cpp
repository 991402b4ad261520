/*
 * Reads and writes the central-station format, a number checked against 1792..2048, in two-byte
 * HEX codes viewed through the base class's bytes. TCSFormatAndZMFVersionHEXCode_ shares its
 * second byte between the format's high bits and the event-code flag in bit 7, so each setter
 * keeps the other's bits. TCSFormatHEXCode_ uses the whole word. Both check the value before
 * touching any byte.
 */
#include "common/alarmpanels/csformat.h"

#include "common/alarmpanels/strings.h"

using Error = IHEXCode_::THEXCodeConversionError_;

TCSFormatAndZMFVersionHEXCode_::~TCSFormatAndZMFVersionHEXCode_() = default;

long TCSFormatAndZMFVersionHEXCode_::GetCSFormat() const
{
    const std::uint8_t* bytes = GetHEXCodeBytes();
    // Masking with 0x7FFF drops the event-code flag: bytes 0x00, 0x87 give 0x0700 = 1792 whatever
    // bit 7 holds.
    const long format = (bytes[0] | bytes[1] << 8) & 0x7FFF;
    if (!isCSFormatCorrect(format))
        throw Error(AlarmPanelCommonString(IDS_CSFormatRangeError));
    return format;
}

void TCSFormatAndZMFVersionHEXCode_::SetCSFormat(long format)
{
    if (!isCSFormatCorrect(format))
        throw Error(AlarmPanelCommonString(IDS_CSFormatRangeError));
    std::uint8_t* bytes = GetHEXCodeBytes();
    bytes[0] = static_cast<std::uint8_t>(format & 0xFF);
    // In the valid range format >> 8 is 7 or 8, so it never reaches bit 7, which is kept from the
    // old byte.
    bytes[1] = static_cast<std::uint8_t>((bytes[1] & mask_ZMFVersion) | format >> 8);
}

TZMFVersion_ TCSFormatAndZMFVersionHEXCode_::GetZMFVersion() const
{
    return static_cast<TZMFVersion_>(GetHEXCodeBytes()[1] & mask_ZMFVersion);
}

void TCSFormatAndZMFVersionHEXCode_::SetZMFVersion(int version)
{
    std::uint8_t& byte = GetHEXCodeBytes()[1];
    if (version == fvZMF)
        byte = static_cast<std::uint8_t>(byte & ~mask_ZMFVersion);
    else if (version == fvNewZMF)
        byte = static_cast<std::uint8_t>(byte | mask_ZMFVersion);
}

TCSFormatHEXCode_::~TCSFormatHEXCode_() = default;

namespace {

Error wordFormatError()
{
    return Error(QStringLiteral("Формат станции должен быть числом из диапазона 1792-2048!!!"));
}

}  // namespace

long TCSFormatHEXCode_::GetCSFormat() const
{
    const std::uint8_t* bytes = GetHEXCodeBytes();
    // Reading the word as signed 16 bits makes one with bit 15 set negative, so it fails the range
    // check.
    const long format = static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
    if (!TCSFormatAndZMFVersionHEXCode_::isCSFormatCorrect(format))
        throw wordFormatError();
    return format;
}

void TCSFormatHEXCode_::SetCSFormat(long format)
{
    if (!TCSFormatAndZMFVersionHEXCode_::isCSFormatCorrect(format))
        throw wordFormatError();
    std::uint8_t* bytes = GetHEXCodeBytes();
    bytes[0] = static_cast<std::uint8_t>(format & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(format >> 8);
}
