// The step-of-five byte values and the second-frequency flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/alarmpanels/hexcodes.h"

namespace {

// Each step-of-five code reports bounds and step faults with its own text.
const QString kFilterBounds = QStringLiteral("Значение фильтра должно принадлежать диапазону 0 - 1275 сек.!!!");
const QString kFilterStep = QStringLiteral("Значения фильтра должно быть кратно 5 сек.!!!");
const QString kDelayBounds =
    QStringLiteral("Значения задержек на вход и выход должны принадлежать диапазону 0 - 1275 сек.!!!");
const QString kDelayStep = QStringLiteral("Значения задержек на вход и выход должны быть кратны 5 сек.!!!");

// The stored byte, or the error's message with the byte left as it was.
template <class Code>
std::optional<QString> setValue(long value, std::uint8_t& byte)
{
    // The code only points at the caller's byte, so a successful set shows there and a refused one
    // must leave it.
    Code code(&byte);
    try {
        code.SetValue(value);
        return std::nullopt;
    } catch (const IHEXCode_::THEXCodeConversionError_& e) {
        return e.Message();
    }
}

// Both codes store value / 5 in one byte, so 5 gives 1 and 1275 gives 255. Bounds are checked
// first: -5, though a multiple of 5, gets the bounds message, and 1280 = 256 * 5 does not fit.
TEST(StepOfFiveHEXCode, SetValueStoresOrRefusesWithTheCodesOwnMessages)
{
    struct Case {
        long value;
        int stored;                    // -1: refused
        bool boundsMessage;            // which message when refused
    };
    const std::vector<Case> cases{
        {0, 0, false}, {5, 1, false}, {1275, 255, false}, {1280, -1, true},
        {7, -1, false}, {-5, -1, true}, {1276, -1, true}, {-1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // 0x2A differs from every stored result in the table, so an untouched byte can be told
        // apart.
        std::uint8_t filter = 0x2A;
        std::uint8_t delay = 0x2A;
        const std::optional<QString> filterError = setValue<TFilterHEXCode_>(c.value, filter);
        const std::optional<QString> delayError = setValue<TEntranceOrExitDelayHEXCode_>(c.value, delay);
        if (c.stored >= 0) {
            EXPECT_FALSE(filterError);
            EXPECT_FALSE(delayError);
            EXPECT_EQ(filter, c.stored);
            EXPECT_EQ(delay, c.stored);
        } else {
            EXPECT_EQ(filterError.value_or(QString()), c.boundsMessage ? kFilterBounds : kFilterStep);
            EXPECT_EQ(delayError.value_or(QString()), c.boundsMessage ? kDelayBounds : kDelayStep);
            EXPECT_EQ(filter, 0x2A) << "a refused value leaves the byte";
            EXPECT_EQ(delay, 0x2A);
        }
    }
}

// Reading multiplies the byte by five: 0xFF gives 1275.
TEST(StepOfFiveHEXCode, ReadsTheByteTimesFiveAndCorrectsToTheGrid)
{
    std::uint8_t byte = 0xFF;
    const TFilterHEXCode_ code(&byte);
    EXPECT_EQ(code.GetValue(), 1275);
    // Copying keeps the pointer, not the value, so setting the byte to 3 reads as 15 through the
    // copy.
    const TEntranceOrExitDelayHEXCode_ copy(TEntranceOrExitDelayHEXCode_{&byte});
    byte = 3;
    EXPECT_EQ(copy.GetValue(), 15) << "a copy views the same byte";
    EXPECT_EQ(copy.GetHEXCodeBytes(), &byte);

    // CorrectValue clamps into 0..1275, then rounds down to a multiple of 5: 12 gives 10, 1274
    // gives 1270, 4 gives 0 and -3 gives 0.
    const std::vector<std::pair<long, long>> corrections{
        {1276, 1275}, {12, 10}, {-3, 0}, {10, 10}, {0, 0}, {1275, 1275}, {4, 0}, {1274, 1270}, {-100000, 0}};
    for (const auto& [value, corrected] : corrections) {
        EXPECT_EQ(TFilterHEXCode_::CorrectValue(value), corrected) << value;
        EXPECT_EQ(TEntranceOrExitDelayHEXCode_::CorrectValue(value), corrected) << value;
    }
}

// Zone n (0 to 4) uses bit n, the test uses 0x20 and power failure 0x40. Frequency 2 sets the bit
// and 1 clears it; any other frequency or zone leaves the byte.
TEST(SecondFrequencyCriterionHEXCode, OneBitPerSourceAndNothingOutsideTheTable)
{
    enum Op { SetZone, SetTest, SetPower };
    struct Case {
        const char* name;
        std::uint8_t before;
        Op op;
        int zone;
        int frequency;
        std::uint8_t after;
    };
    const std::vector<Case> cases{
        {"zone 2 to frequency 2", 0x00, SetZone, 2, 2, 0x04},
        {"zone 0 back to frequency 1", 0xFF, SetZone, 0, 1, 0xFE},
        {"zone 4", 0x00, SetZone, 4, 2, 0x10},
        {"frequency 3 changes nothing", 0x00, SetZone, 1, 3, 0x00},
        {"frequency 0 changes nothing", 0xFF, SetZone, 1, 0, 0xFF},
        {"zone 5 is outside", 0x00, SetZone, 5, 2, 0x00},
        {"zone -1 is outside", 0xFF, SetZone, -1, 1, 0xFF},
        {"test", 0x00, SetTest, 0, 2, 0x20},
        {"test 3 changes nothing", 0x5A, SetTest, 0, 3, 0x5A},
        {"power failure", 0xFF, SetPower, 0, 1, 0xBF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t byte = c.before;
        TSecondFrequencyCriterionHEXCode_ code(&byte);
        if (c.op == SetZone)
            code.SetZoneFrequency(c.zone, c.frequency);
        else if (c.op == SetTest)
            code.SetTestFrequency(c.frequency);
        else
            code.SetPowerWreckFrequency(c.frequency);
        EXPECT_EQ(byte, c.after);
    }

    // Only the power-failure bit is set, so power reads 2 and test reads 1.
    std::uint8_t byte = 0x40;
    const TSecondFrequencyCriterionHEXCode_ code(&byte);
    EXPECT_EQ(code.GetPowerWreckFrequency(), 2);
    EXPECT_EQ(code.GetTestFrequency(), 1);
    byte = 0xFF;
    // With all bits set, zones 0..4 read 2, while any zone outside the table reads 1 whatever the
    // byte.
    for (int zone = 0; zone < 5; ++zone)
        EXPECT_EQ(code.GetZoneFrequency(zone), 2) << zone;
    EXPECT_EQ(code.GetZoneFrequency(5), 1) << "a zone outside the table reads as frequency 1";
    EXPECT_EQ(code.GetZoneFrequency(-1), 1);
    EXPECT_EQ(code.GetZoneFrequency(1000), 1);
}

}  // namespace
