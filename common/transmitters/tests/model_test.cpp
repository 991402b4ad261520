// The pair of frequencies with a common step.
#include <gtest/gtest.h>

#include <optional>

#include "common/transmitters/afterthoughts.h"

using NAfterThoughts_::TCoupledByRasterFrequencies_;
using NAfterThoughts_::TInvalidValueException_;

namespace {

// A model's pair: opens the protected constructors and accessors; Decode marks it doubtful.
class TTestPair_ : public TCoupledByRasterFrequencies_ {
public:
    // The two-frequency constructor works out the common step itself; for each pair the table
    // expects either 6250 or 5000 Hz, or a thrown TInvalidValueException_.
    TTestPair_(std::int32_t first, std::int32_t second) : TCoupledByRasterFrequencies_(first, second) {}
    TTestPair_(ERasterFrequency_ raster, std::int32_t first, std::int32_t second)
        : TCoupledByRasterFrequencies_(raster, first, second)
    {
    }
    // An empty body, since these tests never write a code image.
    void WriteHEXCode(std::uint8_t*) const override {}
    // MakeDoubtful is what later makes isReliable return false, including on copies.
    void Decode() { MakeDoubtful(); }
    using TCoupledByRasterFrequencies_::GetRasterFrequency;
    using TCoupledByRasterFrequencies_::GetRasterFrequencyCalculationFailedErrorMessage;
};

TEST(CoupledByRasterFrequencies, CommonStep)
{
    const QString noStep = QStringLiteral("Частоты должны иметь общий шаг: 5 или 6,25 кГц!");
    struct Case {
        std::int32_t first;
        std::int32_t second;
        std::optional<std::int32_t> raster;  // none: refused
    };
    // Worked cases: 146'006'250 is a multiple of 6250 but not of 5000, while 146'005'000 is a
    // multiple of 5000 but not of 6250, so together they share no step and are refused;
    // 146'001'000 is a multiple of neither.
    const Case cases[] = {
        {146'006'250, 146'012'500, 6250},
        {146'005'000, 146'010'000, 5000},
        {146'000'000, 146'025'000, 6250},  // fits both steps: 6250 comes first
        {0, 0, 6250},
        {0, 146'005'000, 5000},
        {433'920'000, 433'925'000, 5000},
        {146'006'250, 146'005'000, std::nullopt},
        {146'001'000, 146'001'000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " / " << c.second);
        if (c.raster) {
            const TTestPair_ pair(c.first, c.second);
            EXPECT_EQ(pair.GetRasterFrequency(), *c.raster);
            EXPECT_EQ(pair.GetFirstFrequency(), c.first);
            EXPECT_EQ(pair.GetSecondFrequency(), c.second);
            EXPECT_TRUE(pair.isReliable());
        } else {
            // A refused pair has to throw from the constructor, so reaching ADD_FAILURE means the
            // pair was accepted.
            try {
                TTestPair_ pair(c.first, c.second);
                ADD_FAILURE() << "no exception";
            } catch (const TInvalidValueException_& e) {
                EXPECT_EQ(e.GetErrorMessage(), noStep);
            }
        }
    }
    EXPECT_EQ(TTestPair_::GetRasterFrequencyCalculationFailedErrorMessage(), noStep);
}

TEST(CoupledByRasterFrequencies, GivenStepIsKeptAndCopiesKeepTheFlag)
{
    // 146'006'250 / 5000 is 29201.25, so the pair is not on that step, yet the given raster is
    // returned as it is.
    TTestPair_ pair(TTestPair_::rf5000Hz, 146'006'250, 146'012'500);
    EXPECT_EQ(pair.GetRasterFrequency(), TTestPair_::rf5000Hz) << "stored unchecked";

    pair.Decode();
    const TTestPair_ copy(pair);
    EXPECT_FALSE(copy.isReliable());
    EXPECT_EQ(copy.GetRasterFrequency(), TTestPair_::rf5000Hz);
    EXPECT_EQ(copy.GetSecondFrequency(), 146'012'500);

    TTestPair_ other(146'000'000, 146'000'000);
    // Assigning through the base reference runs only THEXCodeBase_'s assignment; other starts from
    // a pair the table accepts, so a false result comes from the assignment.
    static_cast<NAfterThoughts_::THEXCodeBase_&>(other) = pair;
    EXPECT_FALSE(other.isReliable()) << "assignment copies the flag";
}

}  // namespace
