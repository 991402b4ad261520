#pragma once
// The frequency code of the H-family transmitter's synthesizer and its reference table, without any
// component runtime: the Helvo server is built on it, and the H-family control base links it directly.
//
// A code is five bytes: bytes 0..1 hold R x 4 + 3 and bytes 2..3 hold N x 4 + 2 (16-bit big-endian),
// byte 4 is the checksum (byte 0 + byte 1 + byte 2 + byte 3) mod 256. It describes the frequency
// N x 20 000 000 / R Hz.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include <QString>
#include <QStringView>

namespace helvo {

inline constexpr std::size_t kCodeLength = 5;
using TCode_ = std::array<std::uint8_t, kCodeLength>;

struct THEXCodeInfo_ {
    std::int32_t frequency;  // Hz
    TCode_ code;
};

// The reference table, sorted by ascending frequency without duplicates. For every multiple of
// 6 250 Hz from 146 000 000 to 174 000 000 Hz it takes R in 76..148 and N in 561..1287 nearest to the
// frequency (exactly; of equal errors the largest R) and keeps the frequency when that error is at most
// 1 884 Hz: 3 745 entries. Built once per process and shared.
std::span<const THEXCodeInfo_> ReferenceTable();

// (byte 0 + byte 1 + byte 2 + byte 3) mod 256.
std::uint8_t Checksum(std::span<const std::uint8_t, 4> bytes);
bool ChecksumMatches(const TCode_& code);
TCode_ WithChecksum(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);

// Lookups through the reference table; empty when the table has no such entry.
std::optional<TCode_> CodeOfFrequency(std::int32_t frequency);
std::optional<std::int32_t> FrequencyOfCode(const TCode_& code);
// The frequency of the table nearest to `frequency` (of two at the same distance, the higher).
std::int32_t NearestFrequency(std::int32_t frequency);

// True when the transmitter may need manual retuning at the code's table frequency: the code is not in
// the table, or N x 20 000 000 / R differs from that frequency. A code with R = 0 gives false.
bool RetrainingNeeded(const TCode_& code);

// "xx-xx-xx-xx-xx", lower-case hex.
QString StringRepresentation(const TCode_& code);
// One or two hex digits of either case per byte, hyphens between, nothing before or after.
std::optional<TCode_> ParseStringRepresentation(QStringView text);

// Texts of the failures.
QString ChecksumMismatchMessage();                        // the checksum byte does not match
QString FrequencyNotFoundMessage();                       // the code is not in the table
QString CodeNotGeneratedMessage(std::int32_t frequency);  // the frequency is not in the table

}  // namespace helvo
