/*
 * Reads and writes the zone-flag bytes and the two-byte auto-test interval in place in the bound
 * image, throwing THEXCodeConversionError_ where a stored or given interval cannot be used.
 */
#include "morlithexcodes.h"

#include "morlitmemorymap.h"

using TError = IHEXCode_::THEXCodeConversionError_;

TMorlitZoneFlagsHEXCode_::~TMorlitZoneFlagsHEXCode_() = default;
T24HourZonesHEXCode_::~T24HourZonesHEXCode_() = default;
TExitDelaysHEXCode_::~TExitDelaysHEXCode_() = default;
TInitialStatesHEXCode_::~TInitialStatesHEXCode_() = default;

std::uint8_t TMorlitZoneFlagsHEXCode_::ZoneBit(int zoneIndex)
{
    // An index outside 0..3 yields 0, so IsSet reads false and Put leaves the byte unchanged.
    if (zoneIndex < 0 || zoneIndex >= NMorlit_::Zones)
        return 0;
    return NMorlit_::ZoneBits[static_cast<std::size_t>(zoneIndex)];
}

void TMorlitZoneFlagsHEXCode_::Put(int zoneIndex, bool set)
{
    std::uint8_t& byte = *GetHEXCodeBytes();
    // Example: byte 0x17 with zone index 3 cleared becomes 0x07; setting it again gives 0x17.
    byte = static_cast<std::uint8_t>(set ? byte | ZoneBit(zoneIndex) : byte & ~ZoneBit(zoneIndex));
}

void TInitialStatesHEXCode_::Set(int zoneIndex, int state)
{
    if (state == 0 || state == 1)
        Put(zoneIndex, state == 0);
}

TMorlitAutoTestIntervalHEXCode_::TMorlitAutoTestIntervalHEXCode_(std::uint8_t* high, std::uint8_t* low)
    : THEXCodeBase_(high), m_low(low)
{
}

TMorlitAutoTestIntervalHEXCode_::~TMorlitAutoTestIntervalHEXCode_() = default;

long TMorlitAutoTestIntervalHEXCode_::GetAutoTestInterval() const
{
    // The high byte times 256 plus the low byte; high 0x00 and low 0xB4 give 180, which is 15
    // minutes.
    const long stored = long{*GetHEXCodeBytes()} * 256 + *m_low;
    if (stored == 0)
        throw TError(QStringLiteral("Интервал автотеста не может быть нулевым!!!"));
    if (stored % 12 != 0)
        throw TError(QStringLiteral("Интервал автотеста должен содержать целое число мин.!!!"));
    return stored / 12;
}

void TMorlitAutoTestIntervalHEXCode_::SetAutoTestInterval(long minutes, QWidget*)
{
    // Checked before any write, so an out-of-range value leaves both bytes as they were.
    if (minutes < min_Interval || minutes > max_Interval)
        throw TError(QStringLiteral("Интервал автотеста должен принадлежать диапазону 1 - 5461 мин.!!!"));
    // 90 minutes store 1080 = 0x0438: high byte 0x04, low byte 0x38.
    const long stored = 12 * minutes;
    *GetHEXCodeBytes() = static_cast<std::uint8_t>(stored >> 8);
    *m_low = static_cast<std::uint8_t>(stored & 0xFF);
}

long TMorlitAutoTestIntervalHEXCode_::CorrectAutoTestInterval(long minutes)
{
    // 0 becomes 1, 6000 becomes 5461, values in range pass through.
    return minutes < min_Interval ? min_Interval : minutes > max_Interval ? max_Interval : minutes;
}
