#pragma once
// One transmitter frequency kept in the image as a model-specific HEX code. The device components
// implement it over their own byte layouts; a frequency edit owns one and converts through it
// between what the installer types and the image bytes.
//
// Frequencies are in Hz, signed 32 bits; arithmetic on them (products, sums) is done in 64 bits.
#include <cstdint>

#include <QString>

#include "common/components/hexcode.h"

// Maps any frequency in Hz to the nearest one the model accepts (its band and step).
using TFrequencyCorrection_ = std::int32_t (*)(std::int32_t frequency);

class IFrequencyHEXCode_ : public virtual IHEXCode_ {
public:
    ~IFrequencyHEXCode_() override;

    // The frequency the bytes denote; THEXCodeConversionError_ (text for the installer) when they
    // denote none.
    virtual std::int32_t GetFrequency() const = 0;
    // The code as upper-case HEX digits without separators, as many as the code has.
    virtual QString GetStringRepresentation() const = 0;
    // Writes the bytes from HEX digits; THEXCodeConversionError_ for a text of the wrong length or
    // form, or a code outside the model's range.
    virtual void SetStringRepresentation(const QString& text) = 0;
    // Writes the bytes for a frequency; THEXCodeConversionError_ outside the band or off the step.
    virtual void SetFrequency(std::int32_t frequency) = 0;
    // True when the transmitter may need manual tuning to work exactly at the coded frequency.
    virtual bool isRetrainingNeeded() const = 0;
    // The HEX digits SetFrequency would write for the frequency, as GetStringRepresentation gives
    // them; nothing is written. THEXCodeConversionError_ as SetFrequency.
    virtual QString StringRepresentationOf(std::int32_t frequency) const = 0;
};
