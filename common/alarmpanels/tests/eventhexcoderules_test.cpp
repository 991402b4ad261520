// Every plain 24-bit value through both coding rules and back. Built with optimisation in every
// configuration, so the 2^24-value sweeps stay quick under the sanitizers too.
#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <sstream>

#include "common/alarmpanels/eventhexcoderules.h"

namespace {

namespace rules = NEventHEXCodeRules_;

struct Rule {
    TZMFVersion_ format;
    std::uint8_t loByte;
};

std::string describe(const Rule& rule)
{
    std::ostringstream s;
    s << (rule.format == fvNewZMF ? "NewZMF_L" : "ZMF_L") << std::hex << int{rule.loByte};
    return s.str();
}

void PrintTo(const Rule& rule, std::ostream* os)
{
    *os << describe(rule);
}

class CodingRule : public testing::TestWithParam<Rule> {};

TEST_P(CodingRule, InvertsEveryPlainValue)
{
    const Rule rule = GetParam();
    std::uint32_t failures = 0;
    std::uint32_t firstFailure = 0;
    for (std::uint32_t plain = 0; plain <= rules::mask_24Bits; ++plain) {
        const std::uint32_t encoded = rules::Encode(rule.format, rule.loByte, plain);
        const std::optional<std::uint32_t> back = rules::Invert(rule.format, rule.loByte, encoded);
        if (encoded > rules::mask_24Bits || !back || *back != plain) {
            if (failures++ == 0)
                firstFailure = plain;
        }
    }
    EXPECT_EQ(failures, 0u) << "first failing plain value " << firstFailure;
}

// Bit 2 of L is ignored by NewZMF (0x00 and 0x04, 0xFB and 0xFF give one r each); ZMF ignores L.
INSTANTIATE_TEST_SUITE_P(AllPlainValues, CodingRule,
                         testing::Values(Rule{fvZMF, 0x00}, Rule{fvNewZMF, 0x00}, Rule{fvNewZMF, 0x04},
                                         Rule{fvNewZMF, 0xFF}, Rule{fvNewZMF, 0x5A}),
                         [](const testing::TestParamInfo<Rule>& info) { return describe(info.param); });

}  // namespace
