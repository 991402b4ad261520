#pragma once
// The frequency code of the V transmitter (128-byte image): two 3-byte divider codes at 0 and 3,
// the step code at 7 and the step in Hz at 12..13 (little-endian), shared by both frequencies.
//
// A code for step s: byte 0 = A + 1 (A in 0..31), bytes 1..2 = N + 0x2000 (little-endian), and
// f = (32 x N + A) x s / 4. Decoding works in 64 bits: foreign bytes give no wrapped value.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <QString>

#include "common/components/hexcode.h"

namespace pindrelv {

inline constexpr std::int32_t kLowestFrequency = 135'000'000;
inline constexpr std::int32_t kHighestFrequency = 176'000'000;

// Steps a frequency fits, as bits of a set.
enum EStepBit_ : unsigned { sb12500 = 1, sb6250 = 2, sb5000 = 4 };

// The steps f fits; none: "Недопустимое значение частоты!!!".
unsigned FrequencyStepSet(std::int64_t f);
// The bit of a step (12 500, 6 250 or 5 000); another step: "Недопустимое значение частоты!!!".
unsigned StepBit(std::int32_t step);
// The offset of frequency 1 or 2's code in the image.
std::size_t CodeOffset(int frequency);
// The preferred step (12 500, then 6 250, then 5 000) of the intersection of two sets; empty:
// "Несовместимые значения частоты 1 и частоты 2!!!".
std::int32_t CommonStep(unsigned first, unsigned second);
// The step of a text form, from its step fields only. The whole step word is checked against the
// three valid (code, step) pairs.
std::int32_t StepOfText(const QString& text);

// The step stored at bytes 7 and 12..13 of the image; "Не удалось считать шаг частоты!!!".
std::int32_t ReadStep(std::span<const std::uint8_t> image);
void WriteStep(std::span<std::uint8_t> image, std::int32_t step);

// The frequency a 3-byte code denotes with step s; the code or range messages.
std::int32_t DecodeFrequency(const std::uint8_t* code, std::int32_t step);
// Writes the code of f with step s; the range message, or "Недопустимое значение частоты!!!" when
// f is off the step.
void EncodeFrequency(std::uint8_t* code, std::int64_t f, std::int32_t step);

// Twelve hex digits: the three code bytes, the step code, the two step bytes.
QString TextForm(std::span<const std::uint8_t> image, int frequency);

// The nearest frequency the model accepts (135 000 000 .. 176 000 000, a multiple of 6 250 or 5 000).
std::int32_t CorrectFrequency(std::int32_t f);

}  // namespace pindrelv

// The HEX code of the pair of frequencies, over the image's first 14 bytes.
class TPindrelVFrequenciesHEXCode_ : public THEXCodeBase_ {
public:
    static constexpr std::size_t ImageBytes = 14;

    // One frequency as entered: a number, or a text form (HEX entry).
    struct TEntry_ {
        bool numeric;
        std::int32_t value;
        QString text;
    };

    explicit TPindrelVFrequenciesHEXCode_(std::uint8_t* image) : THEXCodeBase_(image) {}

    // Frequency 1 or 2 in Hz.
    std::int32_t GetFrequency(int frequency) const;
    // Writes the common step, then frequency 1, then frequency 2: each a number or a text form.
    // A refused frequency 2 leaves the step and frequency 1 written.
    void SetFrequencies(std::int32_t first, std::int32_t second);
    void SetFrequencies(std::int32_t first, const QString& second);
    void SetFrequencies(const QString& first, std::int32_t second);
    void SetFrequencies(const QString& first, const QString& second);
    void SetFrequencies(const TEntry_& first, const TEntry_& second);
    // The text form of frequency 1 or 2.
    QString GetStringRepresentation(int frequency) const;

    // Which of the two frequencies need HEX entry so that forming the entries writes these bytes
    // again: numbers wherever they write the same codes and step (both numbers first, then a text
    // for frequency 1, then for frequency 2), else both texts. Beside a frequency that cannot be
    // read, the other needs HEX entry when the numeric entry does not accept it; an unreadable one
    // never does.
    std::array<bool, 2> HEXEntriesOfImage() const;

private:
    std::span<std::uint8_t> Image() const { return {GetHEXCodeBytes(), ImageBytes}; }
};
