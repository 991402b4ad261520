#pragma once
// The frequency code of the U transmitter (128-byte image). Each frequency is stored twice: a
// divider part (byte 0 = A + 1, bytes 1..2 = N + 0x2000 little-endian, f = (32 x N + A) x 3 125)
// and a plain part (the MHz and the rest in units of 100 Hz, each 16-bit big-endian). The
// frequency is read from the divider part alone, in 64 bits.
#include <cstdint>

#include <QString>

#include "common/components/hexcode.h"
#include "common/transmitters/frequencyhexcode.h"

namespace pindrelu {

inline constexpr std::int32_t kLowestFrequency = 400'000'000;
inline constexpr std::int32_t kHighestFrequency = 500'000'000;
inline constexpr std::int32_t kStep = 12'500;

// The frequency of a divider part; "Некорректный HEX-код частоты!!!" or the range message.
std::int32_t DecodeFrequency(const std::uint8_t* divider);
// Writes both parts; the range message, or the 12.5 kHz message when f is off the step.
void EncodeFrequency(std::uint8_t* divider, std::uint8_t* plain, std::int64_t f);
// Fourteen hex digits: the divider part as one 24-bit number, then the plain bytes.
QString TextForm(const std::uint8_t* divider, const std::uint8_t* plain);
// Writes the divider part from the text, then checks it and the plain digits against each other
// before writing the plain part. A refused check leaves the divider part written.
void StoreText(std::uint8_t* divider, std::uint8_t* plain, const QString& text);

// Clamped to 400 000 000 .. 500 000 000, then rounded to 12 500 (6 250 and more round up).
std::int32_t CorrectFrequency(std::int32_t f);

}  // namespace pindrelu

// One frequency of the U transmitter over its divider part (the code's first byte) and its plain
// part.
class TPindrelUFrequencyHEXCode_ : public THEXCodeBase_, public IFrequencyHEXCode_ {
public:
    TPindrelUFrequencyHEXCode_(std::uint8_t* divider, std::uint8_t* plain) : THEXCodeBase_(divider), m_plain(plain) {}
    ~TPindrelUFrequencyHEXCode_() override;

    std::int32_t GetFrequency() const override;
    QString GetStringRepresentation() const override;
    void SetStringRepresentation(const QString& text) override;
    void SetFrequency(std::int32_t frequency) override;
    // The U transmitter never needs manual tuning.
    bool isRetrainingNeeded() const override { return false; }
    QString StringRepresentationOf(std::int32_t frequency) const override;

private:
    std::uint8_t* m_plain;
};
