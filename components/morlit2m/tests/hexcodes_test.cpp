// The Morlit-2M HEX codes: values both ways and the texts of refused values.
#include <gtest/gtest.h>

#include <vector>

#include "morlit2mhexcodes.h"

namespace {

using TError = IHEXCode_::THEXCodeConversionError_;

template <class F>
QString errorOf(F&& f)
{
    try {
        f();
    } catch (const TError& e) {
        return e.Message();
    }
    return QString();
}

const QString kWholeMinutes = QStringLiteral("Интервал автотеста должен содержать целое число мин.!!!");
const QString kAutoTestRange = QStringLiteral("Интервал автотеста должен принадлежать диапазону 0 - 5461 мин.!!!");
const QString kDelayBounds =
    QStringLiteral("Значения задержек на вход и выход должны принадлежать диапазону 0 - 1275 сек.!!!");
const QString kDelayStep = QStringLiteral("Значения задержек на вход и выход должны быть кратны 5 сек.!!!");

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
        std::vector<std::uint8_t> bytes = {0x12, 0x34};
        TMorlit2MAutoTestIntervalHEXCode_ code(bytes.data());
        EXPECT_EQ(errorOf([&] { code.SetAutoTestInterval(w.minutes); }), w.error) << w.minutes;
        EXPECT_EQ(bytes, w.bytes) << w.minutes;
    }
    EXPECT_EQ(TMorlit2MAutoTestIntervalHEXCode_::CorrectAutoTestInterval(-5), 0);
    EXPECT_EQ(TMorlit2MAutoTestIntervalHEXCode_::CorrectAutoTestInterval(9999), 5461);
    EXPECT_EQ(TMorlit2MAutoTestIntervalHEXCode_::CorrectAutoTestInterval(77), 77);
}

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
    EXPECT_EQ(TMorlit2MEntranceOrExitDelayHEXCode_(&byte).GetValue(), 1275);
}

TEST(Morlit2MHexCodes, ZoneRegisterBits)
{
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
    EXPECT_EQ(reg, 0x62 | 0x01 | 0x04 | 0x08 | 0x10 | 0x80);
    code.SetArea(3);
    EXPECT_EQ(code.GetArea(), 2);
    code.SetInitialState(1);
    code.Set24HourFlag(0);
    code.SetExitDelayFlag(0);
    code.SetEntranceDelayFlag(0);
    code.SetArea(1);
    EXPECT_EQ(reg, 0x62);
}

}  // namespace
