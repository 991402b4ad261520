/*
 * Encodes and decodes the V transmitter's two frequencies in a 14-byte image where both share one
 * step, stored as a step code at byte 7 and the step in Hz at bytes 12..13. The pindrelv functions
 * find which steps a number or text allows, pick the preferred common step and convert 3-byte
 * codes. SetFrequencies settles the step of both entries before writing, then writes the step and
 * each code in turn. HEXEntriesOfImage replays it on copies of the image to learn which entries
 * reproduce the stored bytes.
 */
#include "pindrelvcode.h"

#include <algorithm>
#include <optional>

#include "radiohex.h"

namespace pindrelv {
namespace {

using TError_ = IHEXCode_::THEXCodeConversionError_;

constexpr char kInvalidFrequency[] = "Недопустимое значение частоты!!!";
constexpr char kBadCode[] = "Некорректный HEX-код частоты!!!";
constexpr char kRange[] = "Частота должна быть из диапазона 135000-176000 кГц!!!";
constexpr char kTwelveDigits[] = "HEX-код частоты должен состоять из двенадцати шестнадцатиричных цифр!!!";

constexpr std::size_t kStepCodeOffset = 7;
constexpr std::size_t kStepOffset = 12;

// The three valid (step code, step) pairs, in order of preference.
struct TStep_ {
    std::int32_t step;
    std::uint8_t code;
    unsigned bit;
};
// Each step is stored low byte first: 12 500 = 0x30D4 is stored as 0xD4, 0x30. The loops return
// the first match, so this order is the preference.
constexpr TStep_ kSteps[] = {{12'500, 16, sb12500}, {6'250, 32, sb6250}, {5'000, 40, sb5000}};

const TStep_* StepOfWord(std::uint8_t code, std::uint8_t low, std::uint8_t high)
{
    for (const TStep_& s : kSteps)
        if (s.code == code && low == (s.step & 0xFF) && high == (s.step >> 8))
            return &s;
    return nullptr;
}

const TStep_& StepOf(std::int32_t step)
{
    for (const TStep_& s : kSteps)
        if (s.step == step)
            return s;
    throw TError_(kInvalidFrequency);
}

void CheckRange(std::int64_t f)
{
    if (f < kLowestFrequency || f > kHighestFrequency)
        throw TError_(kRange);
}

}  // namespace

std::size_t CodeOffset(int frequency)
{
    // Any value other than 2, not only 1, gives offset 0.
    return frequency == 2 ? 3 : 0;
}

// Example: 150 012 500 is a multiple of 12 500 and 6 250 but not of 5 000, giving sb12500 | sb6250
// = 3.
unsigned FrequencyStepSet(std::int64_t f)
{
    unsigned set = 0;
    for (const TStep_& s : kSteps)
        if (f % s.step == 0)
            set |= s.bit;
    if (set == 0)
        throw TError_(kInvalidFrequency);
    return set;
}

unsigned StepBit(std::int32_t step)
{
    return StepOf(step).bit;
}

std::int32_t CommonStep(unsigned first, unsigned second)
{
    for (const TStep_& s : kSteps)
        if (first & second & s.bit)
            return s.step;
    throw TError_("Несовместимые значения частоты 1 и частоты 2!!!");
}

std::int32_t StepOfText(const QString& text)
{
    const auto code = radio::HexNumber(text, 6, 2);
    const auto word = radio::HexNumber(text, 8, 4);
    if (text.size() != 12 || !code || !word)
        throw TError_(kTwelveDigits);
    // The text keeps the image's byte order, so the high byte of the parsed word is the image's
    // low step byte.
    const TStep_* s = StepOfWord(static_cast<std::uint8_t>(*code), static_cast<std::uint8_t>(*word >> 8),
                                 static_cast<std::uint8_t>(*word & 0xFF));
    if (!s)
        throw TError_("Неверный HEX-код!!!");
    return s->step;
}

std::int32_t ReadStep(std::span<const std::uint8_t> image)
{
    const TStep_* s = StepOfWord(image[kStepCodeOffset], image[kStepOffset], image[kStepOffset + 1]);
    if (!s)
        throw TError_("Не удалось считать шаг частоты!!!");
    return s->step;
}

void WriteStep(std::span<std::uint8_t> image, std::int32_t step)
{
    const TStep_& s = StepOf(step);
    image[kStepCodeOffset] = s.code;
    image[kStepOffset] = static_cast<std::uint8_t>(s.step & 0xFF);
    image[kStepOffset + 1] = static_cast<std::uint8_t>(s.step >> 8);
}

std::int32_t DecodeFrequency(const std::uint8_t* code, std::int32_t step)
{
    if (code[0] == 0)
        throw TError_(kBadCode);
    const std::int64_t unit = 8 * std::int64_t{step};
    // unit = 8 x step and t / 32 = A x step / 4; t must divide by 32 and A must stay below 32.
    // With step 6 250, unit is 50 000, and 50 000 x A divides by 32 only for even A.
    const std::int64_t t = (code[0] - 1) * unit;
    if (t % 32 != 0 || t / 32 >= unit)
        throw TError_(kBadCode);
    const std::int64_t f = (std::int64_t{code[1]} + 256 * std::int64_t{code[2]} - 0x2000) * unit + t / 32;
    CheckRange(f);
    return static_cast<std::int32_t>(f);
}

void EncodeFrequency(std::uint8_t* code, std::int64_t f, std::int32_t step)
{
    CheckRange(f);
    const std::int64_t unit = 8 * std::int64_t{step};
    // Example, step 12 500, f = 150 012 500: unit 100 000, n = 1 500, remainder 12 500, A = 4,
    // giving bytes 0x05, 0xDC, 0x25.
    const std::int64_t n = f / unit;
    const std::int64_t remainder = f % unit;
    // The frequency is off the step unless 4 x remainder is a multiple of the step.
    if (32 * remainder % unit != 0)
        throw TError_(kInvalidFrequency);
    code[0] = static_cast<std::uint8_t>(32 * remainder / unit + 1);
    // n without 0x2000 gives the right low byte, since the low byte of 0x2000 is zero.
    code[1] = static_cast<std::uint8_t>(n & 0xFF);
    code[2] = static_cast<std::uint8_t>((n + 0x2000) >> 8);
}

QString TextForm(std::span<const std::uint8_t> image, int frequency)
{
    const std::size_t at = CodeOffset(frequency);
    const std::uint8_t bytes[] = {image[at],
                                  image[at + 1],
                                  image[at + 2],
                                  image[kStepCodeOffset],
                                  image[kStepOffset],
                                  image[kStepOffset + 1]};
    return radio::HexText(bytes);
}

std::int32_t CorrectFrequency(std::int32_t f)
{
    const std::int64_t v = std::clamp<std::int64_t>(f, kLowestFrequency, kHighestFrequency);
    // Takes the nearer of the nearest 6 250 and 5 000 multiples, and a tie goes to 5 000. For 150
    // 003 000 these are 3 000 and 2 000 away, so the result is 150 005 000. Both bounds are
    // multiples of each step, so the result stays in range.
    const std::int64_t c = radio::RoundToMultiple(v, 6'250, 3'125);
    const std::int64_t d = radio::RoundToMultiple(v, 5'000, 2'500);
    return static_cast<std::int32_t>((c > v ? c - v : v - c) < (d > v ? d - v : v - d) ? c : d);
}

}  // namespace pindrelv

using namespace pindrelv;

std::int32_t TPindrelVFrequenciesHEXCode_::GetFrequency(int frequency) const
{
    // The shared step is read first, so an unreadable step word makes both frequencies unreadable.
    const std::int32_t step = ReadStep(Image());
    return DecodeFrequency(Image().data() + CodeOffset(frequency), step);
}

QString TPindrelVFrequenciesHEXCode_::GetStringRepresentation(int frequency) const
{
    return TextForm(Image(), frequency);
}

void TPindrelVFrequenciesHEXCode_::SetFrequencies(std::int32_t first, std::int32_t second)
{
    SetFrequencies(TEntry_{true, first, {}}, TEntry_{true, second, {}});
}

void TPindrelVFrequenciesHEXCode_::SetFrequencies(std::int32_t first, const QString& second)
{
    SetFrequencies(TEntry_{true, first, {}}, TEntry_{false, 0, second});
}

void TPindrelVFrequenciesHEXCode_::SetFrequencies(const QString& first, std::int32_t second)
{
    SetFrequencies(TEntry_{false, 0, first}, TEntry_{true, second, {}});
}

void TPindrelVFrequenciesHEXCode_::SetFrequencies(const QString& first, const QString& second)
{
    SetFrequencies(TEntry_{false, 0, first}, TEntry_{false, 0, second});
}

void TPindrelVFrequenciesHEXCode_::SetFrequencies(const TEntry_& first, const TEntry_& second)
{
    const auto stepSet = [](const TEntry_& e) {
        // A number allows every step it fits; a text allows only the step written in its own step
        // fields.
        return e.numeric ? FrequencyStepSet(e.value) : StepBit(StepOfText(e.text));
    };
    // The common step is found before the first write, so incompatible entries leave the image
    // untouched.
    const std::int32_t step = CommonStep(stepSet(first), stepSet(second));
    const auto image = Image();
    WriteStep(image, step);
    int frequency = 1;
    for (const TEntry_* e : {&first, &second}) {
        std::uint8_t* code = image.data() + CodeOffset(frequency);
        if (e->numeric) {
            EncodeFrequency(code, e->value, step);
        } else {
            std::uint8_t bytes[6];
            if (!radio::HexBytes(e->text, bytes))
                throw TError_(kTwelveDigits);
            std::copy(bytes, bytes + 3, code);
            // StepOfText already checked these bytes, and the text's single-step set forces the
            // common step to equal its step, so they rewrite what WriteStep just stored.
            image[kStepCodeOffset] = bytes[3];
            image[kStepOffset] = bytes[4];
            image[kStepOffset + 1] = bytes[5];
            // Any decode failure of the copied code, whether a bad A or out of range, becomes one
            // message, and the copied bytes stay written.
            try {
                DecodeFrequency(code, step);
            } catch (const TError_&) {
                throw TError_("Некорректное значение HEX-кода!!!");
            }
        }
        ++frequency;
    }
}

std::array<bool, 2> TPindrelVFrequenciesHEXCode_::HEXEntriesOfImage() const
{
    std::optional<std::int32_t> frequencies[2];
    for (int i = 0; i < 2; ++i) {
        try {
            frequencies[i] = GetFrequency(i + 1);
        } catch (const TError_&) {
        }
    }
    if (!frequencies[0] || !frequencies[1]) {
        // A frequency that was read but is changed by CorrectFrequency cannot be entered as a
        // number.
        const auto off = [](const std::optional<std::int32_t>& f) { return f && CorrectFrequency(*f) != *f; };
        return {off(frequencies[0]), off(frequencies[1])};
    }
    const auto image = Image();
    // Example: step 6 250 stored with 150 012 500 and 150 025 000. Both numbers also fit 12 500,
    // so numeric entry would write step 12 500 and differ, while a text for frequency 1 keeps 6
    // 250.
    for (const std::array<bool, 2> hex : {std::array{false, false}, std::array{true, false}, std::array{false, true}}) {
        std::array<std::uint8_t, ImageBytes> bytes;
        std::copy(image.begin(), image.end(), bytes.begin());
        // Each try runs on a copy, so a failed or partial write never touches the real image.
        TPindrelVFrequenciesHEXCode_ scratch(bytes.data());
        const auto entry = [&](int i) {
            return hex[i] ? TEntry_{false, 0, GetStringRepresentation(i + 1)} : TEntry_{true, *frequencies[i], {}};
        };
        try {
            scratch.SetFrequencies(entry(0), entry(1));
        } catch (const TError_&) {
            continue;
        }
        if (std::equal(bytes.begin(), bytes.end(), image.begin()))
            return hex;
    }
    return {true, true};
}
