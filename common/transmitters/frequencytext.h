#pragma once
// The text forms of a frequency in the numeric frequency edit and in the parameter set. The edit
// holds nine digits that read as the frequency in Hz and shows them as kilohertz with three
// decimals ("146 000,000"); the set stores kilohertz as "146000,000".
#include <cstdint>
#include <optional>

#include <QString>

// The largest frequency nine digits hold.
inline constexpr std::int32_t MaxEditableFrequency = 999'999'999;

// The nine digits of a frequency ("%09ld"); a value outside 0..MaxEditableFrequency is taken at
// the nearer end, since nine digit positions cannot show it.
QString FrequencyDigits(std::int32_t frequency);

// Kilohertz with three decimals after a comma: 146 000 000 Hz gives "146000,000".
QString FrequencyKilohertzText(std::int32_t frequency);

// Reads kilohertz exactly as a real number is scanned: leading blanks, an optional sign, digits
// with an optional comma or point and fraction, an optional exponent; what follows the number is
// ignored. Hertz are truncated toward zero ("433925,0005" is 433 925 000 Hz). No number, a
// negative one or one of 1 000 000 kHz or more gives nothing.
std::optional<std::int32_t> ParseFrequencyKilohertz(const QString& text);
