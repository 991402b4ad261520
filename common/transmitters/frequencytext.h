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

// Reads kilohertz exactly: digits, then optionally a comma or a point and one to three digits, at
// most 999 999,999 kHz ("146000" is 146 000 000 Hz, "146006.25" 146 006 250 Hz). Anything else
// (blanks, a sign, an exponent, more decimals) is no frequency.
std::optional<std::int32_t> ParseFrequencyKilohertz(const QString& text);
