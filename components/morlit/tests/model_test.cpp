// The base Morlit image: the factory image byte by byte, the bytes forced on binding, the
// recognition of an image, the zone-flag and auto-test codes, and the reading of a series of
// event codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "common/alarmpanels/eventhexcode.h"
#include "common/alarmpanels/eventhexcodeseries.h"
#include "morlithexcodes.h"
#include "morlitmemorymap.h"
#include "platform/ui/messageboxrecorder.h"

using namespace NMorlit_;
using TError = IHEXCode_::THEXCodeConversionError_;

namespace {

// Every read error the series reader shows starts with this header; the recorder below expects it
// in front of the checksum message.
const QString kReadHeader = QStringLiteral("Ошибка считывания карты памяти:\n");

TEST(MorlitImage, DefaultImageIsTheFactoryImage)
{
    // Any byte no put call names stays 0x00, so the comparison also checks the gaps between the
    // listed ranges, such as bytes 109 to 121.
    std::vector<std::uint8_t> expected(ImageSize, 0x00);
    // Writes the listed values one after another from `at`, each cut to a byte, so one call covers
    // a run such as the eleven bytes 89..99.
    const auto put = [&](std::size_t at, std::initializer_list<int> bytes) {
        for (int b : bytes)
            expected[at++] = static_cast<std::uint8_t>(b);
    };
    // The fourteen slots: ZMF, object 1, low byte 0x00; zones open at rest (alarm code first).
    put(0, {0x35, 0x24, 0x00, 0x04, 0x00});   // zone 1: AI, RG
    put(6, {0x67, 0x88, 0x00, 0x84, 0x80});
    put(12, {0x5F, 0x24, 0x00, 0x84, 0x00});  // zone 2: AJ, RG
    put(18, {0x67, 0x88, 0x00, 0x84, 0x80});
    put(24, {0x2D, 0x25, 0x00, 0x04, 0x00});  // zone 3: AK, RG
    put(30, {0x67, 0x88, 0x00, 0x84, 0x80});
    put(36, {0x65, 0x6C, 0x00, 0x84, 0x80});  // arming PC
    put(42, {0x18, 0x74, 0x00, 0x84, 0x80});  // disarming PS
    put(48, {0x7F, 0x89, 0x00, 0x84, 0x80});  // zone 5: RI, RJ
    put(54, {0x3C, 0x8A, 0x00, 0x04, 0x80});
    put(60, {0x78, 0x94, 0x00, 0x84, 0x80});  // manual test SE
    put(66, {0x4E, 0x8B, 0x00, 0x84, 0x80});  // battery RM
    put(72, {0x1A, 0x90, 0x00, 0x84, 0x80});  // blocking RW
    put(78, {0x0A, 0x95, 0x00, 0x04, 0x80});  // automatic test SF
    put(84, {0x0A, 0x05, 0x0A, 0xB4, 0x00});
    put(89, {0x00, 0x10, 0x02, 0x33, 0x0F, 0xFA, 0x02, 0x33, 0x13, 0x0A, 0x00});
    put(100, {0x17, 0x00, 0x08, 0x00, 0x1E, 0x1E, 0x1E, 0x00, 0x1E});
    put(122, {0x07, 0x03});
    // The whole image is compared as one vector, so a failure prints both images instead of
    // stopping at the first wrong byte.
    const auto& image = DefaultImage();
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.end()), expected);

    // The class reads back each slot's factory code, with object 1 and low byte 0x00.
    std::array<std::uint8_t, ImageSize> bytes = image;
    // SCOPED_TRACE(at) names the failing offset. ASSERT_NO_THROW returns only from the lambda, so
    // a slot that throws skips its own remaining checks, but later slots are still checked.
    const auto decodes = [&](std::size_t at, const char* code) {
        SCOPED_TRACE(at);
        TEventHEXCode_ hex(bytes.data() + at);
        ASSERT_NO_THROW(hex.Decode(fvZMF));
        EXPECT_EQ(hex.GetCode(), QLatin1String(code));
        EXPECT_EQ(hex.GetObjectNumber(), 1);
        EXPECT_EQ(hex.GetCSFormatLoByte(), 0x00);
    };
    for (int z = 0; z < Zones; ++z) {
        // With the factory zones open at rest, slot 0 holds the alarm code and slot 1 the restore
        // code, so both are checked against the ZMF defaults in that order.
        decodes(ZoneSlotOffset(z, 0), ZoneAlarmDefaults[static_cast<std::size_t>(z)].zmf);
        decodes(ZoneSlotOffset(z, 1), ZoneRestoreDefaults[static_cast<std::size_t>(z)].zmf);
    }
    for (std::size_t c = 0; c < DeviceCodes; ++c)
        decodes(DeviceCodeOffsets[c], DeviceDefaults[c].zmf);
}

TEST(MorlitImage, AdjustForcesReservedBitsBytesAndModelCode)
{
    struct Case {
        std::size_t offset;
        std::uint8_t before;
        std::uint8_t after;
    };
    // Each case starts from the same patterned image with only one byte changed. The pairs show
    // the masks: byte 100 0xFF becomes 0x17 and 0x08 becomes 0x00; byte 102 0x10 becomes 0x18 and
    // 0xFF becomes 0x1F; bytes such as 107 and 110 become 0x00; byte 123 becomes 0x03 whatever it
    // held.
    const std::vector<Case> cases{
        {88, 0xFF, 0x7F},  {88, 0x7F, 0x7F},  {100, 0xFF, 0x17}, {100, 0x08, 0x00}, {101, 0xFF, 0x17},
        {102, 0x00, 0x08}, {102, 0xFF, 0x1F}, {102, 0x10, 0x18}, {107, 0x1E, 0x00}, {109, 0xFF, 0x00},
        {110, 0x01, 0x00}, {111, 0x01, 0x00}, {115, 0x01, 0x00}, {117, 0x01, 0x00}, {118, 0x01, 0x00},
        {119, 0x01, 0x00}, {123, 0x00, 0x03}, {123, 0x01, 0x03}, {123, 0x02, 0x03}, {123, 0xFF, 0x03},
    };
    // Only these offsets may change. Every other byte must come out of AdjustMemoryMap as it went
    // in.
    const std::vector<std::size_t> forced{88, 100, 101, 102, 107, 109, 110, 111, 115, 117, 118, 119, 123};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte " << c.offset << " = " << int{c.before});
        std::vector<std::uint8_t> image(ImageSize);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 37 + 5);
        image[c.offset] = c.before;
        const std::vector<std::uint8_t> before = image;
        AdjustMemoryMap(image);
        EXPECT_EQ(image[c.offset], c.after);
        // Nothing outside the forced bytes moves.
        for (std::size_t i = 0; i < ImageSize; ++i)
            if (std::find(forced.begin(), forced.end(), i) == forced.end()) {
                EXPECT_EQ(image[i], before[i]) << i;
            }
    }
    // An adjusted image is recognised as a base Morlit.
    std::vector<std::uint8_t> image(ImageSize, 0x02);
    AdjustMemoryMap(image);
    EXPECT_TRUE(RecognizeImage(image));
}

TEST(MorlitImage, Recognition)
{
    std::vector<std::uint8_t> image(DefaultImage().begin(), DefaultImage().end());
    EXPECT_TRUE(RecognizeImage(image));
    // Every code other than ModelCode is refused; 0x83 also tests that a set high bit does not
    // pass.
    for (std::uint8_t code : {0x00, 0x01, 0x02, 0x04, 0x83, 0xF0}) {
        image[ModelCodeOffset] = code;
        EXPECT_FALSE(RecognizeImage(image)) << int{code};
    }
    image[ModelCodeOffset] = ModelCode;
    // An image one byte short is refused even with the right model code. One byte too long, after
    // push_back, is still accepted.
    EXPECT_FALSE(RecognizeImage(std::span<const std::uint8_t>(image).first(ImageSize - 1)));
    image.push_back(0);
    EXPECT_TRUE(RecognizeImage(image));
}

TEST(MorlitImage, SlotsOfAZoneFollowItsInitialState)
{
    // An open zone (state 1) has its alarm code in slot 0. A closed zone (state 0) swaps the
    // slots, with its restore code first.
    EXPECT_EQ(AlarmSlot(1), 0);
    EXPECT_EQ(RestoreSlot(1), 1);
    EXPECT_EQ(AlarmSlot(0), 1);
    EXPECT_EQ(RestoreSlot(0), 0);
    // Zone index 3 is zone 5, at 48 and 54. The slots of zone 4's place, 36 and 42, hold the
    // arming and disarming codes instead.
    const std::size_t expected[Zones][2] = {{0, 6}, {12, 18}, {24, 30}, {48, 54}};
    for (int z = 0; z < Zones; ++z)
        for (int s = 0; s < 2; ++s)
            EXPECT_EQ(ZoneSlotOffset(z, s), expected[z][s]) << z << s;
}

// --- HEX codes ---

TEST(MorlitHEXCodes, ZoneFlagsUseTheZoneBitsWithTheirPolarities)
{
    // Zone index 0..3 is zones 1, 2, 3, 5; zone 4's bit 0x08 is nobody's.
    const std::uint8_t bits[Zones] = {0x01, 0x02, 0x04, 0x10};
    for (int z = 0; z < Zones; ++z) {
        SCOPED_TRACE(z);
        // The start values mean that no zone is 24-hour or has an exit delay, and that every zone
        // is open. The 24-hour byte and the initial-state byte are read inverted: in one a set bit
        // means not 24-hour, in the other it means closed.
        std::uint8_t hour24 = 0x17, exitDelays = 0x00, states = 0x08;
        T24HourZonesHEXCode_ h(&hour24);
        TExitDelaysHEXCode_ e(&exitDelays);
        TInitialStatesHEXCode_ s(&states);
        EXPECT_FALSE(h.Get(z));
        EXPECT_FALSE(e.Get(z));
        EXPECT_EQ(s.Get(z), 1);

        h.Set(z, true);  // a 24-hour zone clears its bit
        e.Set(z, true);
        s.Set(z, 0);  // closed at rest sets it
        // Each Set touches only its zone's bit. For zone index 3 the 24-hour byte goes from 0x17
        // to 0x07.
        EXPECT_EQ(hour24, 0x17 & ~bits[z]);
        EXPECT_EQ(exitDelays, bits[z]);
        EXPECT_EQ(states, 0x08 | bits[z]);
        EXPECT_TRUE(h.Get(z));
        EXPECT_TRUE(e.Get(z));
        EXPECT_EQ(s.Get(z), 0);

        // A state other than 0 or 1 leaves the byte as it was, so the next Set(z, 1) is what
        // clears the bit again.
        s.Set(z, 2);  // no such state: nothing changes
        EXPECT_EQ(states, 0x08 | bits[z]);
        s.Set(z, 1);
        h.Set(z, false);
        e.Set(z, false);
        EXPECT_EQ(states, 0x08);
        EXPECT_EQ(hour24, 0x17);
        EXPECT_EQ(exitDelays, 0x00);
    }
    std::uint8_t byte = 0x5A;
    TExitDelaysHEXCode_ outside(&byte);
    // Indexes outside 0..3, zone 4's place among them, map to no bit. Get gives false and Set
    // changes nothing, so 0x5A survives unchanged.
    for (int z : {-1, 4, 5}) {
        outside.Set(z, true);
        outside.Set(z, false);
        EXPECT_FALSE(outside.Get(z));
    }
    EXPECT_EQ(byte, 0x5A);
}

TEST(MorlitHEXCodes, AutoTestInterval)
{
    const QString zero = QStringLiteral("Интервал автотеста не может быть нулевым!!!");
    const QString whole = QStringLiteral("Интервал автотеста должен содержать целое число мин.!!!");
    const QString range = QStringLiteral("Интервал автотеста должен принадлежать диапазону 1 - 5461 мин.!!!");
    struct Read {
        std::uint8_t high, low;
        long minutes;  // 0: the message
        QString message;
    };
    // The pairs agree with minutes times 12 stored high byte first: 15 minutes is 180 = 0x00B4, 1
    // is 0x000C, 5461 is 0xFFFC. 0x00B5 = 181 is not a multiple of 12 and gives the whole-minutes
    // message; zero gives its own message.
    for (const Read& r : std::vector<Read>{{0x00, 0xB4, 15, {}},
                                           {0x00, 0x0C, 1, {}},
                                           {0xFF, 0xFC, 5461, {}},
                                           {0x00, 0xB5, 0, whole},
                                           {0xFF, 0xFF, 0, whole},
                                           {0x00, 0x00, 0, zero}}) {
        SCOPED_TRACE(testing::Message() << int{r.high} << " " << int{r.low});
        std::uint8_t high = r.high, low = r.low;
        TMorlitAutoTestIntervalHEXCode_ code(&high, &low);
        // Zero minutes marks a row where reading must throw, and the message in that row is
        // compared.
        if (r.minutes) {
            EXPECT_EQ(code.GetAutoTestInterval(), r.minutes);
        } else {
            try {
                code.GetAutoTestInterval();
                ADD_FAILURE() << "no error";
            } catch (const TError& e) {
                EXPECT_EQ(e.Message(), r.message);
            }
        }
    }
    struct Write {
        long minutes;
        std::uint8_t high, low;  // as stored; the bytes stay 0x12 0x34 after a refusal
        bool refused;
    };
    for (const Write& w : std::vector<Write>{{5461, 0xFF, 0xFC, false},
                                             {1, 0x00, 0x0C, false},
                                             {15, 0x00, 0xB4, false},
                                             {5462, 0x12, 0x34, true},
                                             {0, 0x12, 0x34, true},
                                             {-1, 0x12, 0x34, true}}) {
        SCOPED_TRACE(w.minutes);
        std::uint8_t high = 0x12, low = 0x34;
        TMorlitAutoTestIntervalHEXCode_ code(&high, &low);
        // A refused value throws the range message, and the stored bytes keep 0x12 0x34. The
        // checks after the branch confirm it.
        if (w.refused) {
            try {
                code.SetAutoTestInterval(w.minutes, nullptr);
                ADD_FAILURE() << "no error";
            } catch (const TError& e) {
                EXPECT_EQ(e.Message(), range);
            }
        } else {
            code.SetAutoTestInterval(w.minutes, nullptr);
        }
        EXPECT_EQ(high, w.high);
        EXPECT_EQ(low, w.low);
    }
    // The correction clamps into 1..5461: 0 becomes 1, 9999 becomes 5461, and values inside the
    // range pass unchanged.
    EXPECT_EQ(TMorlitAutoTestIntervalHEXCode_::CorrectAutoTestInterval(0), 1);
    EXPECT_EQ(TMorlitAutoTestIntervalHEXCode_::CorrectAutoTestInterval(9999), 5461);
    EXPECT_EQ(TMorlitAutoTestIntervalHEXCode_::CorrectAutoTestInterval(60), 60);
}

// --- a series of event codes ---

struct SeriesCode {
    TZMFVersion_ format;
    std::uint16_t object;
    std::uint8_t loByte;
    const char* code;
};

TEST(EventHEXCodeSeries, ObjectNumberAndFormatOverTheSeries)
{
    // The recorder fails the test on any message box it was not told to expect. None is expected
    // in these cases.
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    struct Case {
        const char* name;
        TZMFVersion_ format;
        std::vector<SeriesCode> codes;
        std::optional<std::uint8_t> formatLoByte;
        std::optional<std::uint16_t> object;
        bool loBytesMatch;
    };
    // The object number is empty when two codes name different objects or when there is no code.
    // LoBytesMatch compares the codes' low bytes with the format's low byte, and with std::nullopt
    // it only asks whether the codes agree among themselves.
    const std::vector<Case> cases{
        {"one object and format", fvZMF, {{fvZMF, 7, 0x00, "AI"}, {fvZMF, 7, 0x00, "RG"}}, 0x00, 7, true},
        {"two objects", fvZMF, {{fvZMF, 7, 0x00, "AI"}, {fvZMF, 8, 0x00, "RG"}}, 0x00, std::nullopt, true},
        {"codes name another format", fvZMF, {{fvZMF, 1, 0x01, "AI"}, {fvZMF, 1, 0x01, "RG"}}, 0x00, 1, false},
        {"codes disagree, format unreadable", fvZMF, {{fvZMF, 1, 0x00, "AI"}, {fvZMF, 1, 0x08, "RG"}},
         std::nullopt, 1, false},
        {"format unreadable, codes agree", fvZMF, {{fvZMF, 1, 0x08, "AI"}}, std::nullopt, 1, true},
        // 1796 = 0x0704: ZMF keeps bit 2 in its codes, NewZMF clears it; both name the format.
        {"ZMF, format with bit 2", fvZMF, {{fvZMF, 3, 0x04, "AI"}, {fvZMF, 3, 0x04, "SE"}}, 0x04, 3, true},
        {"NewZMF, format with bit 2", fvNewZMF, {{fvNewZMF, 3, 0x04, "AA"}, {fvNewZMF, 3, 0x04, "SM"}}, 0x04, 3,
         true},
        {"NewZMF, bit 2 only differs", fvNewZMF, {{fvNewZMF, 3, 0x00, "AA"}}, 0x04, 3, true},
        {"ZMF, codes with bit 2, format without", fvZMF, {{fvZMF, 3, 0x04, "AI"}}, 0x00, 3, false},
        {"no code", fvZMF, {}, 0x00, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The byte buffers are sized once before any code is made, so the pointers each code keeps
        // stay valid while `codes` grows.
        std::vector<std::array<std::uint8_t, 6>> bytes(c.codes.size());
        std::vector<TEventHEXCode_> codes;
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            codes.emplace_back(bytes[i].data());
            const SeriesCode& s = c.codes[i];
            codes.back().Codify(s.format, s.object, s.loByte, QLatin1String(s.code));
        }
        TEventHEXCodeSeriesReader_ reader(c.format, kReadHeader);
        for (std::size_t i = 0; i < codes.size(); ++i)
            EXPECT_EQ(reader.Read(&codes[i]), QLatin1String(c.codes[i].code));
        EXPECT_TRUE(reader.AllRead());
        EXPECT_EQ(reader.ObjectNumber(), c.object);
        EXPECT_EQ(reader.LoBytesMatch(c.formatLoByte), c.loBytesMatch);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST(EventHEXCodeSeries, ACodeThatDoesNotDecodeIsSkippedWithItsMessage)
{
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    std::array<std::array<std::uint8_t, 6>, 3> bytes{};
    std::vector<TEventHEXCode_> codes;
    for (auto& b : bytes) {
        codes.emplace_back(b.data());
        codes.back().Codify(fvZMF, 12, 0x00, QStringLiteral("PC"));
    }
    // Flipping one bit of the second code's first byte breaks its check value, so only that code
    // fails to decode.
    bytes[1][0] ^= 0x01;  // check value broken
    // Exactly one box with OK is expected, and its text is the header followed by the checksum
    // message.
    boxes.expect(platform::ui::Answer::Ok, kReadHeader + QStringLiteral("Несовпадение контрольной суммы."));
    TEventHEXCodeSeriesReader_ reader(fvZMF, kReadHeader);
    EXPECT_EQ(reader.Read(&codes[0]), QStringLiteral("PC"));
    // A code that fails gives std::nullopt, and reading goes on with the next one. Its object is
    // not counted, and 12 still comes from the two good codes.
    EXPECT_EQ(reader.Read(&codes[1]), std::nullopt);
    EXPECT_EQ(reader.Read(&codes[2]), QStringLiteral("PC"));
    // A null code also gives std::nullopt. After the failed code, AllRead is false.
    EXPECT_EQ(reader.Read(nullptr), std::nullopt);
    EXPECT_FALSE(reader.AllRead());
    EXPECT_EQ(reader.ObjectNumber(), 12);
    EXPECT_EQ(boxes.boxes().size(), 1u);

    // The writer gives every code of the series one object and one low byte.
    TEventHEXCodeSeriesWriter_ writer{fvNewZMF, 8150, 0x07};
    writer.Write(codes[0], QStringLiteral("TR"));
    writer.Write(codes[1], QStringLiteral("AA"));
    // "A1" cannot be written and throws. Only the first two codes are read back.
    EXPECT_THROW(writer.Write(codes[2], QStringLiteral("A1")), TError);
    TEventHEXCodeSeriesReader_ again(fvNewZMF, kReadHeader);
    EXPECT_EQ(again.Read(&codes[0]), QStringLiteral("TR"));
    EXPECT_EQ(again.Read(&codes[1]), QStringLiteral("AA"));
    EXPECT_EQ(again.ObjectNumber(), 8150);
    EXPECT_TRUE(again.LoBytesMatch(0x07));
    // The writer was given 0x07, but the stored low byte is 0x03, since NewZMF clears bit 2.
    // LoBytesMatch(0x07) still holds, because that bit is ignored for NewZMF.
    EXPECT_EQ(codes[0].GetCSFormatLoByte(), 0x03);
}

}  // namespace
