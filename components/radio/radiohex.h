#pragma once
// Hex digit texts of the radio frequency codes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include <QString>

namespace radio {

// The value of `count` hex digits of `text` from `first` (either case); empty when the range
// leaves the text or holds anything but hex digits.
std::optional<std::uint32_t> HexNumber(const QString& text, qsizetype first, qsizetype count);

// The whole text read as bytes, two digits each; false (out unchanged) unless the text holds
// exactly 2 x out.size() hex digits.
bool HexBytes(const QString& text, std::span<std::uint8_t> out);

// Upper-case hex digits of the bytes, in order.
QString HexText(std::span<const std::uint8_t> bytes);

// Rounds v to the nearest multiple of step; a remainder of at least `roundUpFrom` goes up.
// Works for negative v as well (the remainder is taken toward minus infinity).
std::int64_t RoundToMultiple(std::int64_t v, std::int64_t step, std::int64_t roundUpFrom);

}  // namespace radio
