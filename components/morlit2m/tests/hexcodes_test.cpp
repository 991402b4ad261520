// The Morlit-2M HEX codes: values both ways and the texts of refused values.
#include <gtest/gtest.h>

#include "morlit2mtestsupport.h"

#include <vector>

#include "morlit2mhexcodes.h"

namespace {

using morlit2mtest::errorOf;
using morlit2mtest::keyText;

using TError = IHEXCode_::THEXCodeConversionError_;

const QString kWholeMinutes = QStringLiteral("Интервал автотеста должен содержать целое число мин.!!!");
const QString kAutoTestRange = QStringLiteral("Интервал автотеста должен принадлежать диапазону 0 - 5461 мин.!!!");
const QString kDelayBounds =
    QStringLiteral("Значения задержек на вход и выход должны принадлежать диапазону 0 - 1275 сек.!!!");
const QString kDelayStep = QStringLiteral("Значения задержек на вход и выход должны быть кратны 5 сек.!!!");

// The two bytes are a little-endian word holding twelve counts per minute: {0xD0, 0x02} is 720,
// read as 60 minutes, and {0xFC, 0xFF} is 65532, read as 5461. A count that is not a multiple of
// 12 is refused, e.g. 1, or 65535, which leaves a remainder of 3.
TEST(Morlit2MHexCodes, AutoTestIntervalIsAMultipleOfTwelve)
{
    const struct {
        std::vector<std::uint8_t> bytes;
        long minutes;
        QString error;
    } reads[] = {
        {{0xD0, 0x02}, 60, {}},
        {{0x00, 0x00}, 0, {}},
        {{0xFC, 0xFF}, 5461, {}},
        {{0x01, 0x00}, 0, kWholeMinutes},
        {{0xFF, 0xFF}, 0, kWholeMinutes},
    };
    for (const auto& r : reads) {
        auto bytes = r.bytes;
        TMorlit2MAutoTestIntervalHEXCode_ code(bytes.data());
        // Starts at -1 so a read that never assigns would show; the value is compared only when no
        // error is expected.
        long minutes = -1;
        EXPECT_EQ(errorOf([&] { minutes = code.GetAutoTestInterval(); }), r.error);
        if (r.error.isEmpty()) {
            EXPECT_EQ(minutes, r.minutes);
        }
    }
    const struct {
        long minutes;
        std::vector<std::uint8_t> bytes;
        QString error;
    } writes[] = {
        {5461, {0xFC, 0xFF}, {}},
        {60, {0xD0, 0x02}, {}},
        {0, {0x00, 0x00}, {}},
        {5462, {0x12, 0x34}, kAutoTestRange},
        {-1, {0x12, 0x34}, kAutoTestRange},
    };
    for (const auto& w : writes) {
        // Each write starts from the same non-zero bytes, so a refused write is shown to leave the
        // buffer untouched.
        std::vector<std::uint8_t> bytes = {0x12, 0x34};
        TMorlit2MAutoTestIntervalHEXCode_ code(bytes.data());
        EXPECT_EQ(errorOf([&] { code.SetAutoTestInterval(w.minutes, nullptr); }), w.error) << w.minutes;
        EXPECT_EQ(bytes, w.bytes) << w.minutes;
    }
    // Unlike SetAutoTestInterval, which refuses 5462 and -1, this clamps into 0..5461: -5 gives 0
    // and 9999 gives 5461.
    EXPECT_EQ(TMorlit2MAutoTestIntervalHEXCode_::CorrectAutoTestInterval(-5), 0);
    EXPECT_EQ(TMorlit2MAutoTestIntervalHEXCode_::CorrectAutoTestInterval(9999), 5461);
    EXPECT_EQ(TMorlit2MAutoTestIntervalHEXCode_::CorrectAutoTestInterval(77), 77);
}

// One byte holds the delay in steps of five seconds: 150 s is 30 and 1275 s is 255 (0xFF). A
// refused value, outside 0..1275 or not a multiple of 5, leaves the byte at 0x77.
TEST(Morlit2MHexCodes, DelaysInStepsOfFive)
{
    const struct {
        long seconds;
        std::uint8_t byte;
        QString error;
    } cases[] = {
        {0, 0x00, {}}, {1275, 0xFF, {}}, {150, 30, {}}, {1280, 0x77, kDelayBounds}, {7, 0x77, kDelayStep},
        {-5, 0x77, kDelayBounds},
    };
    for (const auto& c : cases) {
        std::uint8_t byte = 0x77;
        TMorlit2MEntranceOrExitDelayHEXCode_ code(&byte);
        EXPECT_EQ(errorOf([&] { code.SetValue(c.seconds); }), c.error) << c.seconds;
        EXPECT_EQ(byte, c.byte) << c.seconds;
    }
    std::uint8_t byte = 0xFF;
    // Reading multiplies back: 0xFF gives 255 × 5 = 1275.
    EXPECT_EQ(TMorlit2MEntranceOrExitDelayHEXCode_(&byte).GetValue(), 1275);
}

TEST(Morlit2MHexCodes, ZoneRegisterBits)
{
    // 0x05 sets bits 0 and 2; with bit 0 set the initial state reads 0, so that bit is stored
    // inverted, and bit 2 is the 24-hour flag.
    std::uint8_t reg = 0x05;
    TMorlit2MZoneConfigurationRegisterHEXCode_ code(&reg);
    EXPECT_EQ(code.GetInitialState(), 0);  // "Разомкнут"
    EXPECT_EQ(code.Get24HourFlag(), 1);
    EXPECT_EQ(code.GetExitDelayFlag(), 0);
    EXPECT_EQ(code.GetEntranceDelayFlag(), 0);
    EXPECT_EQ(code.GetArea(), 1);

    // Bits 1, 5 and 6 stay whatever is written.
    reg = 0x62;
    code.SetInitialState(0);
    code.Set24HourFlag(1);
    code.SetExitDelayFlag(1);
    code.SetEntranceDelayFlag(7);
    code.SetArea(2);
    // Initial state 0 sets bit 0, the 24-hour flag bit 2, area 2 bit 7, and the two delay flags
    // take bits 3 and 4; SetEntranceDelayFlag(7) sets just its one bit.
    EXPECT_EQ(reg, 0x62 | 0x01 | 0x04 | 0x08 | 0x10 | 0x80);
    code.SetArea(3);
    // SetArea(3) leaves the area reading 2.
    EXPECT_EQ(code.GetArea(), 2);
    code.SetInitialState(1);
    code.Set24HourFlag(0);
    code.SetExitDelayFlag(0);
    code.SetEntranceDelayFlag(0);
    code.SetArea(1);
    // The opposite values clear exactly the bits set above, leaving the preserved 0x62.
    EXPECT_EQ(reg, 0x62);
}

}  // namespace

namespace {

// The bytes form a little-endian word: bit 15 is the frequency (set reads 2, clear reads 1), and
// the low nine bits are the code, which in every case here equals first letter × 26 + second
// letter, counting A as 0. For "RY", 17 × 26 + 24 = 466 = 0x01D2; bits 9 to 14 are ignored, as
// 0x7E00 still reads "AA".
TEST(Morlit2MHexCodes, EventCodeWithItsFrequencyBit)
{
    const struct {
        std::vector<std::uint8_t> bytes;
        const char* code;
        int frequency;
    } reads[] = {
        {{0x08, 0x80}, "AI", 2}, {{0xD2, 0x01}, "RY", 1}, {{0xFE, 0x01}, "TQ", 1}, {{0x00, 0x7E}, "AA", 1},
        {{0xE1, 0x01}, "SN", 1}, {{0xFF, 0x81}, "", 2},  // 511 ("TR") reads as a code beyond the letters
    };
    for (const auto& r : reads) {
        auto bytes = r.bytes;
        TMorlit2MEventHEXCode_ code(bytes.data());
        EXPECT_EQ(code.GetFrequency(), r.frequency);
        if (*r.code) {
            EXPECT_EQ(code.GetCode(), QString::fromLatin1(r.code));
        }
    }
    std::vector<std::uint8_t> bytes = {0xFF, 0xFF};
    TMorlit2MEventHEXCode_ code(bytes.data());
    code.SetCode(QStringLiteral("AB"));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x01, 0x80}));  // bit 7 kept, bits 1..6 cleared
    // Only 1 and 2 change the bit in these cases; 3 leaves the bytes as they were.
    code.SetFrequency(3);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x01, 0x80}));
    code.SetFrequency(1);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x01, 0x00}));
    // A digit, lower case, "ZZ" (25 × 26 + 25 = 675, past the 511 nine bits hold) and three
    // letters are all refused without touching the bytes.
    for (const char* bad : {"A1", "a", "ZZ", "ABC"}) {
        EXPECT_FALSE(errorOf([&] { code.SetCode(QString::fromLatin1(bad)); }).isEmpty()) << bad;
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x01, 0x00})) << bad;
    }
    EXPECT_EQ(errorOf([&] { code.SetCode(QStringLiteral("A1")); }),
              QStringLiteral("Код события должен состоять из двух заглавных латинских букв!!!"));
}

// Two zero bytes read as 0, outside 1..8150, so reading fails. 8150 is 0x1FD6, stored low byte
// first as {0xD6, 0x1F}; the refused writes keep those bytes.
TEST(Morlit2MHexCodes, ObjectNumber)
{
    const QString range = QStringLiteral("Номер объекта должен принадлежать диапазону 1-8150!");
    std::vector<std::uint8_t> bytes = {0x00, 0x00};
    TMorlit2MObjectNumberHEXCode_ code(bytes.data());
    EXPECT_EQ(errorOf([&] { code.GetObjectNumber(); }), range);
    code.SetObjectNumber(8150);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xD6, 0x1F}));
    EXPECT_EQ(code.GetObjectNumber(), 8150);
    EXPECT_EQ(errorOf([&] { code.SetObjectNumber(8151); }), range);
    EXPECT_EQ(errorOf([&] { code.SetObjectNumber(0); }), range);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xD6, 0x1F}));
}

}  // namespace

namespace {

// Format 1792 with ZMF in both copies, then copies that disagree.
TEST(Morlit2MHexCodes, CentralStationCopies)
{
    const QString formatText = QStringLiteral("Не удалось считать формат станции.");
    const QString versionText = QStringLiteral("Не удалось считать используемую версию протокола ZMF.");
    const struct {
        std::vector<std::uint8_t> first, second;
        QString formatError, versionError;
    } cases[] = {
        {{0x00, 0x07}, {0x00, 0x07}, {}, {}},
        {{0x00, 0x07}, {0x00, 0x87}, {}, versionText},
        {{0x00, 0x07}, {0x01, 0x07}, formatText, {}},
        {{0x00, 0x08}, {0x01, 0x87}, formatText, versionText},
    };
    for (const auto& c : cases) {
        auto first = c.first, second = c.second;
        // Bit 15 of the little-endian word is the ZMF version and the other fifteen bits the
        // format, so {0x00, 0x07} is 1792. Each value is read from both copies and fails only
        // where they differ in its own bits, as {0x00, 0x87} upsets just the version.
        TMorlit2MCSFormatAndZMFVersionHEXCode_ code(first.data(), second.data());
        EXPECT_EQ(errorOf([&] { code.GetCSFormat(); }), c.formatError);
        EXPECT_EQ(errorOf([&] { code.GetZMFVersion(); }), c.versionError);
    }
    std::vector<std::uint8_t> first = {0x00, 0x07}, second = {0x33, 0x87};
    TMorlit2MCSFormatAndZMFVersionHEXCode_ code(first.data(), second.data());
    // Setting writes both copies alike, overwriting the second's 0x33: format 2048 is 0x0800 and
    // fvNewZMF sets bit 15, giving {0x00, 0x88}.
    code.SetCSFormat(2048);
    code.SetZMFVersion(fvNewZMF);
    EXPECT_EQ(first, (std::vector<std::uint8_t>{0x00, 0x88}));
    EXPECT_EQ(second, first);
    EXPECT_EQ(code.GetCSFormat(), 2048);
    EXPECT_EQ(code.GetZMFVersion(), fvNewZMF);
}

}  // namespace
