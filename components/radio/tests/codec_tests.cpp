// The frequency codes of the V, U and Neo transmitters, worked both ways on image bytes.
#include <gtest/gtest.h>

#include <array>
#include <variant>
#include <vector>

#include "components/radio/neowords.h"
#include "components/radio/pindrelucode.h"
#include "components/radio/pindrelvcode.h"
#include "components/radio/radiomodels.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using TError_ = IHEXCode_::THEXCodeConversionError_;

// A frequency in Hz.
constexpr std::int32_t F(std::int32_t hz)
{
    return hz;
}

// The message of the conversion error `f` throws; empty when it throws none.
template <class F>
std::string ErrorOf(F&& f)
{
    // Only the conversion error is caught, and its text comes from its conversion to const char*,
    // so an empty result means f returned normally.
    try {
        f();
    } catch (const TError_& e) {
        return static_cast<const char*>(e);
    }
    return {};
}

// --- V ---

constexpr char kVIncompatible[] = "Несовместимые значения частоты 1 и частоты 2!!!";
constexpr char kVInvalid[] = "Недопустимое значение частоты!!!";
constexpr char kVRange[] = "Частота должна быть из диапазона 135000-176000 кГц!!!";
constexpr char kVTwelve[] = "HEX-код частоты должен состоять из двенадцати шестнадцатиричных цифр!!!";
constexpr char kVBadCode[] = "Некорректный HEX-код частоты!!!";

// Bytes 0..5, 7 and 12..13 of a V image.
Bytes VFrequencyBytes(const std::array<std::uint8_t, 128>& image)
{
    return {image[0], image[1], image[2], image[3], image[4], image[5], image[7], image[12], image[13]};
}

TEST(PindrelVCode, SetFrequenciesWritesTheCommonStepAndBothCodes)
{
    using Entry = std::variant<std::int32_t, QString>;
    struct Case {
        const char* what;
        Entry first, second;
        Bytes expected;  // bytes 0..5, 7, 12..13; empty when refused
        const char* error;
    };
    // Texts are 12 digits: the three code bytes, the step code byte, then the two step bytes, as
    // "01462510D430" against the expected bytes shows. 135 000 000 Hz is 01 46 25 on the 12 500 Hz
    // step, 01 8C 2A on 6 250 and 01 2F 2D on 5 000, so the chosen common step changes the first
    // code.
    const Case cases[] = {
        {"band ends", F(135'000'000), F(176'000'000), {0x01, 0x46, 0x25, 0x01, 0xE0, 0x26, 16, 0xD4, 0x30}, ""},
        {"6 250 Hz step", F(135'006'250), F(135'012'500), {0x05, 0x8C, 0x2A, 0x09, 0x8C, 0x2A, 32, 0x6A, 0x18}, ""},
        {"5 000 Hz step", F(135'005'000), F(135'000'000), {0x05, 0x2F, 0x2D, 0x01, 0x2F, 0x2D, 40, 0x88, 0x13}, ""},
        {"texts of the default", QString("01462510D430"), QString("01e02610d430"),
         {0x01, 0x46, 0x25, 0x01, 0xE0, 0x26, 16, 0xD4, 0x30}, ""},
        {"number with a 6 250 Hz text", F(135'000'000), QString("058C2A206A18"),
         {0x01, 0x8C, 0x2A, 0x05, 0x8C, 0x2A, 32, 0x6A, 0x18}, ""},
        {"no common step", F(135'005'000), F(135'006'250), {}, kVIncompatible},
        {"texts of different steps", QString("01462510D430"), QString("058C2A206A18"), {}, kVIncompatible},
        {"12 500 Hz text with a number off that step", QString("01462510D430"), F(135'006'250), {}, kVIncompatible},
        {"off every step", F(135'001'000), F(135'000'000), {}, kVInvalid},
        {"below the band", F(134'987'500), F(135'000'000), {}, kVRange},
        {"11 digits", QString("01462510D43"), F(135'000'000), {}, kVTwelve},
        {"14 digits", QString("01462510D43000"), F(135'000'000), {}, kVTwelve},
        {"step digits not hex", QString("01462510D4X0"), F(135'000'000), {}, kVTwelve},
        // Only the whole step word names a step: 20 6A 00 is none.
        {"step code 32 with step bytes 6A 00", QString("014625206A00"), F(135'000'000), {}, "Неверный HEX-код!!!"},
        {"step code 40 with step bytes 88 00", QString("014625408800"), F(135'000'000), {}, "Неверный HEX-код!!!"},
        {"step code 16 with 6A 18", QString("014625106A18"), F(135'000'000), {}, "Неверный HEX-код!!!"},
        {"code digits not hex", QString("0146Z510D430"), F(135'000'000), {}, kVTwelve},
        {"code that does not decode", QString("00462510D430"), F(135'000'000), {}, "Некорректное значение HEX-кода!!!"},
    };
    for (const Case& c : cases) {
        auto image = radio::kPindrelVDefaultImage;
        // Bytes 0..2 are spoiled first, so a case passes only if it really writes the first code
        // instead of leaving the default's bytes.
        image[0] = image[1] = image[2] = 0x77;
        TPindrelVFrequenciesHEXCode_ code(image.data());
        const std::string error = ErrorOf([&] {
            // std::visit calls SetFrequencies with whichever kinds the two variants hold, so
            // number and text pairings in both positions all compile and run.
            std::visit([&](const auto& a, const auto& b) { code.SetFrequencies(a, b); }, c.first, c.second);
        });
        EXPECT_EQ(error, c.error) << c.what;
        if (!c.expected.empty()) {
            EXPECT_EQ(VFrequencyBytes(image), c.expected) << c.what;
        }
    }
}

TEST(PindrelVCode, ARefusedSecondFrequencyLeavesTheStepAndTheFirstWritten)
{
    std::array<std::uint8_t, 128> image{};
    TPindrelVFrequenciesHEXCode_ code(image.data());
    EXPECT_EQ(ErrorOf([&] { code.SetFrequencies(F(135'000'000), F(180'000'000)); }), kVRange);
    // A zero image shows what is written before the refusal: the step code, the step bytes and the
    // first code are in place, while the second code's bytes are still zero.
    EXPECT_EQ(VFrequencyBytes(image), (Bytes{0x01, 0x46, 0x25, 0, 0, 0, 16, 0xD4, 0x30}));
}

TEST(PindrelVCode, ReadsBothFrequenciesOrSaysWhy)
{
    struct Case {
        const char* what;
        Bytes bytes;  // bytes 0..5, 7, 12..13
        std::int32_t first, second;
        const char* firstError;
        const char* secondError;
    };
    // Example: in "odd A with 6 250 Hz" only the first code fails. The second, 05 8C 2A, reads as
    // 135 006 250 Hz, the value SetFrequencies writes as those bytes.
    const Case cases[] = {
        {"default", {0x01, 0x46, 0x25, 0x01, 0xE0, 0x26, 16, 0xD4, 0x30}, 135'000'000, 176'000'000, "", ""},
        {"6 250 Hz", {0x05, 0x8C, 0x2A, 0x09, 0x8C, 0x2A, 32, 0x6A, 0x18}, 135'006'250, 135'012'500, "", ""},
        {"step code 16 with 6 250 Hz bytes", {0x01, 0x46, 0x25, 0x01, 0xE0, 0x26, 16, 0x6A, 0x18}, 0, 0,
         "Не удалось считать шаг частоты!!!", "Не удалось считать шаг частоты!!!"},
        {"byte 0 zero; A of 32", {0x00, 0x46, 0x25, 0x21, 0xE0, 0x26, 16, 0xD4, 0x30}, 0, 0, kVBadCode, kVBadCode},
        {"odd A with 6 250 Hz", {0x02, 0x8C, 0x2A, 0x05, 0x8C, 0x2A, 32, 0x6A, 0x18}, 0, 135'006'250, kVBadCode, ""},
        // 134 987 500 Hz from a foreign image; and bytes that would wrap into the band in 32 bits.
        {"below the band; wrapped in 32 bits", {0x1D, 0x45, 0x25, 0x01, 0x0C, 0xCD, 16, 0xD4, 0x30}, 0, 0, kVRange,
         kVRange},
    };
    for (const Case& c : cases) {
        auto image = radio::kPindrelVDefaultImage;
        // The nine case bytes go to image bytes 0..5, 7, 12 and 13; the rest stays the default.
        std::copy(c.bytes.begin(), c.bytes.begin() + 6, image.begin());
        image[7] = c.bytes[6];
        image[12] = c.bytes[7];
        image[13] = c.bytes[8];
        const TPindrelVFrequenciesHEXCode_ code(image.data());
        for (int i : {1, 2}) {
            std::int32_t f = 0;
            // f stays 0 when GetFrequency throws, because the assignment inside the lambda never
            // runs; that is why the failing cases expect 0.
            EXPECT_EQ(ErrorOf([&] { f = code.GetFrequency(i); }), i == 1 ? c.firstError : c.secondError)
                << c.what << ", frequency " << i;
            EXPECT_EQ(f, i == 1 ? c.first : c.second) << c.what << ", frequency " << i;
        }
    }
    // Wraps the default image itself to read its two texts.
    const TPindrelVFrequenciesHEXCode_ code(const_cast<std::uint8_t*>(radio::kPindrelVDefaultImage.data()));
    EXPECT_EQ(code.GetStringRepresentation(1), "01462510D430");
    EXPECT_EQ(code.GetStringRepresentation(2), "01E02610D430");
}

TEST(PindrelVCode, StepSetsAndTheirCommonStep)
{
    using namespace pindrelv;
    // 135 000 000 Hz is a whole number of 12 500, 6 250 and 5 000 Hz steps (10 800, 21 600 and 27
    // 000). 135 012 500 is 10 801 and 21 602 steps but 27 002.5, so it loses the 5 000 bit.
    EXPECT_EQ(FrequencyStepSet(135'000'000), sb12500 | sb6250 | sb5000);
    EXPECT_EQ(FrequencyStepSet(135'012'500), sb12500 | sb6250);
    EXPECT_EQ(FrequencyStepSet(135'006'250), sb6250);
    EXPECT_EQ(FrequencyStepSet(135'005'000), sb5000);
    EXPECT_EQ(ErrorOf([] { FrequencyStepSet(135'001'000); }), kVInvalid);
    // The common step is the largest step both sets hold, taking 12 500 before 6 250 before 5 000;
    // no shared bit gives the incompatibility message.
    EXPECT_EQ(CommonStep(sb12500 | sb6250 | sb5000, sb12500 | sb6250), 12'500);
    EXPECT_EQ(CommonStep(sb12500 | sb6250, sb6250), 6'250);
    EXPECT_EQ(CommonStep(sb6250 | sb5000, sb12500 | sb5000), 5'000);
    EXPECT_EQ(ErrorOf([] { CommonStep(sb12500 | sb6250, sb5000); }), kVIncompatible);
}

// The entries an opened image is shown in: numbers where they write its bytes again, HEX digits
// for a code off the numeric entry's steps or on a step the numbers would not choose.
TEST(PindrelVCode, HEXEntriesKeepTheImagesCodes)
{
    struct Case {
        const char* what;
        Bytes bytes;  // 0..5, 7, 12..13
        std::array<bool, 2> hex;
    };
    // A frequency that cannot be read, and an image whose step cannot be read, both get numeric
    // entry.
    const Case cases[] = {
        {"default", {0x01, 0x46, 0x25, 0x01, 0xE0, 0x26, 16, 0xD4, 0x30}, {false, false}},
        {"135 053 125 Hz", {0x12, 0x46, 0x25, 0x01, 0xE0, 0x26, 16, 0xD4, 0x30}, {true, false}},
        {"175 953 125 Hz second", {0x01, 0x46, 0x25, 0x12, 0xDF, 0x26, 16, 0xD4, 0x30}, {false, true}},
        {"both off the steps", {0x12, 0x46, 0x25, 0x12, 0xDF, 0x26, 16, 0xD4, 0x30}, {true, true}},
        {"12.5 kHz pair on the 5 kHz step", {0x01, 0x2F, 0x2D, 0x01, 0x30, 0x31, 40, 0x88, 0x13}, {true, false}},
        {"6.25 kHz pair", {0x05, 0x8C, 0x2A, 0x09, 0x8C, 0x2A, 32, 0x6A, 0x18}, {false, false}},
        // 135 006 250 Hz is on the 6.25 kHz step only: the 12.5 kHz step of the image needs a text.
        {"6.25 kHz frequency on the 12.5 kHz step", {0x03, 0x46, 0x25, 0x01, 0xE0, 0x26, 16, 0xD4, 0x30}, {true, false}},
        {"first unreadable, second off the steps", {0x00, 0x46, 0x25, 0x12, 0xDF, 0x26, 16, 0xD4, 0x30}, {false, true}},
        {"first unreadable, second on the steps", {0x00, 0x46, 0x25, 0x01, 0xE0, 0x26, 16, 0xD4, 0x30}, {false, false}},
        {"no step", {0x12, 0x46, 0x25, 0x01, 0xE0, 0x26, 16, 0x6A, 0x18}, {false, false}},
    };
    for (const Case& c : cases) {
        auto image = radio::kPindrelVDefaultImage;
        const std::size_t at[] = {0, 1, 2, 3, 4, 5, 7, 12, 13};
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            image[at[i]] = c.bytes[i];
        // HEXEntriesOfImage is only a query: the image must be unchanged afterwards.
        const auto before = image;
        EXPECT_EQ(TPindrelVFrequenciesHEXCode_(image.data()).HEXEntriesOfImage(), c.hex) << c.what;
        EXPECT_EQ(image, before) << c.what;
    }
}

TEST(PindrelVCode, CorrectionClampsThenTakesTheNearerGrid)
{
    // The band is 135 000 000 to 176 000 000 Hz, so -5 and 134 987 500 clamp up and 180 000 000
    // clamps down. Then the nearer of the 6 250 and 5 000 Hz grids wins. 135 006 000 is 250 from
    // 135 006 250 but 1 000 from 135 005 000. 135 003 125 is 3 125 from either 6 250 point but 1
    // 875 from 135 005 000.
    const struct {
        std::int32_t in, out;
    } cases[] = {
        {134'987'500, 135'000'000}, {-5, 135'000'000},          {180'000'000, 176'000'000},
        {135'006'000, 135'006'250}, {135'003'125, 135'005'000}, {135'002'500, 135'005'000},  // a tie goes to 5 000
        {135'004'000, 135'005'000}, {175'999'999, 176'000'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pindrelv::CorrectFrequency(c.in), c.out) << c.in;
}

// --- U ---

constexpr char kURange[] = "Частота должна быть из диапазона 400000-500000 кГц!!!";
constexpr char kUFourteen[] = "HEX-код должен состоять из четырнадцати шестнадцатиричных цифр!!!";

TEST(PindrelUCode, EncodesBothPartsAndTheText)
{
    // The text is the divider bytes from last to first, then the plain bytes in order: divider 01
    // A0 2F and plain 01 90 00 00 give "2FA001" followed by "01900000".
    const struct {
        std::int32_t f;
        Bytes divider, plain;
        const char* text;
        const char* error;
    } cases[] = {
        {400'000'000, {0x01, 0xA0, 0x2F}, {0x01, 0x90, 0x00, 0x00}, "2FA00101900000", ""},
        {433'925'000, {0x09, 0xF3, 0x30}, {0x01, 0xB1, 0x24, 0x22}, "30F30901B12422", ""},
        {500'000'000, {0x01, 0x88, 0x33}, {0x01, 0xF4, 0x00, 0x00}, "338801" "01F40000", ""},
        {433'920'000, {}, {}, "", "Значение частоты должно быть кратно 12.5 кГц!!!"},
        {399'987'500, {}, {}, "", kURange},
        {500'012'500, {}, {}, "", kURange},
    };
    // 433 920 000 leaves 7 500 over a multiple of 12 500 (34 713 x 12 500 = 433 912 500), so it is
    // refused; 433 925 000 is exactly 34 714 steps.
    for (const auto& c : cases) {
        std::uint8_t divider[3] = {0xEE, 0xEE, 0xEE};
        std::uint8_t plain[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(ErrorOf([&] { pindrelu::EncodeFrequency(divider, plain, c.f); }), c.error) << c.f;
        // For refused frequencies only the divider is checked as untouched; the plain bytes are
        // not compared.
        if (c.divider.empty()) {
            EXPECT_EQ(Bytes(divider, divider + 3), Bytes(3, 0xEE)) << c.f;
            continue;
        }
        EXPECT_EQ(Bytes(divider, divider + 3), c.divider) << c.f;
        EXPECT_EQ(Bytes(plain, plain + 4), c.plain) << c.f;
        EXPECT_EQ(pindrelu::TextForm(divider, plain), c.text) << c.f;
        // Decoding the divider alone must give back the encoded frequency.
        EXPECT_EQ(pindrelu::DecodeFrequency(divider), c.f);
    }
}

TEST(PindrelUCode, DecodesTheDividerPartIn64Bits)
{
    // The divider is decoded in 64 bits. Bytes 17 65 D7 mean 4 694 968 750 Hz, which in 32 bits
    // would wrap by 4 294 967 296 to 400 001 454, inside the band.
    const struct {
        Bytes divider;
        const char* error;
    } cases[] = {
        {{0x01, 0x00, 0x00}, kURange},  // N far below the band
        {{0x00, 0xA0, 0x2F}, "Некорректный HEX-код частоты!!!"},
        {{0x21, 0xA0, 0x2F}, "Некорректный HEX-код частоты!!!"},
        {{0x20, 0xFF, 0xFF}, kURange},
        {{0x17, 0x65, 0xD7}, kURange},  // 4 694 968 750 Hz: 400 001 454 when wrapped in 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { pindrelu::DecodeFrequency(c.divider.data()); }), c.error);
}

TEST(PindrelUCode, StoresATextWhosePartsAgree)
{
    // StoreText writes the divider before it checks the rest, so a range error or plain digits
    // that disagree still leave the new divider. Length and digit errors leave both parts
    // untouched, and lower-case digits are accepted.
    const struct {
        const char* text;
        Bytes divider, plain;  // after the call
        const char* error;
    } cases[] = {
        {"30F30901B12422", {0x09, 0xF3, 0x30}, {0x01, 0xB1, 0x24, 0x22}, ""},
        {"30f30901b12422", {0x09, 0xF3, 0x30}, {0x01, 0xB1, 0x24, 0x22}, ""},
        // The divider part is already replaced when the plain digits disagree.
        {"30F30901B12423", {0x09, 0xF3, 0x30}, {0x01, 0x90, 0x00, 0x00}, "Некорректный HEX-код!!!"},
        {"00000101900000", {0x01, 0x00, 0x00}, {0x01, 0x90, 0x00, 0x00}, kURange},
        {"2FA0010190000", {0x01, 0xA0, 0x2F}, {0x01, 0x90, 0x00, 0x00}, kUFourteen},
        {"2FA001019000000", {0x01, 0xA0, 0x2F}, {0x01, 0x90, 0x00, 0x00}, kUFourteen},
        {"2FA0010190000G", {0x01, 0xA0, 0x2F}, {0x01, 0x90, 0x00, 0x00}, kUFourteen},
        {"+FA00101900000", {0x01, 0xA0, 0x2F}, {0x01, 0x90, 0x00, 0x00}, kUFourteen},
    };
    for (const auto& c : cases) {
        std::uint8_t divider[3] = {0x01, 0xA0, 0x2F};
        std::uint8_t plain[4] = {0x01, 0x90, 0x00, 0x00};
        EXPECT_EQ(ErrorOf([&] { pindrelu::StoreText(divider, plain, c.text); }), c.error) << c.text;
        EXPECT_EQ(Bytes(divider, divider + 3), c.divider) << c.text;
        EXPECT_EQ(Bytes(plain, plain + 4), c.plain) << c.text;
    }
}

TEST(PindrelUCode, CorrectionClampsAndSnapsTo12500)
{
    // Values are clamped to 400 000 000..500 000 000 Hz, then rounded to 12 500, with a remainder
    // of 6 250 or more going up. 433 918 750 leaves exactly 6 250 and goes up; 433 918 749 leaves
    // 6 249 and goes down to 433 912 500.
    const struct {
        std::int32_t in, out;
    } cases[] = {
        {433'920'000, 433'925'000}, {433'918'750, 433'925'000}, {433'918'749, 433'912'500},
        {399'000'000, 400'000'000}, {501'000'000, 500'000'000}, {0, 400'000'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pindrelu::CorrectFrequency(c.in), c.out) << c.in;
}

// --- Neo ---

TEST(NeoWords, EncodeAndDecodeWorkedExamples)
{
    // Bytes 0..2 and 3..5 are the two frequency words and 6..7 the reference word, which is 00 20
    // for a 6 250 Hz step and 00 28 for 5 000. 433 920 000 and 433 925 000 are 86 784 and 86 785
    // steps of 5 000, one apart, and their words differ only in the first byte.
    const struct {
        std::int32_t first, second, step;
        Bytes words;
    } cases[] = {
        {170'000'000, 150'000'000, 6'250, {0x01, 0xA9, 0x11, 0x01, 0x77, 0x11, 0x00, 0x20}},
        // N = 2 712 for both, A = 0 and 1.
        {433'920'000, 433'925'000, 5'000, {0x01, 0x4C, 0x15, 0x05, 0x4C, 0x15, 0x00, 0x28}},
        {135'000'000, 500'000'000, 5'000, {0xE1, 0xA5, 0x11, 0x81, 0x1A, 0x16, 0x00, 0x28}},
    };
    for (const auto& c : cases) {
        std::uint8_t words[8] = {};
        // EncodeWord and EncodeReference return nullptr on success and a message text otherwise.
        EXPECT_EQ(neo::EncodeWord(words, c.first, c.step), nullptr);
        EXPECT_EQ(neo::EncodeWord(words + 3, c.second, c.step), nullptr);
        EXPECT_EQ(neo::EncodeReference(words + 6, c.step), nullptr);
        EXPECT_EQ(Bytes(words, words + 8), c.words) << c.first;
        // Decoding the encoded bytes must give back the same step and frequencies and report the
        // pair reliable.
        const auto pair = neo::DecodeWords(c.words.data());
        EXPECT_TRUE(pair.reliable()) << c.first;
        EXPECT_EQ(pair.step, c.step);
        EXPECT_EQ(pair.first, c.first);
        EXPECT_EQ(pair.second, c.second);
    }
    std::uint8_t word[3] = {};
    EXPECT_STREQ(neo::EncodeWord(word, 80'000, 6'250), neo::text::kUnexpectedN);
    EXPECT_STREQ(neo::EncodeReference(word, 3'000), neo::text::kUnexpectedRef);
}

TEST(NeoWords, DecodingFaultsCheckTheReferenceFirst)
{
    using namespace neo::text;
    // Reference errors come first, then frequency errors, and within those the second frequency's
    // messages come before the first's. Any error makes the pair unreliable, even when both
    // frequencies decode, as in the 10 000 Hz case.
    const struct {
        const char* what;
        Bytes words;
        std::int32_t step, first, second;
        QStringList referenceErrors, frequencyErrors;
    } cases[] = {
        {"reference 00 00", {0x01, 0xA9, 0x11, 0x01, 0x77, 0x11, 0x00, 0x00}, 0, 0, 0,
         {kUnexpectedRef, kStepNotFound}, {kSecondNotFound, kFirstNotFound}},
        {"D = 3 divides nothing", {0x01, 0xA9, 0x11, 0x01, 0x77, 0x11, 0x0C, 0x00}, 4'266'666, 0, 0,
         {kUnexpectedRef, kUnexpectedStep}, {kInvalidFrequency, kSecondNotFound, kInvalidFrequency, kFirstNotFound}},
        // An unexpected step is reported and still decodes the words: N = 850 and 750.
        {"D = 2 000: a step of 6 400 Hz", {0x01, 0xA9, 0x11, 0x01, 0x77, 0x11, 0x40, 0x1F}, 6'400, 0, 153'600'000,
         {kUnexpectedStep}, {kInvalidFrequency, kFirstNotFound}},
        {"D = 1 280: a step of 10 000 Hz", {0x61, 0xEA, 0x10, 0x01, 0xFA, 0x10, 0x00, 0x14}, 10'000, 150'000'000,
         160'000'000, {kUnexpectedStep}, {}},
        {"N of 0 in frequency 2", {0x01, 0xA9, 0x11, 0x01, 0x00, 0x10, 0x00, 0x20}, 6'250, 170'000'000, 0, {},
         {kUnexpectedN, kSecondNotFound}},
        {"180 MHz in frequency 1", {0x01, 0xC2, 0x11, 0x01, 0x77, 0x11, 0x00, 0x20}, 6'250, 0, 150'000'000, {},
         {kInvalidFrequency, kFirstNotFound}},
    };
    for (const auto& c : cases) {
        const auto pair = neo::DecodeWords(c.words.data());
        // The D = 2 000 words are those of 170 and 150 MHz at 6 250 Hz. At 6 400 Hz they scale by
        // 6 400 / 6 250 to 174 080 000, above 174 000 000 and so invalid, and to 153 600 000.
        EXPECT_EQ(pair.step, c.step) << c.what;
        EXPECT_EQ(pair.first, c.first) << c.what;
        EXPECT_EQ(pair.second, c.second) << c.what;
        EXPECT_EQ(pair.referenceErrors, c.referenceErrors) << c.what;
        EXPECT_EQ(pair.frequencyErrors, c.frequencyErrors) << c.what;
        EXPECT_FALSE(pair.reliable()) << c.what;
    }
}

TEST(NeoWords, CorrectionAndValidity)
{
    // Valid frequencies lie in 135 000 000..174 000 000 or 400 000 000..500 000 000 Hz on a 6 250
    // or 5 000 Hz grid, and values outside go to the nearer range end. 287 000 000 is 113 000 000
    // from both 174 000 000 and 400 000 000 and goes to the lower range; one hertz more goes up.
    const struct {
        std::int32_t in, out;
    } cases[] = {
        {433'925'000, 433'925'000}, {175'000'000, 174'000'000}, {300'000'000, 400'000'000},
        {287'000'000, 174'000'000},  // a tie between the ranges
        {287'000'001, 400'000'000}, {433'927'500, 433'925'000}, {100'000'000, 135'000'000},
        {600'000'000, 500'000'000}, {135'002'750, 135'005'000}, {135'005'625, 135'006'250},  // a tie goes to 6 250
    };
    for (const auto& c : cases) {
        EXPECT_EQ(neo::CorrectFrequency(c.in), c.out) << c.in;
        EXPECT_TRUE(neo::IsValidFrequency(c.out)) << c.out;
    }
    for (const std::int32_t f : {F(134'995'000), F(174'005'000), F(399'995'000), F(500'005'000), F(135'001'000)})
        EXPECT_FALSE(neo::IsValidFrequency(f)) << f;
}

TEST(NeoWords, Bands)
{
    // Tags are matched exactly and case-sensitively; a tag without a band part, or in other case,
    // gives band 0.
    EXPECT_EQ(neo::BandOfTag(u"Pindrel-V low"), 1);
    EXPECT_EQ(neo::BandOfTag(u"Pindrel-U mid"), 4);
    EXPECT_EQ(neo::BandOfTag(u"Pindrel-U"), 0);
    EXPECT_EQ(neo::BandOfTag(u"pindrel-u mid"), 0);
    // Bands overlap: 154 000 000 Hz lies in bands 1 and 2, while 150 000 000 is in 1 but not 2.
    // Band numbers 0 and 6 return false for 150 000 000.
    EXPECT_TRUE(neo::BandIncludes(1, 154'000'000));
    EXPECT_TRUE(neo::BandIncludes(2, 154'000'000));
    EXPECT_FALSE(neo::BandIncludes(2, 150'000'000));
    EXPECT_TRUE(neo::BandIncludes(5, 500'000'000));
    EXPECT_FALSE(neo::BandIncludes(0, 150'000'000));
    EXPECT_FALSE(neo::BandIncludes(6, 150'000'000));
}

}  // namespace
