#pragma once
// The Morlit-2M's own encodings of image bytes. Each code keeps a pointer to its first byte in
// the bound image and throws THEXCodeConversionError_ for a value or byte pattern the panel
// cannot hold; a refused set leaves the bytes unchanged.
#include <cstdint>

#include <QString>

#include "common/alarmpanels/csformat.h"
#include "common/alarmpanels/hexcodes.h"
#include "common/alarmpanels/objectnumber.h"

// Autotest interval: 16-bit LE in units of 5 seconds, twelve per minute.
class TMorlit2MAutoTestIntervalHEXCode_ : public IAutoTestIntervalHEXCode_, public virtual THEXCodeBase_ {
public:
    static constexpr long max_Minutes = 5461;  // 5461 x 12 <= 65535

    explicit TMorlit2MAutoTestIntervalHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes) {}
    TMorlit2MAutoTestIntervalHEXCode_(const TMorlit2MAutoTestIntervalHEXCode_& other) = default;
    ~TMorlit2MAutoTestIntervalHEXCode_() override;

    long GetAutoTestInterval() const override;
    void SetAutoTestInterval(long minutes, QWidget* owner) override;

    // The autotest edit's correction: 0..5461.
    static long CorrectAutoTestInterval(long minutes);
};

// Entrance or exit delay: seconds / 5 in one byte.
class TMorlit2MEntranceOrExitDelayHEXCode_ : public TDiscontinuousByteValueHEXCode_<5, 0> {
public:
    explicit TMorlit2MEntranceOrExitDelayHEXCode_(std::uint8_t* bytes)
        : THEXCodeBase_(bytes), TDiscontinuousByteValueHEXCode_<5, 0>(bytes)
    {
    }
    ~TMorlit2MEntranceOrExitDelayHEXCode_() override;
    QString GetBoundsViolationErrorMessage() const override;
    QString GetStepViolationErrorMessage() const override;
};

// A zone's configuration register. Bit 0 set: initially open; bit 2: 24-hour zone; bit 3: exit
// delay in use; bit 4: entrance delay in use; bit 7: area 2. Every write changes its own bit only;
// bits 1, 5 and 6 are never touched. Nothing here throws.
class TMorlit2MZoneConfigurationRegisterHEXCode_ : public virtual THEXCodeBase_ {
public:
    explicit TMorlit2MZoneConfigurationRegisterHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes) {}
    TMorlit2MZoneConfigurationRegisterHEXCode_(const TMorlit2MZoneConfigurationRegisterHEXCode_&) = default;
    ~TMorlit2MZoneConfigurationRegisterHEXCode_() override;

    // 1 "Замкнут" (bit 0 clear), 0 "Разомкнут" (bit 0 set): the values of the initial-state combo.
    int GetInitialState() const { return Bit(0x01) ? 0 : 1; }
    void SetInitialState(int state) { SetBit(0x01, state == 0); }
    int Get24HourFlag() const { return Bit(0x04); }
    void Set24HourFlag(int flag) { SetBit(0x04, flag != 0); }
    int GetExitDelayFlag() const { return Bit(0x08); }
    void SetExitDelayFlag(int flag) { SetBit(0x08, flag != 0); }
    int GetEntranceDelayFlag() const { return Bit(0x10); }
    void SetEntranceDelayFlag(int flag) { SetBit(0x10, flag != 0); }
    int GetArea() const { return Bit(0x80) ? 2 : 1; }
    // 1 clears the area bit, 2 sets it, anything else changes nothing.
    void SetArea(int area)
    {
        if (area == 1 || area == 2)
            SetBit(0x80, area == 2);
    }

private:
    int Bit(std::uint8_t mask) const { return (*GetHEXCodeBytes() & mask) ? 1 : 0; }
    void SetBit(std::uint8_t mask, bool on)
    {
        std::uint8_t& b = *GetHEXCodeBytes();
        b = static_cast<std::uint8_t>(on ? (b | mask) : (b & ~mask));
    }
};

// An event code and its transmit frequency in 2 bytes: byte 0 bits 0..7 of the code number, byte 1
// bit 0 its bit 8 and bit 7 the frequency (set: 2); bits 1..6 read as nothing, written as 0.
class TMorlit2MEventHEXCode_ : public virtual THEXCodeBase_ {
public:
    explicit TMorlit2MEventHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes) {}
    TMorlit2MEventHEXCode_(const TMorlit2MEventHEXCode_&) = default;
    ~TMorlit2MEventHEXCode_() override;

    virtual QString GetCode() const;
    virtual void SetCode(const QString& text);
    virtual int GetFrequency() const;
    // 1 or 2; anything else changes nothing.
    virtual void SetFrequency(unsigned char frequency);
};

// An object number 1..8150, 16-bit LE.
class TMorlit2MObjectNumberHEXCode_ : public virtual THEXCodeBase_ {
public:
    explicit TMorlit2MObjectNumberHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes) {}
    TMorlit2MObjectNumberHEXCode_(const TMorlit2MObjectNumberHEXCode_&) = default;
    ~TMorlit2MObjectNumberHEXCode_() override;

    virtual std::uint16_t GetObjectNumber() const;
    virtual void SetObjectNumber(std::uint16_t number);
};

// The central-station format and event-code format over the first copy (bytes 74..75), kept
// equal to the second copy (98..99). Copies that differ cannot be read.
class TMorlit2MCSFormatAndZMFVersionHEXCode_ : public TCSFormatAndZMFVersionHEXCode_ {
public:
    TMorlit2MCSFormatAndZMFVersionHEXCode_(std::uint8_t* first, std::uint8_t* second)
        : THEXCodeBase_(first), TCSFormatAndZMFVersionHEXCode_(first), m_second(second)
    {
    }
    ~TMorlit2MCSFormatAndZMFVersionHEXCode_() override;

    long GetCSFormat() const override;
    // The first copy, then the second.
    void SetCSFormat(long format) override;
    TZMFVersion_ GetZMFVersion() const override;
    void SetZMFVersion(int version) override;

private:
    TCSFormatAndZMFVersionHEXCode_ m_second;
};
