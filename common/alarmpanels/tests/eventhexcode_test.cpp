// The five-byte event HEX code: worked examples, round trips through the class, the faults it
// names, and the decoding of a series.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/alarmpanels/eventhexcode.h"
#include "common/alarmpanels/eventhexcoderules.h"
#include "platform/ui/messageboxrecorder.h"
#include "support.h"
#include "tests/support/testsupport.h"

namespace {

using Bytes = std::array<std::uint8_t, 5>;
using Error = IHEXCode_::THEXCodeConversionError_;

const QString kObjectMessage = QStringLiteral("Номер объекта должен принадлежать диапазону 1-8150!");
const QString kCheckSumMessage = QStringLiteral("Несовпадение контрольной суммы.");
// Codify's message for two capital letters that are past the last accepted code.
const QString kRangeMessage = QStringLiteral("Код события должен входить в диапазон \"AA\"-\"TQ\".");
const QString kSymbolsMessage = QStringLiteral("Код события должен состоять из двух заглавных латинских букв!!!");

// Bytes of a code whose plain value names `object` (no range check), with a correct check value.
Bytes forge(TZMFVersion_ format, std::uint16_t eventNumber, std::uint16_t object, std::uint8_t loByte)
{
    namespace rules = NEventHEXCodeRules_;
    // PlainValue combines the event number and the object without a range check; Encode then
    // applies the format's coding rule keyed by the low byte.
    const std::uint32_t encoded = rules::Encode(format, loByte, rules::PlainValue(eventNumber, object));
    const auto body = rules::LayOut(encoded, loByte);
    // Byte 0 stays zero while the four body bytes are placed, then is replaced by the check value
    // computed over the image.
    Bytes bytes{0, body[0], body[1], body[2], body[3]};
    bytes[0] = rules::CheckValue(bytes.data());
    return bytes;
}

TEST(EventHEXCode, WorkedExamplesCodifyAndDecode)
{
    struct Case {
        TZMFVersion_ format;
        std::uint16_t object;
        std::uint8_t loByte;
        const char* code;
        Bytes bytes;
        std::uint8_t decodedLoByte;
    };
    // Each case gives the codified bytes and the low byte read back. NewZMF clears bit 2 of the
    // low byte: 0xFF gives 0xFB and 0x07 gives 0x03, while 0x5A, whose bit 2 is already clear,
    // stays 0x5A.
    const std::vector<Case> cases{
        {fvZMF, 1, 0x00, "AA", {0x57, 0x20, 0x00, 0x04, 0x00}, 0x00},
        {fvZMF, 8150, 0xFF, "TR", {0x6B, 0x62, 0xFD, 0x77, 0x01}, 0xFF},
        {fvZMF, 1234, 0x07, "BC", {0x1B, 0xCB, 0x06, 0xAB, 0xE5}, 0x07},
        {fvNewZMF, 1, 0x00, "AA", {0x27, 0x30, 0x02, 0xB0, 0x3C}, 0x00},
        {fvNewZMF, 8150, 0xFF, "TR", {0x0A, 0x83, 0xFB, 0x03, 0x4E}, 0xFB},
        {fvNewZMF, 1234, 0x07, "BC", {0x39, 0xDD, 0x01, 0x03, 0xCE}, 0x03},
        {fvNewZMF, 4321, 0x5A, "TQ", {0x52, 0x70, 0x58, 0x4E, 0x0D}, 0x5A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " object " << c.object << " format " << int{c.format});
        Bytes image{};
        // The object reads and writes the caller's five bytes in place, so image shows exactly
        // what Codify wrote.
        TEventHEXCode_ code(image.data());
        code.Codify(c.format, c.object, c.loByte, QString::fromLatin1(c.code));
        EXPECT_EQ(image, c.bytes);
        EXPECT_EQ(code.GetCSFormatLoByte(), c.decodedLoByte);

        // A second object over the same bytes shows that decoding relies only on what was written.
        TEventHEXCode_ reader(image.data());
        reader.Decode(c.format);
        EXPECT_EQ(reader.GetCode(), QString::fromLatin1(c.code));
        EXPECT_EQ(std::uint16_t{reader.GetObjectNumber()}, c.object);
        EXPECT_EQ(reader.GetCSFormatLoByte(), c.decodedLoByte);
    }
}

TEST(EventHEXCode, EveryObjectAndEveryCodeRoundTripsThroughTheClass)
{
    Bytes image{};
    TEventHEXCode_ code(image.data());
    TEventHEXCode_ reader(image.data());
    int failures = 0;
    auto roundTrip = [&](TZMFVersion_ format, unsigned object, unsigned number, std::uint8_t loByte) {
        const QString text = static_cast<QString>(TEventCode_(number));
        code.Codify(format, static_cast<std::uint16_t>(object), loByte, text);
        reader.Decode(format);
        const std::uint8_t expectedLoByte = format == fvNewZMF ? loByte & 0xFB : loByte;
        if (reader.GetCode() != text || reader.GetObjectNumber() != object ||
            reader.GetCSFormatLoByte() != expectedLoByte) {
            // Only the first five failures are reported, so a broken rule does not flood the
            // output; any failure still fails the test.
            if (failures++ < 5)
                ADD_FAILURE() << "format " << int{format} << " object " << object << " event " << number;
        }
    };
    for (const TZMFVersion_ format : {fvZMF, fvNewZMF}) {
        // For example, object 100 gets event 700 mod 512 = 188 and low byte 1300 mod 256 = 0x14.
        for (unsigned object = 1; object <= 8150; ++object)
            roundTrip(format, object, object * 7 % 512, static_cast<std::uint8_t>(object * 13));
        // Every event number is paired with objects at both ends of the range and on either side
        // of 32.
        for (unsigned number = 0; number < 512; ++number)
            for (const unsigned object : {1u, 2u, 31u, 32u, 4096u, 8150u})
                roundTrip(format, object, number, static_cast<std::uint8_t>(number ^ object));
    }
}

TEST(EventHEXCode, FieldsAreCheckedAndRefusalsChangeNothing)
{
    Bytes image{};
    TEventHEXCode_ code(image.data());
    // Before any decode, a new object reads object 1 and code AA.
    EXPECT_EQ(std::uint16_t{code.GetObjectNumber()}, 1) << "the object number starts at 1";
    EXPECT_EQ(code.GetCode(), "AA");

    struct Case {
        const char* name;
        std::uint16_t object;
        const char* text;
        std::optional<QString> error;
    };
    const std::vector<Case> cases{
        {"object 0", 0, "AB", kObjectMessage},
        {"object 8151", 8151, "AB", kObjectMessage},
        {"TR is the last code", 8150, "TR", std::nullopt},
        {"TS is past it", 5, "TS", kRangeMessage},
        {"ZZ", 5, "ZZ", kRangeMessage},
        {"lower case", 5, "ab", kSymbolsMessage},
        {"one letter", 5, "A", kSymbolsMessage},
        {"a digit", 5, "A1", kSymbolsMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled with known bytes before each case, so any write by a refused Codify shows up.
        image = Bytes{0x11, 0x22, 0x33, 0x44, 0x55};
        // conversionErrorOf gives the thrown error's message, or nullopt if nothing was thrown.
        EXPECT_EQ(aptest::conversionErrorOf([&] { code.Codify(fvZMF, c.object, 0x10, QString::fromLatin1(c.text)); }), c.error);
        if (c.error) {
            EXPECT_EQ(image, (Bytes{0x11, 0x22, 0x33, 0x44, 0x55})) << "nothing is written";
        }
    }
}

TEST(EventHEXCode, DecodeFailsOnTheCheckValueBeforeAnyFieldAndOnObjectsOutOfRange)
{
    Bytes image{};
    TEventHEXCode_ code(image.data());
    code.Codify(fvNewZMF, 77, 0x38, QStringLiteral("KL"));
    for (int byte = 0; byte < 5; ++byte) {
        SCOPED_TRACE(byte);
        Bytes corrupt = image;
        // Flipping the lowest bit of any one of the five bytes must make the check fail.
        corrupt[static_cast<std::size_t>(byte)] ^= 0x01;
        TEventHEXCode_ reader(corrupt.data());
        // Fields are preset so the test can show that a failed check changes none of them.
        reader.SetObjectParameters(9, 0xA0);
        reader.SetCode(QStringLiteral("BB"));
        EXPECT_EQ(aptest::conversionErrorOf([&] { reader.Decode(fvNewZMF); }), kCheckSumMessage);
        EXPECT_EQ(std::uint16_t{reader.GetObjectNumber()}, 9);
        EXPECT_EQ(reader.GetCSFormatLoByte(), 0xA0);
        EXPECT_EQ(reader.GetCode(), "BB");
    }

    for (const TZMFVersion_ format : {fvZMF, fvNewZMF}) {
        for (const std::uint16_t object : {0, 8151, 8191}) {
            SCOPED_TRACE(testing::Message() << "object " << object << " format " << int{format});
            // Forged bytes carry objects that Codify would refuse, so Decode's own range check is
            // reached.
            Bytes forged = forge(format, 3, object, 0x48);
            TEventHEXCode_ reader(forged.data());
            EXPECT_EQ(aptest::conversionErrorOf([&] { reader.Decode(format); }), kObjectMessage);
            // 0x48 has bit 2 clear, so both formats give back 0x48 unchanged.
            EXPECT_EQ(reader.GetCSFormatLoByte(), 0x48) << "the low byte is read before the object";
            EXPECT_EQ(std::uint16_t{reader.GetObjectNumber()}, 1);
        }
    }
}

TEST(EventHEXCode, DecodeEventCodeTracksObjectsAndLowBytesOverASeries)
{
    tarselsa::test::application();
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    const QString header = QStringLiteral("Ошибка считывания карты памяти:\n");

    struct Step {
        std::uint16_t object;  // 0: a code with a wrong check value
        std::uint8_t loByte;
        const char* code;
        bool objectsAgree;  // the flags after the step
        bool loBytesAgree;
    };
    struct Series {
        const char* name;
        std::vector<Step> steps;
    };
    // Once objects differ (12, then 13), the flag stays false even when 12 comes back.
    const std::vector<Series> series{
        {"all agree", {{12, 0x10, "AB", true, true}, {12, 0x10, "CD", true, true}}},
        {"objects differ", {{12, 0x10, "AB", true, true}, {13, 0x10, "CD", false, true}, {12, 0x10, "EF", false, true}}},
        {"low bytes differ", {{12, 0x10, "AB", true, true}, {12, 0x18, "CD", true, false}}},
        {"a bad code in between", {{12, 0x10, "AB", true, true}, {0, 0, "", true, true}, {12, 0x10, "CD", true, true}}},
    };
    for (const Series& s : series) {
        SCOPED_TRACE(s.name);
        QString text;
        std::uint16_t object = 0;
        std::uint8_t loByte = 0;
        bool objectSeen = false, objectsAgree = true, loByteSeen = false, loBytesAgree = true;
        for (const Step& step : s.steps) {
            Bytes image{};
            TEventHEXCode_ code(image.data());
            const bool bad = step.object == 0;
            if (bad) {
                code.Codify(fvZMF, 1, 0, QStringLiteral("AA"));
                // Flipping bit 6 of the check byte makes this code fail the check value.
                image[0] ^= 0x40;
                // The box text is the header followed by the check-sum message.
                boxes.expect(platform::ui::Answer::Ok, header + kCheckSumMessage);
            } else {
                code.Codify(fvZMF, step.object, step.loByte, QString::fromLatin1(step.code));
            }
            const QString before = text;
            // Returns true only when the code decoded; the shared flags and values carry over from
            // step to step.
            EXPECT_EQ(TEventHEXCode_::DecodeEventCode(&code, fvZMF, text, object, objectSeen, objectsAgree, loByte,
                                                      loByteSeen, loBytesAgree, header),
                      !bad);
            // On success the text is replaced by the decoded code; a failed code leaves it as it
            // was.
            EXPECT_EQ(text, bad ? before : QString::fromLatin1(step.code));
            EXPECT_TRUE(objectSeen);
            EXPECT_TRUE(loByteSeen);
            EXPECT_EQ(objectsAgree, step.objectsAgree);
            EXPECT_EQ(loBytesAgree, step.loBytesAgree);
            if (!bad) {
                EXPECT_EQ(object, step.object);
                EXPECT_EQ(loByte, step.loByte);
            }
        }
    }

    QString text;
    std::uint16_t object = 0;
    std::uint8_t loByte = 0;
    bool objectSeen = false, objectsAgree = true, loByteSeen = false, loBytesAgree = true;
    // A null code gives false and leaves the seen flags untouched.
    EXPECT_FALSE(TEventHEXCode_::DecodeEventCode(nullptr, fvZMF, text, object, objectSeen, objectsAgree, loByte,
                                                 loByteSeen, loBytesAgree, header));
    EXPECT_FALSE(objectSeen);
    // The only box is the one from the bad code in the third series.
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

// ZMF codes carry the format's whole low byte; NewZMF codes carry it with bit 2 cleared.
TEST(EventHEXCode, LowBytesOfCodesAndFormatCompareByEventCodeFormat)
{
    struct Case {
        TZMFVersion_ format;
        std::uint8_t fromCodes;
        std::uint8_t fromFormat;
        bool match;
    };
    // ZMF needs equal bytes. NewZMF compares the codes' byte with the format's byte with bit 2
    // cleared: 0xFF & 0xFB = 0xFB matches, while 0x04 against 0x04 fails because 0x04 & 0xFB is 0.
    const std::vector<Case> cases{
        {fvZMF, 0x00, 0x00, true},     {fvZMF, 0x04, 0x04, true},     {fvZMF, 0x04, 0x00, false},
        {fvZMF, 0x00, 0x04, false},    {fvZMF, 0x01, 0x00, false},    {fvNewZMF, 0x00, 0x04, true},
        {fvNewZMF, 0x00, 0x00, true},  {fvNewZMF, 0xFB, 0xFF, true},  {fvNewZMF, 0x04, 0x04, false},
        {fvNewZMF, 0x04, 0x00, false}, {fvNewZMF, 0x10, 0x18, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TEventHEXCode_::CSFormatLoBytesMatch(c.format, c.fromCodes, c.fromFormat), c.match)
            << int{c.format} << " " << int{c.fromCodes} << " " << int{c.fromFormat};

    // What a code of either format stores for the format's low byte matches that byte.
    for (const TZMFVersion_ format : {fvZMF, fvNewZMF}) {
        Bytes image{};
        TEventHEXCode_ code(image.data());
        code.Codify(format, 100, 0x0C, QStringLiteral("AB"));
        code.Decode(format);
        // 0x0C has bit 2 set, so NewZMF stores 0x08 and ZMF stores 0x0C.
        EXPECT_EQ(code.GetCSFormatLoByte(), format == fvNewZMF ? 0x08 : 0x0C);
        EXPECT_TRUE(TEventHEXCode_::CSFormatLoBytesMatch(format, code.GetCSFormatLoByte(), 0x0C));
    }
}

}  // namespace
