/*
 * Supplies the range and step messages for the two step-of-five byte codes and the bit logic of
 * the second-frequency flags. With Step 5 and Lower 0 a byte covers 0..1275: byte 7 reads as 35
 * seconds.
 */
#include "common/alarmpanels/hexcodes.h"

// THEXCodeBase_ is a virtual base, so this most-derived class is the one whose initialiser binds
// the bytes; the template's own THEXCodeBase_ initialiser is skipped here.
TFilterHEXCode_::TFilterHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes), TDiscontinuousByteValueHEXCode_(bytes) {}

TFilterHEXCode_::~TFilterHEXCode_() = default;

QString TFilterHEXCode_::GetBoundsViolationErrorMessage() const
{
    return QStringLiteral("Значение фильтра должно принадлежать диапазону 0 - 1275 сек.!!!");
}

QString TFilterHEXCode_::GetStepViolationErrorMessage() const
{
    return QStringLiteral("Значения фильтра должно быть кратно 5 сек.!!!");
}

TEntranceOrExitDelayHEXCode_::TEntranceOrExitDelayHEXCode_(std::uint8_t* bytes)
    : THEXCodeBase_(bytes), TDiscontinuousByteValueHEXCode_(bytes)
{
}

TEntranceOrExitDelayHEXCode_::~TEntranceOrExitDelayHEXCode_() = default;

QString TEntranceOrExitDelayHEXCode_::GetBoundsViolationErrorMessage() const
{
    return QStringLiteral("Значения задержек на вход и выход должны принадлежать диапазону 0 - 1275 сек.!!!");
}

QString TEntranceOrExitDelayHEXCode_::GetStepViolationErrorMessage() const
{
    return QStringLiteral("Значения задержек на вход и выход должны быть кратны 5 сек.!!!");
}

TSecondFrequencyCriterionHEXCode_::~TSecondFrequencyCriterionHEXCode_() = default;

int TSecondFrequencyCriterionHEXCode_::GetZoneFrequency(int zone) const
{
    // For example zone 2 uses mask 0x04, so a byte of 0x05 reads as frequency 2. A zone of -1 or 5
    // reads as 1 without touching the byte.
    return zone >= 0 && zone < num_Zones ? GetFrequency(mask_Zones[zone]) : 1;
}

void TSecondFrequencyCriterionHEXCode_::SetZoneFrequency(int zone, int frequency)
{
    if (zone >= 0 && zone < num_Zones)
        SetFrequency(mask_Zones[zone], frequency);
}

int TSecondFrequencyCriterionHEXCode_::GetFrequency(std::uint8_t mask) const
{
    return (*GetHEXCodeBytes() & mask) ? 2 : 1;
}

// With byte 0x05, setting frequency 1 on mask 0x01 gives 0x04 and frequency 2 on 0x20 gives 0x25;
// any other frequency leaves the byte unchanged.
void TSecondFrequencyCriterionHEXCode_::SetFrequency(std::uint8_t mask, int frequency)
{
    std::uint8_t& byte = *GetHEXCodeBytes();
    if (frequency == 1)
        byte = static_cast<std::uint8_t>(byte & ~mask);
    else if (frequency == 2)
        byte = static_cast<std::uint8_t>(byte | mask);
}

IAutoTestIntervalHEXCode_::~IAutoTestIntervalHEXCode_() = default;
