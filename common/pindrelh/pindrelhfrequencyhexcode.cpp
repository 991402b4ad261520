/*
 * Converts between the four stored image bytes of a frequency code and its frequency or ten-digit
 * text. Code() builds the five-byte code by computing the checksum, so the checksum never comes
 * from the image. Frequencies and codes are looked up in the helvo table, and a miss raises
 * THEXCodeConversionError_. Both setters check everything before copying, and copy only the four
 * stored bytes, so a refused input leaves the image unchanged.
 */
#include "common/pindrelh/pindrelhfrequencyhexcode.h"

#include <algorithm>

namespace {

QString TextOf(const helvo::TCode_& code)
{
    QString text;
    for (std::uint8_t byte : code)
        text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

helvo::TCode_ CodeOf(std::int32_t frequency)
{
    const auto code = helvo::CodeOfFrequency(frequency);
    // A frequency that the table cannot code throws with a message naming it.
    if (!code) throw IHEXCode_::THEXCodeConversionError_(helvo::CodeNotGeneratedMessage(frequency));
    return *code;
}

}  // namespace

TPindrelHFrequencyHEXCode_::TPindrelHFrequencyHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes) {}

TPindrelHFrequencyHEXCode_::~TPindrelHFrequencyHEXCode_() = default;

helvo::TCode_ TPindrelHFrequencyHEXCode_::Code() const
{
    const std::uint8_t* b = GetHEXCodeBytes();
    // The fifth byte is always recomputed from the four stored ones.
    return helvo::WithChecksum(b[0], b[1], b[2], b[3]);
}

std::int32_t TPindrelHFrequencyHEXCode_::GetFrequency() const
{
    const auto frequency = helvo::FrequencyOfCode(Code());
    if (!frequency) throw THEXCodeConversionError_(helvo::FrequencyNotFoundMessage());
    return *frequency;
}

QString TPindrelHFrequencyHEXCode_::GetStringRepresentation() const
{
    return TextOf(Code());
}

QString TPindrelHFrequencyHEXCode_::StringRepresentationOf(std::int32_t frequency) const
{
    return TextOf(CodeOf(frequency));
}

void TPindrelHFrequencyHEXCode_::SetStringRepresentation(const QString& text)
{
    // The length must be exactly Digits (10), and every character must be 0-9, a-f or A-F. "
    // 2330FFA3E" fails on the space, and "02330FFA" on its length.
    const bool hexDigits = text.size() == qsizetype(Digits) && std::all_of(text.begin(), text.end(), [](QChar c) {
                               const char16_t u = c.unicode();
                               return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
                           });
    if (!hexDigits)
        throw THEXCodeConversionError_(QStringLiteral("HEX-код частоты должен состоять из %1 шестнадцатиричных цифр.")
                                           .arg(Digits));
    helvo::TCode_ code{};
    // "02330FFA3E" splits into 02, 33, 0F, FA, 3E; the check above guarantees each pair parses.
    for (std::size_t i = 0; i < code.size(); ++i)
        code[i] = std::uint8_t(text.mid(qsizetype(2 * i), 2).toUInt(nullptr, 16));
    // A mismatch throws before anything is written. A matching code outside the table is still
    // accepted.
    if (!helvo::ChecksumMatches(code)) throw THEXCodeConversionError_(helvo::ChecksumMismatchMessage());
    // The checksum byte, code[4], is dropped.
    std::copy_n(code.begin(), StoredBytes, GetHEXCodeBytes());
}

void TPindrelHFrequencyHEXCode_::SetFrequency(std::int32_t frequency)
{
    const helvo::TCode_ code = CodeOf(frequency);
    // CodeOf throws before this copy for a frequency outside the table, so the bytes stay as they
    // were.
    std::copy_n(code.begin(), StoredBytes, GetHEXCodeBytes());
}

bool TPindrelHFrequencyHEXCode_::isRetrainingNeeded() const { return helvo::RetrainingNeeded(Code()); }
