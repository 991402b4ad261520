// The frequency-code core: the reference table, both lookups, the checksum and the text form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "helvo/frequencycode.h"

using namespace helvo;

namespace {

// Calls value() on the parse result, so a text the parser refuses throws and fails the test. Only
// well-formed texts are given to it here.
TCode_ parse(const char* text) { return ParseStringRepresentation(QString::fromLatin1(text)).value(); }

// Reads bytes 0..1 as a big-endian 16-bit value and shifts off the two low tag bits to get R. For
// example, 02-33 is 0x0233 = 563 = 140 x 4 + 3, and 563 >> 2 = 140.
int rOf(const TCode_& c) { return ((c[0] << 8) | c[1]) >> 2; }
// Does the same for N from bytes 2..3. For example, 0f-fa is 0x0FFA = 4090 = 1022 x 4 + 2, which
// gives N = 1022, and 1022 x 20 000 000 / 140 = 146 000 000 Hz.
int nOf(const TCode_& c) { return ((c[2] << 8) | c[3]) >> 2; }

}  // namespace

// The listed rows must map frequency to code and code back to frequency. 146 006 250 is on the 6
// 250 Hz grid but has no code within tolerance. 145 993 750 and 174 006 250 fall just outside the
// range, and 150 000 001 is off the grid.
TEST(HelvoTable, HoldsTheListedRowsAndLeavesOutTheFrequenciesNoCodeReaches)
{
    struct Row {
        std::int32_t frequency;
        const char* code;
    };
    const Row rows[] = {
        {146'000'000, "02-33-0f-fa-3e"}, {146'012'500, "02-3f-10-52-a3"}, {146'018'750, "01-9f-0b-c2-6d"},
        {150'000'000, "02-53-11-5a-c0"}, {160'000'000, "02-53-12-82-e9"}, {173'987'500, "02-3f-13-72-c6"},
        {174'000'000, "02-33-13-0a-52"},
    };
    for (const Row& row : rows) {
        const auto code = CodeOfFrequency(row.frequency);
        ASSERT_TRUE(code) << row.frequency;
        EXPECT_EQ(StringRepresentation(*code), QString::fromLatin1(row.code)) << row.frequency;
        EXPECT_EQ(FrequencyOfCode(*code), row.frequency);
    }
    for (std::int32_t absent : {146'006'250, 145'993'750, 174'006'250, 150'000'001})
        EXPECT_FALSE(CodeOfFrequency(absent)) << absent;
}

TEST(HelvoTable, EveryEntryMeetsTheCodeRulesAndRoundTrips)
{
    const auto table = ReferenceTable();
    ASSERT_EQ(table.size(), 3'745u);
    EXPECT_EQ(table.front().frequency, 146'000'000);
    EXPECT_EQ(table.back().frequency, 174'000'000);
    std::set<TCode_> codes;
    int exact = 0;
    // Starts at 0, so ASSERT_GT holds for the first entry. Together with the strict comparison,
    // this proves ascending order with no duplicate frequencies.
    std::int32_t previous = 0;
    for (const THEXCodeInfo_& e : table) {
        ASSERT_GT(e.frequency, previous);
        previous = e.frequency;
        ASSERT_EQ(e.frequency % 6'250, 0) << e.frequency;
        ASSERT_TRUE(ChecksumMatches(e.code)) << e.frequency;
        ASSERT_EQ(e.code[1] & 3, 3);
        ASSERT_EQ(e.code[3] & 3, 2);
        const std::int64_t r = rOf(e.code), n = nOf(e.code);
        ASSERT_TRUE(r >= 76 && r <= 148 && n >= 561 && n <= 1287) << e.frequency;
        // The error multiplied by R, computed in 64 bits because N x 20 000 000 reaches 1287 x 20
        // 000 000, beyond int32. Comparing it with 1 884 x R checks an error of at most 1 884 Hz
        // without dividing.
        const std::int64_t distance = std::llabs(n * 20'000'000 - std::int64_t(e.frequency) * r);
        ASSERT_LE(distance, 1'884 * r) << e.frequency;
        exact += distance == 0;
        // Ties RetrainingNeeded to a nonzero distance, so a table code asks for retuning exactly
        // when its frequency is not hit exactly.
        EXPECT_EQ(RetrainingNeeded(e.code), distance != 0) << e.frequency;
        ASSERT_EQ(CodeOfFrequency(e.frequency), e.code);
        ASSERT_EQ(FrequencyOfCode(e.code), e.frequency);
        ASSERT_EQ(ParseStringRepresentation(StringRepresentation(e.code)), e.code);
        codes.insert(e.code);
    }
    EXPECT_EQ(exact, 381);
    // Equal sizes mean no two frequencies share a code, so FrequencyOfCode has one answer per
    // code.
    EXPECT_EQ(codes.size(), table.size());
}

TEST(HelvoCode, RetrainingNeeded)
{
    struct Case {
        const char* code;
        bool needed;
    };
    // Third row: 0x0323 >> 2 = 200, outside R 76..148. Fourth row: 0x0232 & 3 = 2, the wrong tag
    // for R. Fifth row: 0x0003 >> 2 = 0.
    const Case cases[] = {
        {"02-33-0f-fa-3e", false},  // 146 000 000 = 1022 x 20 000 000 / 140
        {"02-3f-10-52-a3", true},   // about 146 013 986 Hz for 146 012 500
        {"03-23-0f-fa-2f", true},   // checksum right, R = 200: not in the table
        {"02-32-0f-fa-3d", true},   // R x 4 + 2: not a table code
        {"00-03-0f-fa-0c", false},  // R = 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(RetrainingNeeded(parse(c.code)), c.needed) << c.code;
}

TEST(HelvoCode, ChecksumIsTheByteSumOfTheFirstFour)
{
    // 0xFF x 4 = 1020, and 1020 mod 256 = 252 = 0xFC.
    EXPECT_EQ(WithChecksum(0xFF, 0xFF, 0xFF, 0xFF)[4], 0xFC);
    // 0x02 + 0x33 + 0x13 + 0x0A = 0x52, so only the last byte decides the match.
    EXPECT_TRUE(ChecksumMatches(parse("02-33-13-0a-52")));
    EXPECT_FALSE(ChecksumMatches(parse("02-33-13-0a-53")));
}

TEST(HelvoCode, TextFormIsStrict)
{
    struct Case {
        const char* text;
        const char* code;  // nullptr: refused
    };
    // Accepted texts come back as two lower-case digits per byte. Everything else is refused: a
    // missing or extra byte, three digits, an empty field, a sign, blanks, or trailing text.
    const Case cases[] = {
        {"02-33-13-0A-52", "02-33-13-0a-52"},
        {"2-33-13-a-52", "02-33-13-0a-52"},
        {"ff-FF-fF-0-00", "ff-ff-ff-00-00"},
        {"0233130A52", nullptr},
        {"", nullptr},
        {" 02-33-13-0A-52", nullptr},
        {"02-33-13-0A-52 ", nullptr},
        {"+2-33-13-0A-52", nullptr},
        {"02-33-13-0A-52-00", nullptr},
        {"02-33-13-0A-52x", nullptr},
        {"02-33-13-0A", nullptr},
        {"02-33-13-0A-", nullptr},
        {"023-3-13-0A-52", nullptr},
        {"02--33-13-0A-52", nullptr},
        {"02-33-13-0G-52", nullptr},
    };
    for (const Case& c : cases) {
        const auto code = ParseStringRepresentation(QString::fromLatin1(c.text));
        if (!c.code) {
            EXPECT_FALSE(code) << c.text;
        } else {
            ASSERT_TRUE(code) << c.text;
            EXPECT_EQ(StringRepresentation(*code), QString::fromLatin1(c.code)) << c.text;
        }
    }
    // Text beyond Latin-1 is refused as well.
    EXPECT_FALSE(ParseStringRepresentation(u"02-33-13-0A-5\u0662"));
}

TEST(HelvoCode, NearestFrequencyOfTheTable)
{
    struct Case {
        std::int32_t typed, nearest;
    };
    // Out-of-range input clamps to the table's ends. 146 006 250 is 6 250 Hz from both neighbours,
    // and the tie goes to the higher one.
    const Case cases[] = {
        {0, 146'000'000},           {-5, 146'000'000},
        {999'999'999, 174'000'000}, {174'000'001, 174'000'000},
        {146'000'000, 146'000'000}, {146'006'250, 146'012'500},  // between two entries: the higher
        {146'006'249, 146'000'000}, {146'012'499, 146'012'500},
        {160'000'000, 160'000'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestFrequency(c.typed), c.nearest) << c.typed;
    // Every frequency on the grid corrects to a table frequency no further than its neighbours.
    for (std::int32_t f = 146'000'000; f <= 174'000'000; f += 6'250)
        ASSERT_TRUE(CodeOfFrequency(NearestFrequency(f))) << f;
}

TEST(HelvoCode, Messages)
{
    // The server test compares its error descriptions against these same texts.
    EXPECT_EQ(ChecksumMismatchMessage(), QStringLiteral("Не сошлась контрольная сумма."));
    EXPECT_EQ(FrequencyNotFoundMessage(), QStringLiteral("Не удалось извлечь значение частоты."));
    EXPECT_EQ(CodeNotGeneratedMessage(146'006'250),
              QStringLiteral("Для частоты 146006250 Гц  не удалось сгенерировать\nHEX-код. Обратитесь в службу "
                             "технической поддержки\n\"Брондал\"."));
}
