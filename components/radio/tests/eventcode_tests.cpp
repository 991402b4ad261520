// The event codes of the stand-alone's and the old V's default images, checked against the event
// HEX code itself.
#include <gtest/gtest.h>

#include <array>

#include "common/alarmpanels/eventhexcode.h"
#include "components/radio/radiomodels.h"

namespace {

TEST(RadioDefaultEventCodes, EachSlotIsItsFactoryZMFCodeForObject1AndLowByte0)
{
    // Zone i+1 closes at 12i and opens at 12i+6; then manual test, battery low, blocking, auto test.
    const char* const codes[] = {"AI", "RG", "AJ", "RG", "AK", "RG", "PC", "PS", "RG", "AM", "SE", "RM", "RW", "SF"};
    for (std::size_t slot = 0; slot < 14; ++slot) {
        std::array<std::uint8_t, 6> expected{};
        TEventHEXCode_(expected.data()).Codify(fvZMF, 1, 0x00, QString::fromLatin1(codes[slot]));
        const auto* actual = &radio::kDefaultEventCodeSlots[6 * slot];
        EXPECT_EQ(std::vector<std::uint8_t>(actual, actual + 6),
                  std::vector<std::uint8_t>(expected.begin(), expected.end()))
            << "slot " << slot;

        // And it reads back.
        std::array<std::uint8_t, 6> copy{};
        std::copy(actual, actual + 6, copy.begin());
        TEventHEXCode_ code(copy.data());
        code.Decode(fvZMF);
        EXPECT_EQ(code.GetCode(), QString::fromLatin1(codes[slot]));
        EXPECT_EQ(static_cast<std::uint16_t>(code.GetObjectNumber()), 1);
    }
    EXPECT_TRUE(std::equal(radio::kDefaultEventCodeSlots.begin(), radio::kDefaultEventCodeSlots.end(),
                           radio::kStandAloneDefaultImage.begin()));
    EXPECT_TRUE(std::equal(radio::kDefaultEventCodeSlots.begin(), radio::kDefaultEventCodeSlots.end(),
                           radio::kPindrelDefaultImage.begin()));
}

}  // namespace
