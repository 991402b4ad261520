#pragma once
// The NeoTransmitter's pair of frequencies with their common step, read from and written to the
// eight PLL-word bytes 1..8 of the image.
#include <cstdint>

#include "common/transmitters/afterthoughts.h"
#include "neowords.h"

class QWidget;

namespace NAfterThoughts_ {

class TNeoTransmitterFrequencies_ : public TCoupledByRasterFrequencies_ {
public:
    // The common step of the two (TInvalidValueException_ when there is none), then both must be
    // valid frequencies (TInvalidValueException_ with the model's message).
    TNeoTransmitterFrequencies_(std::int32_t firstFrequency, std::int32_t secondFrequency);
    // Decodes the eight bytes. A fault marks the pair doubtful; faults of the reference word are
    // shown always, faults of the frequencies when `report` asks for it, each after the reading
    // error header.
    TNeoTransmitterFrequencies_(const std::uint8_t* bytes, bool report, QWidget* messageParent = nullptr);
    TNeoTransmitterFrequencies_(const TNeoTransmitterFrequencies_&) = default;
    ~TNeoTransmitterFrequencies_() override;

    // Writes the eight bytes; TInvalidValueException_ for a value the words cannot hold (the bytes
    // written before it stay).
    void WriteHEXCode(std::uint8_t* destination) const override;

    std::int32_t GetStep() const { return GetRasterFrequency(); }

private:
    TNeoTransmitterFrequencies_(const neo::TDecodedWords_& words, bool report, QWidget* messageParent);
};

}  // namespace NAfterThoughts_
