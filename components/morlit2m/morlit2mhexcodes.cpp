#include "morlit2mhexcodes.h"

namespace {
using TError = IHEXCode_::THEXCodeConversionError_;
}  // namespace

TMorlit2MAutoTestIntervalHEXCode_::~TMorlit2MAutoTestIntervalHEXCode_() = default;

long TMorlit2MAutoTestIntervalHEXCode_::GetAutoTestInterval() const
{
    const std::uint8_t* b = GetHEXCodeBytes();
    const long units = b[0] + 256L * b[1];
    if (units % 12 != 0)
        throw TError("Интервал автотеста должен содержать целое число мин.!!!");
    return units / 12;
}

void TMorlit2MAutoTestIntervalHEXCode_::SetAutoTestInterval(long minutes)
{
    if (minutes < 0 || minutes > max_Minutes)
        throw TError("Интервал автотеста должен принадлежать диапазону 0 - 5461 мин.!!!");
    const long units = minutes * 12;
    std::uint8_t* b = GetHEXCodeBytes();
    b[0] = static_cast<std::uint8_t>(units & 0xFF);
    b[1] = static_cast<std::uint8_t>(units >> 8);
}

long TMorlit2MAutoTestIntervalHEXCode_::CorrectAutoTestInterval(long minutes)
{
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
