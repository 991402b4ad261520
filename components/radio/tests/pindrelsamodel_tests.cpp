// The stand-alone transmitter's auto-test interval, without a display.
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
    // The byte reads as its value times 15 minutes, except that 0 reads as 1 minute: 4 gives 60
    // and 255 gives 3825.
    const std::pair<std::uint8_t, long> cases[] = {{0, 1}, {1, 15}, {4, 60}, {255, 3825}};
    for (auto [byte, minutes] : cases) {
        std::uint8_t b = byte;
        EXPECT_EQ(TPindrelSAAutoTestIntervalHEXCode_(&b).GetAutoTestInterval(), minutes) << int(byte);
    }
}

// Values under 15 store byte 0 and values over 3825 up to 3839 store byte 255; values from 3840
// up, 0 and negatives are refused.
TEST(PindrelSAAutoTestInterval, SetStoresRoundsDownWithANoticeOrRefuses)
{
    tarselsa::test::application();
    struct Case {
        long minutes;
        int byte;  // -1: refused, the byte kept
        bool notice;
    };
    // 7 and 14 store 0 with a notice, and 20 rounds down to 15 (byte 1) with a notice; 1, 15, 45
    // and 3825 store silently.
    const Case cases[] = {
        {1, 0, false},    {15, 1, false},  {45, 3, false},  {3825, 255, false}, {7, 0, true},  {14, 0, true},
        {20, 1, true},    {3826, 255, true}, {3839, 255, true}, {3840, -1, false}, {0, -1, false}, {-15, -1, false},
        {100000, -1, false},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so boxes from one case are not counted in the next.
        platform::ui::MessageBoxRecorder boxes{[](const QString&) {}};
        QWidget page;
        // 0x77 matches no case's byte, so a refused value is seen to leave the byte untouched.
        std::uint8_t b = 0x77;
        TPindrelSAAutoTestIntervalHEXCode_ code(&b);
        if (c.byte < 0) {
            try {
                code.SetAutoTestInterval(c.minutes, &page);
                ADD_FAILURE() << c.minutes << " accepted";
            } catch (const IHEXCode_::THEXCodeConversionError_& e) {
                EXPECT_EQ(e.Message(), kRange);
            }
            EXPECT_EQ(b, 0x77) << c.minutes;
        } else {
            code.SetAutoTestInterval(c.minutes, &page);
            EXPECT_EQ(b, c.byte) << c.minutes;
        }
        // ASSERT ends the case before boxes()[0] is read when no box was recorded.
        ASSERT_EQ(boxes.boxes().size(), c.notice ? 1u : 0u) << c.minutes;
        if (c.notice) {
            EXPECT_EQ(boxes.boxes()[0].text, kCorrected);
            EXPECT_EQ(boxes.boxes()[0].parent, &page) << "over the page's window";
        }
    }
}

TEST(PindrelSAAutoTestInterval, CorrectionKeepsTypedValuesStorable)
{
    // Correction gives 1 below 15, rounds down to a multiple of 15 (29 gives 15) and caps at 3825.
    const std::pair<long, long> cases[] = {{-5, 1}, {0, 1}, {1, 1},       {14, 1},       {15, 15},
                                           {20, 15}, {29, 15}, {3825, 3825}, {3826, 3825}, {99999, 3825}};
    for (auto [typed, corrected] : cases)
        EXPECT_EQ(TPindrelSAAutoTestIntervalHEXCode_::CorrectAutoTestInterval(typed), corrected) << typed;
}

}  // namespace
