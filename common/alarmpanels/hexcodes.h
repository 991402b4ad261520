#pragma once
// The byte-valued HEX codes shared by the alarm panels and the stand-alone transmitter: the
// step-of-five value with its two uses, the second-frequency flags and the auto-test interval
// interface. Each code views bytes of the bound image and writes them in place.
#include <cstdint>

#include <QString>

#include "common/components/hexcode.h"

class QWidget;

// One byte holding (value - Lower) / Step: Lower .. Lower + 255 x Step in steps of Step.
template <long Step, long Lower>
class TDiscontinuousByteValueHEXCode_ : public virtual THEXCodeBase_ {
public:
    static constexpr long min_Value = Lower;
    static constexpr long max_Value = Lower + 255 * Step;

    explicit TDiscontinuousByteValueHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes) {}
    TDiscontinuousByteValueHEXCode_(const TDiscontinuousByteValueHEXCode_&) = default;

    virtual long GetValue() const { return Lower + long{*GetHEXCodeBytes()} * Step; }
    // Throws THEXCodeConversionError_ (bounds first, then step); the byte is unchanged then.
    virtual void SetValue(long value)
    {
        if (value < min_Value || value > max_Value)
            throw THEXCodeConversionError_(GetBoundsViolationErrorMessage());
        if ((value - Lower) % Step != 0)
            throw THEXCodeConversionError_(GetStepViolationErrorMessage());
        *GetHEXCodeBytes() = static_cast<std::uint8_t>((value - Lower) / Step);
    }
    virtual QString GetBoundsViolationErrorMessage() const = 0;
    virtual QString GetStepViolationErrorMessage() const = 0;

    // Clamps to the range and rounds down to the step: the correction of the edits of such values.
    static long CorrectValue(long value)
    {
        if (value < min_Value)
            return min_Value;
        if (value > max_Value)
            return max_Value;
        return Lower + (value - Lower) / Step * Step;
    }
};

// Zone filter time in seconds.
class TFilterHEXCode_ : public TDiscontinuousByteValueHEXCode_<5, 0> {
public:
    explicit TFilterHEXCode_(std::uint8_t* bytes);
    TFilterHEXCode_(const TFilterHEXCode_&) = default;
    ~TFilterHEXCode_() override;
    QString GetBoundsViolationErrorMessage() const override;
    QString GetStepViolationErrorMessage() const override;
};

// Entrance or exit delay in seconds.
class TEntranceOrExitDelayHEXCode_ : public TDiscontinuousByteValueHEXCode_<5, 0> {
public:
    explicit TEntranceOrExitDelayHEXCode_(std::uint8_t* bytes);
    TEntranceOrExitDelayHEXCode_(const TEntranceOrExitDelayHEXCode_&) = default;
    ~TEntranceOrExitDelayHEXCode_() override;
    QString GetBoundsViolationErrorMessage() const override;
    QString GetStepViolationErrorMessage() const override;
};

// One flag byte: per event source, whether it is sent on the second radio frequency. A frequency
// is 1 (bit clear) or 2 (bit set); a set with any other number, or for a zone outside 0..4,
// changes nothing, and such a zone reads as frequency 1.
class TSecondFrequencyCriterionHEXCode_ : public virtual THEXCodeBase_ {
public:
    static constexpr int num_Zones = 5;
    static constexpr std::uint8_t mask_Zones[num_Zones] = {0x01, 0x02, 0x04, 0x08, 0x10};
    static constexpr std::uint8_t mask_Test = 0x20;
    static constexpr std::uint8_t mask_PowerWreck = 0x40;

    explicit TSecondFrequencyCriterionHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes) {}
    TSecondFrequencyCriterionHEXCode_(const TSecondFrequencyCriterionHEXCode_&) = default;
    ~TSecondFrequencyCriterionHEXCode_() override;

    int GetZoneFrequency(int zone) const;
    void SetZoneFrequency(int zone, int frequency);
    int GetTestFrequency() const { return GetFrequency(mask_Test); }
    void SetTestFrequency(int frequency) { SetFrequency(mask_Test, frequency); }
    int GetPowerWreckFrequency() const { return GetFrequency(mask_PowerWreck); }
    void SetPowerWreckFrequency(int frequency) { SetFrequency(mask_PowerWreck, frequency); }

private:
    int GetFrequency(std::uint8_t mask) const;
    void SetFrequency(std::uint8_t mask, int frequency);
};

// The auto-test interval in minutes, on each model's own bytes and scale.
class IAutoTestIntervalHEXCode_ : public virtual IHEXCode_ {
public:
    virtual long GetAutoTestInterval() const = 0;
    // Throws THEXCodeConversionError_ for an interval the model cannot hold. A notice of a model
    // that corrects the interval comes over `owner`'s window.
    virtual void SetAutoTestInterval(long minutes, QWidget* owner) = 0;

    // Copies nothing: the code keeps its own bytes.
    IAutoTestIntervalHEXCode_& operator=(const IAutoTestIntervalHEXCode_&) { return *this; }
    ~IAutoTestIntervalHEXCode_() override;
};
