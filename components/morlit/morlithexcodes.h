#pragma once
// The HEX codes of the base Morlit image: the three zone-flag bytes and the auto-test interval.
// Each views its bytes in the bound image and writes them in place. Zone indexes 0..3 stand for
// the zones 1, 2, 3 and 5 (bits 0x01, 0x02, 0x04, 0x10); another index reads as a clear bit and
// changes nothing.
#include <cstdint>

#include <QString>

#include "common/alarmpanels/hexcodes.h"
#include "common/components/hexcode.h"

// One flag byte with a bit per zone.
class TMorlitZoneFlagsHEXCode_ : public THEXCodeBase_ {
public:
    explicit TMorlitZoneFlagsHEXCode_(std::uint8_t* byte) : THEXCodeBase_(byte) {}
    ~TMorlitZoneFlagsHEXCode_() override;

    // The zone's bit; 0 for an index outside 0..3.
    static std::uint8_t ZoneBit(int zoneIndex);

protected:
    bool IsSet(int zoneIndex) const { return (*GetHEXCodeBytes() & ZoneBit(zoneIndex)) != 0; }
    void Put(int zoneIndex, bool set);
};

// Byte 100: a cleared bit marks a 24-hour zone.
class T24HourZonesHEXCode_ : public TMorlitZoneFlagsHEXCode_ {
public:
    using TMorlitZoneFlagsHEXCode_::TMorlitZoneFlagsHEXCode_;
    ~T24HourZonesHEXCode_() override;
    virtual bool Get(int zoneIndex) const { return !IsSet(zoneIndex); }
    virtual void Set(int zoneIndex, bool hour24) { Put(zoneIndex, !hour24); }
};

// Byte 101: a set bit turns the exit delay on.
class TExitDelaysHEXCode_ : public TMorlitZoneFlagsHEXCode_ {
public:
    using TMorlitZoneFlagsHEXCode_::TMorlitZoneFlagsHEXCode_;
    ~TExitDelaysHEXCode_() override;
    virtual bool Get(int zoneIndex) const { return IsSet(zoneIndex); }
    virtual void Set(int zoneIndex, bool exitDelay) { Put(zoneIndex, exitDelay); }
};

// Byte 102: initial state 1 (open at rest) while the bit is clear, 0 (closed) while it is set.
class TInitialStatesHEXCode_ : public TMorlitZoneFlagsHEXCode_ {
public:
    using TMorlitZoneFlagsHEXCode_::TMorlitZoneFlagsHEXCode_;
    ~TInitialStatesHEXCode_() override;
    virtual int Get(int zoneIndex) const { return IsSet(zoneIndex) ? 0 : 1; }
    // 0 sets the bit, 1 clears it, any other value changes nothing.
    virtual void Set(int zoneIndex, int state);
};

// The auto-test interval: V = high x 256 + low is the interval in minutes times 12.
class TMorlitAutoTestIntervalHEXCode_ : public IAutoTestIntervalHEXCode_, public THEXCodeBase_ {
public:
    static constexpr long min_Interval = 1;
    static constexpr long max_Interval = 5461;  // 12 x 5461 = 65532

    TMorlitAutoTestIntervalHEXCode_(std::uint8_t* high, std::uint8_t* low);
    ~TMorlitAutoTestIntervalHEXCode_() override;

    // Throws THEXCodeConversionError_ for V = 0 and for V not a multiple of 12.
    long GetAutoTestInterval() const override;
    // Throws THEXCodeConversionError_ outside 1..5461 minutes; the bytes stay then.
    void SetAutoTestInterval(long minutes, QWidget* owner) override;

    // Clamps to 1..5461: the correction of the auto-test edit.
    static long CorrectAutoTestInterval(long minutes);

private:
    std::uint8_t* m_low;
};
