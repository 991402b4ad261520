/*
 * Implements the Morlit-2M byte encodings. Each accessor reads little-endian bytes from the bound
 * image, validates them and converts them. Errors from the common event-code and object-number
 * types are rethrown as THEXCodeConversionError_, so callers catch one type.
 */
#include "morlit2mhexcodes.h"

#include "common/alarmpanels/eventcode.h"

namespace {
using TError = IHEXCode_::THEXCodeConversionError_;
}  // namespace

TMorlit2MAutoTestIntervalHEXCode_::~TMorlit2MAutoTestIntervalHEXCode_() = default;

long TMorlit2MAutoTestIntervalHEXCode_::GetAutoTestInterval() const
{
    const std::uint8_t* b = GetHEXCodeBytes();
    // Little-endian units of five seconds, e.g. bytes 0x68 0x01 give 360 units and 30 minutes; 361
    // units is no whole minute and throws.
    const long units = b[0] + 256L * b[1];
    if (units % 12 != 0)
        throw TError("Интервал автотеста должен содержать целое число мин.!!!");
    return units / 12;
}

void TMorlit2MAutoTestIntervalHEXCode_::SetAutoTestInterval(long minutes, QWidget*)
{
    // Checked before any byte is written, so a refused value leaves the image unchanged.
    if (minutes < 0 || minutes > max_Minutes)
        throw TError("Интервал автотеста должен принадлежать диапазону 0 - 5461 мин.!!!");
    // 5461 × 12 = 65532, so the product always fits in two bytes; e.g. 30 minutes gives 360,
    // written as 0x68 then 0x01.
    const long units = minutes * 12;
    std::uint8_t* b = GetHEXCodeBytes();
    b[0] = static_cast<std::uint8_t>(units & 0xFF);
    b[1] = static_cast<std::uint8_t>(units >> 8);
}

long TMorlit2MAutoTestIntervalHEXCode_::CorrectAutoTestInterval(long minutes)
{
    // Clamps rather than throws: -3 becomes 0 and 6000 becomes 5461.
    return minutes < 0 ? 0 : minutes > max_Minutes ? max_Minutes : minutes;
}

TMorlit2MEntranceOrExitDelayHEXCode_::~TMorlit2MEntranceOrExitDelayHEXCode_() = default;

QString TMorlit2MEntranceOrExitDelayHEXCode_::GetBoundsViolationErrorMessage() const
{
    return QStringLiteral("Значения задержек на вход и выход должны принадлежать диапазону 0 - 1275 сек.!!!");
}

QString TMorlit2MEntranceOrExitDelayHEXCode_::GetStepViolationErrorMessage() const
{
    return QStringLiteral("Значения задержек на вход и выход должны быть кратны 5 сек.!!!");
}

TMorlit2MZoneConfigurationRegisterHEXCode_::~TMorlit2MZoneConfigurationRegisterHEXCode_() = default;

TMorlit2MEventHEXCode_::~TMorlit2MEventHEXCode_() = default;

QString TMorlit2MEventHEXCode_::GetCode() const
{
    const std::uint8_t* b = GetHEXCodeBytes();
    try {
        // The code number is nine bits; the frequency bit and bits 1..6 are ignored, e.g. 0x2A
        // with 0x81 gives 0x12A, that is 298, at frequency 2.
        return QString(TEventCode_(b[0] | ((b[1] & 0x01u) << 8)));
    } catch (const TEventCode_::TEventCodeConversionError_& e) {
        throw TError(e.Message());
    }
}

void TMorlit2MEventHEXCode_::SetCode(const QString& text)
{
    unsigned number = 0;
    try {
        number = TEventCode_(text);
    } catch (const TEventCode_::TEventCodeConversionError_& e) {
        throw TError(e.Message());
    }
    std::uint8_t* b = GetHEXCodeBytes();
    b[0] = static_cast<std::uint8_t>(number & 0xFF);
    // The frequency bit 7 is kept and bits 1..6 are cleared.
    b[1] = static_cast<std::uint8_t>((b[1] & 0x80) | (number >> 8));
}

int TMorlit2MEventHEXCode_::GetFrequency() const
{
    return (GetHEXCodeBytes()[1] & 0x80) ? 2 : 1;
}

void TMorlit2MEventHEXCode_::SetFrequency(unsigned char frequency)
{
    std::uint8_t& b = GetHEXCodeBytes()[1];
    if (frequency == 1)
        b = static_cast<std::uint8_t>(b & 0x7F);
    else if (frequency == 2)
        b = static_cast<std::uint8_t>(b | 0x80);
}

TMorlit2MObjectNumberHEXCode_::~TMorlit2MObjectNumberHEXCode_() = default;

std::uint16_t TMorlit2MObjectNumberHEXCode_::GetObjectNumber() const
{
    const std::uint8_t* b = GetHEXCodeBytes();
    // Little-endian; TObjectNumber_ validates the range on conversion.
    const long number = b[0] + 256L * b[1];
    try {
        return TObjectNumber_(number);
    } catch (const TInvalidValueException_& e) {
        throw TError(e.Message());
    }
}

void TMorlit2MObjectNumberHEXCode_::SetObjectNumber(std::uint16_t number)
{
    try {
        // Validation comes before any write, so a refused number changes no byte.
        TObjectNumber_::Validate(number);
    } catch (const TInvalidValueException_& e) {
        throw TError(e.Message());
    }
    std::uint8_t* b = GetHEXCodeBytes();
    b[0] = static_cast<std::uint8_t>(number & 0xFF);
    b[1] = static_cast<std::uint8_t>(number >> 8);
}

TMorlit2MCSFormatAndZMFVersionHEXCode_::~TMorlit2MCSFormatAndZMFVersionHEXCode_() = default;

long TMorlit2MCSFormatAndZMFVersionHEXCode_::GetCSFormat() const
{
    // Both copies are read, and a mismatch throws rather than picking one.
    const long first = TCSFormatAndZMFVersionHEXCode_::GetCSFormat();
    if (first != m_second.GetCSFormat())
        throw TError("Не удалось считать формат станции.");
    return first;
}

void TMorlit2MCSFormatAndZMFVersionHEXCode_::SetCSFormat(long format)
{
    // The first copy is written before the second; if that write throws, the second copy is never
    // touched.
    TCSFormatAndZMFVersionHEXCode_::SetCSFormat(format);
    m_second.SetCSFormat(format);
}

TZMFVersion_ TMorlit2MCSFormatAndZMFVersionHEXCode_::GetZMFVersion() const
{
    const TZMFVersion_ first = TCSFormatAndZMFVersionHEXCode_::GetZMFVersion();
    if (first != m_second.GetZMFVersion())
        throw TError("Не удалось считать используемую версию протокола ZMF.");
    return first;
}

void TMorlit2MCSFormatAndZMFVersionHEXCode_::SetZMFVersion(int version)
{
    TCSFormatAndZMFVersionHEXCode_::SetZMFVersion(version);
    m_second.SetZMFVersion(version);
}
