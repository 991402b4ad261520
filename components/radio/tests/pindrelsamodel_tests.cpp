// The stand-alone transmitter's auto-test interval and its event-code series, without a display.
#include <gtest/gtest.h>

#include <array>

#include "components/radio/pindrelsamodel.h"
#include "platform/ui/messageboxrecorder.h"
#include "tests/support/testsupport.h"

using namespace pindrelsa;

namespace {

const QString kCorrected = QString::fromUtf8(text::kAutoTestCorrected);
const QString kRange = QString::fromUtf8(text::kAutoTestRange);

TEST(PindrelSAAutoTestInterval, ByteReadsAsMinutes)
{
    const std::pair<std::uint8_t, long> cases[] = {{0, 1}, {1, 15}, {4, 60}, {255, 3825}};
    for (auto [byte, minutes] : cases) {
        std::uint8_t b = byte;
        EXPECT_EQ(TPindrelSAAutoTestIntervalHEXCode_(&b).GetAutoTestInterval(), minutes) << int(byte);
    }
}

TEST(PindrelSAAutoTestInterval, SetStoresRoundsDownWithANoticeOrRefuses)
{
    tarselsa::test::application();
    struct Case {
        long minutes;
        int byte;  // -1: refused, the byte kept
        bool notice;
    };
    const Case cases[] = {
        {1, 0, false},    {15, 1, false},  {45, 3, false},  {3825, 255, false}, {7, 0, true},  {14, 0, true},
        {20, 1, true},    {3826, 255, true}, {3839, 255, true}, {3840, -1, false}, {0, -1, false}, {-15, -1, false},
        {100000, -1, false},
    };
    for (const Case& c : cases) {
        platform::ui::MessageBoxRecorder boxes{[](const QString&) {}};
        std::uint8_t b = 0x77;
        TPindrelSAAutoTestIntervalHEXCode_ code(&b);
        if (c.byte < 0) {
            try {
                code.SetAutoTestInterval(c.minutes);
                ADD_FAILURE() << c.minutes << " accepted";
            } catch (const IHEXCode_::THEXCodeConversionError_& e) {
                EXPECT_EQ(e.Message(), kRange);
            }
            EXPECT_EQ(b, 0x77) << c.minutes;
        } else {
            code.SetAutoTestInterval(c.minutes);
            EXPECT_EQ(b, c.byte) << c.minutes;
        }
        ASSERT_EQ(boxes.boxes().size(), c.notice ? 1u : 0u) << c.minutes;
        if (c.notice) {
            EXPECT_EQ(boxes.boxes()[0].text, kCorrected);
        }
    }
}

TEST(PindrelSAAutoTestInterval, CorrectionKeepsTypedValuesStorable)
{
    const std::pair<long, long> cases[] = {{-5, 1}, {0, 1}, {1, 1},       {14, 1},       {15, 15},
                                           {20, 15}, {29, 15}, {3825, 3825}, {3826, 3825}, {99999, 3825}};
    for (auto [typed, corrected] : cases)
        EXPECT_EQ(TPindrelSAAutoTestIntervalHEXCode_::CorrectAutoTestInterval(typed), corrected) << typed;
}

// Three codes over one buffer: the series reports each text, the one object and low byte, and
// where they disagree.
class EventCodeSeries : public testing::Test {
protected:
    static void SetUpTestSuite() { tarselsa::test::application(); }

    void codify(int i, std::uint16_t object, std::uint8_t loByte, const char* text)
    {
        codes[static_cast<std::size_t>(i)].Codify(fvZMF, object, loByte, QString::fromLatin1(text));
    }
    TEventCodeSeriesReading_ decode()
    {
        return DecodeEventCodeSeries(pointers, fvZMF, QStringLiteral("Ошибка считывания карты памяти:\n"));
    }

    std::array<std::uint8_t, 18> bytes{};
    std::array<TEventHEXCode_, 3> codes{TEventHEXCode_(&bytes[0]), TEventHEXCode_(&bytes[6]),
                                        TEventHEXCode_(&bytes[12])};
    std::array<TEventHEXCode_*, 3> pointers{&codes[0], &codes[1], &codes[2]};
    platform::ui::MessageBoxRecorder boxes{[](const QString&) {}};
};

TEST_F(EventCodeSeries, AgreeingCodesGiveTheirObjectAndLowByte)
{
    codify(0, 17, 0x04, "AI");
    codify(1, 17, 0x04, "RG");
    codify(2, 17, 0x04, "SF");
    const auto r = decode();
    ASSERT_EQ(r.codes.size(), 3u);
    EXPECT_EQ(r.codes[1], QStringLiteral("RG"));
    EXPECT_TRUE(r.AllDecoded());
    EXPECT_EQ(r.Object(), 17);
    EXPECT_TRUE(r.loByteSeen && r.loBytesAgree);
    EXPECT_EQ(r.loByte, 0x04);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(EventCodeSeries, DisagreementsAndAFailedCodeAreReported)
{
    codify(0, 17, 0x04, "AI");
    codify(1, 18, 0x05, "RG");
    codify(2, 17, 0x04, "SF");
    bytes[12] ^= 0x01;  // check value broken
    const auto r = decode();
    EXPECT_FALSE(r.AllDecoded());
    EXPECT_FALSE(r.codes[2].has_value());
    EXPECT_EQ(r.codes[0], QStringLiteral("AI"));
    EXPECT_EQ(r.Object(), std::nullopt);
    EXPECT_FALSE(r.loBytesAgree);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Ошибка считывания карты памяти:\n")));
}

TEST_F(EventCodeSeries, CodifyStopsAtTheFirstRefusedTextKeepingTheOnesBefore)
{
    const QString texts[] = {QStringLiteral("AI"), QStringLiteral("Z9"), QStringLiteral("SF")};
    EXPECT_THROW(CodifyEventCodeSeries(pointers, texts, fvZMF, 3, 0x00), IHEXCode_::THEXCodeConversionError_);
    EXPECT_NE(bytes[0], 0);
    EXPECT_EQ(bytes[12], 0);
}

}  // namespace
