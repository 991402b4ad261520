#pragma once
// The PLL words of the NeoTransmitter (128-byte image): byte 0 the band, bytes 1..3 and 4..6 the
// words of frequency 1 and 2, bytes 7..8 the reference word. With step R (5 000 or 6 250 Hz) a
// frequency is f = R x (32 x N + A), N in 3..8191, A in 0..31; the reference divider is
// D = 12 800 000 / R.
#include <array>
#include <cstdint>
#include <string_view>

#include <QString>
#include <QStringList>

namespace neo {

struct TBand_ {
    const char* comboText;
    std::u16string_view tag;  // the value of "Transmitter"
    std::int32_t lowest;              // Hz, both ends included
    std::int32_t highest;
};
inline constexpr std::array<TBand_, 5> kBands{{
    {"VHF low", u"Pindrel-V low", 135'000'000, 156'000'000},
    {"VHF high", u"Pindrel-V high", 154'000'000, 174'000'000},
    {"UHF low", u"Pindrel-U low", 400'000'000, 435'000'000},
    {"UHF mid", u"Pindrel-U mid", 435'000'000, 470'000'000},
    {"UHF high", u"Pindrel-U high", 470'000'000, 500'000'000},
}};
inline constexpr std::array<std::u16string_view, 5> kBandTags{kBands[0].tag, kBands[1].tag, kBands[2].tag,
                                                              kBands[3].tag, kBands[4].tag};

// The band 1..5 whose tag is `value`; 0 for none.
int BandOfTag(std::u16string_view value);
// True when band (1..5) includes f.
bool BandIncludes(int band, std::int32_t f);

// The model's texts (strings 5 to 15 of the module).
namespace text {
inline constexpr char kStepNotFound[] = "Не удалось извлечь шаг частоты!";
inline constexpr char kUnknownDevice[] = "Неизвестный тип устройства!";
inline constexpr char kUnexpectedStep[] = "Неожиданное значение шага частоты!";
inline constexpr char kUnexpectedN[] = "Неожиданное значение величины N!";
inline constexpr char kUnexpectedA[] = "Неожиданное значение величины A!";
inline constexpr char kUnexpectedRef[] = "Неожиданное значение величины REF!";
inline constexpr char kStepAndN[] = "Нарушено соотношение между шагом частоты и величиной N!";
inline constexpr char kFirstNotFound[] = "Не удалось извлечь первую частоту!";
inline constexpr char kSecondNotFound[] = "Не удалось извлечь вторую частоту!";
inline constexpr char kInvalidFrequency[] =
    "Частота должна быть из из диапазона 135000-174000 кГц или 400000-500000 кГц и иметь шаг 5 или 6б25кГц!";
inline constexpr char kOutsideBand[] =
    "Частота %1 Гц не входит в указанный диапазон.\nПрибор может не качественно работать на этой частоте.";
}  // namespace text

// In 135 000 000 .. 174 000 000 or 400 000 000 .. 500 000 000, and a multiple of 5 000 or 6 250.
bool IsValidFrequency(std::int64_t f);

// Writes the three word bytes of f with step R; nullptr, or the message of the refused value
// (nothing written then).
const char* EncodeWord(std::uint8_t* word, std::int64_t f, std::int32_t step);
// Writes the two reference bytes of step R; nullptr or the message.
const char* EncodeReference(std::uint8_t* word, std::int32_t step);

// The pair read from the eight bytes 1..8 of the image. A failed field gives 0 and its messages.
struct TDecodedWords_ {
    std::int32_t step = 0;
    std::int32_t first = 0;
    std::int32_t second = 0;
    QStringList referenceErrors;  // reported always
    QStringList frequencyErrors;  // reported on request
    bool reliable() const { return referenceErrors.isEmpty() && frequencyErrors.isEmpty(); }
};
TDecodedWords_ DecodeWords(const std::uint8_t* bytes);

// The nearest valid frequency: clamped to the two ranges (a value between them to the nearer
// end, 174 000 000 on a tie), then the nearer of the nearest multiples of 5 000 and of 6 250
// (6 250 unless 5 000 is strictly nearer).
std::int32_t CorrectFrequency(std::int32_t f);

}  // namespace neo
