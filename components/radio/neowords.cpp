/*
 * Encodes and decodes the NeoTransmitter PLL bytes. There are two three-byte frequency words, each
 * holding N (13 bits) and A (5 bits) with frequency = step × (32N + A), and a two-byte reference
 * word holding the divider D with step = kReference / D. It also holds the band lookups, the
 * frequency validity rule, and the snapping of a typed value to the nearest valid one. Decoding
 * collects messages in lists instead of stopping, while encoding returns a message text or null.
 */
#include "neowords.h"

#include <algorithm>

#include "radiohex.h"

namespace neo {
namespace {

constexpr std::int64_t kReference = 12'800'000;

// The step of a reference divider D (0 for D = 0) and the messages of its faults.
std::int32_t StepOfReference(std::int64_t d, QStringList& errors)
{
    // A faulty divider is reported but, unless it is 0, still used. For example, D = 3000 gives
    // the truncated step 4266, which is reported again below.
    if (d < 1 || d > 16'383 || kReference % d != 0)
        errors << QString::fromUtf8(text::kUnexpectedRef);
    if (d == 0) {
        errors << QString::fromUtf8(text::kStepNotFound);
        return 0;
    }
    // An unexpected step is reported, and the frequencies are still read with it.
    const std::int64_t step = kReference / d;
    if (step != 5'000 && step != 6'250)
        errors << QString::fromUtf8(text::kUnexpectedStep);
    return static_cast<std::int32_t>(step);
}

// One frequency word with step R; 0 and a message when it denotes no valid frequency.
std::int32_t DecodeWord(const std::uint8_t* c, std::int32_t step, QStringList& errors)
{
    if (step == 0)
        return 0;
    // N takes bit 7 of byte 0, all of byte 1 and the low four bits of byte 2; A takes bits 2..6 of
    // byte 0.
    const std::int64_t n = (c[0] >> 7) | (std::int64_t{c[1]} << 1) | (std::int64_t{c[2] & 0x0F} << 9);
    const std::int64_t a = (c[0] >> 2) & 0x1F;
    if (n < 3 || n > 8'191) {
        errors << QString::fromUtf8(text::kUnexpectedN);
        return 0;
    }
    // For example, step 6250 with N = 750 and A = 1 gives 6250 × 24001 = 150,006,250.
    const std::int64_t f = step * (32 * n + a);
    if (f / (32 * std::int64_t{step}) != n) {
        errors << QString::fromUtf8(text::kStepAndN);
        return 0;
    }
    if (!IsValidFrequency(f)) {
        errors << QString::fromUtf8(text::kInvalidFrequency);
        return 0;
    }
    return static_cast<std::int32_t>(f);
}

}  // namespace

int BandOfTag(std::u16string_view value)
{
    // The first band whose tag equals the value wins; 0 when none does.
    for (std::size_t i = 0; i < kBands.size(); ++i)
        if (kBands[i].tag == value)
            return static_cast<int>(i) + 1;
    return 0;
}

bool BandIncludes(int band, std::int32_t f)
{
    if (band < 1 || band > static_cast<int>(kBands.size()))
        return false;
    const TBand_& b = kBands[static_cast<std::size_t>(band - 1)];
    return f >= b.lowest && f <= b.highest;
}

bool IsValidFrequency(std::int64_t f)
{
    // Both ranges include their ends, and a value must also be a multiple of 5000 or 6250.
    const bool inRange = (f >= 135'000'000 && f <= 174'000'000) || (f >= 400'000'000 && f <= 500'000'000);
    return inRange && (f % 5'000 == 0 || f % 6'250 == 0);
}

const char* EncodeWord(std::uint8_t* word, std::int64_t f, std::int32_t step)
{
    if (step <= 0)
        return text::kUnexpectedStep;
    // For example, f = 150,006,250 with step 6250 gives f / step = 24001, so N = 750 and A = 1. A
    // frequency that is not a multiple of the step loses its remainder.
    const std::int64_t n = f / (32 * std::int64_t{step});
    const std::int64_t a = f / step - 32 * n;
    if (n < 3 || n > 8'191)
        return text::kUnexpectedN;
    if (a < 0 || a > 31)
        return text::kUnexpectedA;
    // Bit 0 of byte 0 and bit 4 of byte 2 are always set, and decoding ignores them.
    word[0] = static_cast<std::uint8_t>(1 | (a << 2) | ((n & 1) << 7));
    word[1] = static_cast<std::uint8_t>((n >> 1) & 0xFF);
    word[2] = static_cast<std::uint8_t>(((n >> 9) & 0x0F) | 0x10);
    return nullptr;
}

const char* EncodeReference(std::uint8_t* word, std::int32_t step)
{
    // For example, step 6250 gives D = 2048, stored as (2048 & 0x3F) << 2 = 0 in byte 0 and 2048
    // >> 6 = 32 in byte 1.
    const std::int64_t d = step > 0 ? kReference / step : 0;
    if (d < 1 || d > 16'383 || kReference % d != 0)
        return text::kUnexpectedRef;
    word[0] = static_cast<std::uint8_t>((d & 0x3F) << 2);
    word[1] = static_cast<std::uint8_t>((d >> 6) & 0xFF);
    return nullptr;
}

TDecodedWords_ DecodeWords(const std::uint8_t* bytes)
{
    TDecodedWords_ pair;
    // The reference is decoded first because both words need its step. The second word is decoded
    // before the first, so its messages come first. With a step of 0, both words are 0 and only
    // the not-found messages appear.
    pair.step = StepOfReference((bytes[6] >> 2) | (std::int64_t{bytes[7]} << 6), pair.referenceErrors);
    pair.second = DecodeWord(bytes + 3, pair.step, pair.frequencyErrors);
    if (pair.second == 0)
        pair.frequencyErrors << QString::fromUtf8(text::kSecondNotFound);
    pair.first = DecodeWord(bytes, pair.step, pair.frequencyErrors);
    if (pair.first == 0)
        pair.frequencyErrors << QString::fromUtf8(text::kFirstNotFound);
    return pair;
}

std::int32_t CorrectFrequency(std::int32_t f)
{
    std::int64_t v = f;
    // The value is clamped to 135,000,000..500,000,000. A value above 174,000,000 and below
    // 400,000,000 moves to the nearer edge, and a tie goes to 174,000,000.
    if (v <= 135'000'000)
        v = 135'000'000;
    else if (v > 500'000'000)
        v = 500'000'000;
    else if (v > 174'000'000 && v <= 400'000'000)
        v = v - 174'000'000 <= 400'000'000 - v ? 174'000'000 : 400'000'000;
    // A remainder strictly above half the step rounds up.
    const std::int64_t b = radio::RoundToMultiple(v, 5'000, 2'501);
    const std::int64_t c = radio::RoundToMultiple(v, 6'250, 3'126);
    // The nearer of the two roundings wins, and a tie takes the multiple of 6250. For example,
    // 150,003,000 gives 150,005,000 (2,000 away) rather than 150,000,000 (3,000 away).
    const auto distance = [v](std::int64_t x) { return x > v ? x - v : v - x; };
    return static_cast<std::int32_t>(distance(b) < distance(c) ? b : c);
}

}  // namespace neo
