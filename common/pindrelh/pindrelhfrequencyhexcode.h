#pragma once
// The frequency code of the H-family transmitters in the image: the first four bytes of the
// synthesizer's five-byte code (helvo/frequencycode.h), whose fifth byte, the checksum, is not stored
// but computed. Frequencies and codes convert through the reference table.
#include <cstdint>

#include "common/transmitters/frequencyhexcode.h"
#include "helvo/frequencycode.h"

class TPindrelHFrequencyHEXCode_ : public THEXCodeBase_, public IFrequencyHEXCode_ {
public:
    // Ten HEX digits: the five code bytes, checksum included.
    static constexpr unsigned Digits = 10;
    static constexpr std::size_t StoredBytes = 4;

    // `bytes`: the code's four bytes in the bound image.
    explicit TPindrelHFrequencyHEXCode_(std::uint8_t* bytes);
    ~TPindrelHFrequencyHEXCode_() override;

    // The table frequency of the code; the conversion error when the table has none.
    std::int32_t GetFrequency() const override;
    // The five code bytes as ten upper-case HEX digits.
    QString GetStringRepresentation() const override;
    // Exactly ten HEX digits (either case) whose last two are the checksum of the first eight; any
    // such code is written, in the table or not.
    void SetStringRepresentation(const QString& text) override;
    // The conversion error for a frequency that is not in the table.
    void SetFrequency(std::int32_t frequency) override;
    // The code is not in the table, or describes its frequency only approximately.
    bool isRetrainingNeeded() const override;
    QString StringRepresentationOf(std::int32_t frequency) const override;

    // The five code bytes (the four stored ones and their checksum).
    helvo::TCode_ Code() const;
};
