// The GSM transmitters at byte level: default images, the 1.0 normaliser, recognition, codecs,
// transmit modes with the enable matrix, and the checks of the groups. No display.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "components/gsm/gsmmodel.h"

using namespace gsm;
using F = EGsmField_;
using M = EGsmModel_;

namespace {

using Bytes = std::vector<std::uint8_t>;

}  // namespace

// PrintTo sits in Qt's namespace so that GoogleTest finds it by argument-dependent lookup and
// prints a failing QString as quoted UTF-8 text instead of as raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// The default SIM block written out range by range, as the memory map lists it.
Bytes expectedBlock(M model, bool sim2)
{
    // One stretch of the block, from and to both inclusive, so {80, 84} covers five bytes.
    struct Range {
        std::size_t from, to;
        std::vector<std::uint8_t> bytes;  // one byte repeated, or exactly to - from + 1 bytes
    };
    // Only 3.0 puts 60 at byte 7; the other models have a blank there.
    const bool m30 = model == M::Gsm30;
    // Only the two-SIM models write zeros at bytes 87 and 88; the single-SIM models leave blanks
    // there.
    const bool twoSim = m30 || model == M::Gsm20;
    // The blank used as fill throughout the block.
    const std::uint8_t b = 0x20;
    // The ranges must be listed in ascending order and must touch end to end from 0 to 255. The
    // builder below appends them in turn and checks each start against the bytes written so far.
    // The last range writes the signature only for the second block; the first block ends in two
    // zeros.
    std::vector<Range> ranges = {
        {0, 6, {3, 1, 2, 1, 5, 2, 3}},
        {7, 7, {m30 ? std::uint8_t(60) : b}},
        {8, 79, {b}},
        {80, 84, {20, 3, 90, 0, 5}},
        {85, 86, model == M::Gsm11 ? std::vector<std::uint8_t>{b, b} : std::vector<std::uint8_t>{0x68, 0x01}},
        {87, 88, twoSim ? std::vector<std::uint8_t>{0, 0} : std::vector<std::uint8_t>{b, b}},
        {89, 95, {b}},
        {96, 185, {0}},
        {186, 191, {'1', '0', '1', '0', '0', 0}},
        {192, 223, {b}},
        {224, 247, {0}},
        {248, 248, {b}},
        {249, 252, {'7', '7', '7', '7'}},
        {253, 253, {b}},
        {254, 255, sim2 ? std::vector<std::uint8_t>{0xAA, ModelInfo(model).modelByte} : std::vector<std::uint8_t>{0, 0}},
    };
    // Grows to exactly 256 bytes when the table is contiguous, because the last range ends at 255.
    Bytes block;
    for (const Range& r : ranges) {
        // Inclusive count: {8, 79} gives 72 bytes and {186, 191} gives 6.
        const std::size_t n = r.to - r.from + 1;
        // A gap or overlap in the table shows up here as a size that differs from the range's
        // start.
        EXPECT_EQ(block.size(), r.from);
        // A range that lists more than one byte but fewer than n bytes makes at() throw, so a
        // short list fails the test instead of reading past its end.
        for (std::size_t i = 0; i < n; ++i)
            block.push_back(r.bytes.size() == 1 ? r.bytes[0] : r.bytes.at(i));
    }
    return block;
}

// Takes the image by value, so the caller's bytes stay as they were, and returns what AdjustImage
// left in the copy.
Bytes adjusted(M model, Bytes image)
{
    AdjustImage(model, image);
    return image;
}

// Expects from + n to lie within b. Nothing checks this, so callers pass offsets inside
// kImageSize.
Bytes slice(const Bytes& b, std::size_t from, std::size_t n) { return Bytes(b.begin() + from, b.begin() + from + n); }

// For each model, a zeroed image goes through AdjustImage and is compared byte by byte. The first
// 256 bytes must match the unsigned SIM1 block. A two-SIM model's second block must match the
// block that ends in the signature. A single-SIM model has 254 blanks there and then the
// signature.
TEST(GsmImage, DefaultImagesByteExactPerModel)
{
    for (M model : {M::Gsm30, M::Gsm20, M::Gsm12, M::Gsm11}) {
        // The model's number is traced, so a failure names the iteration that produced it.
        SCOPED_TRACE(static_cast<int>(model));
        // An all-zero image carries no signature, so the default writer fills it.
        const Bytes image = adjusted(model, Bytes(kImageSize, 0));
        EXPECT_EQ(slice(image, 0, 256), expectedBlock(model, false));
        // The number of SIMs in ModelInfo decides the shape of bytes 256 to 511.
        const bool twoSim = ModelInfo(model).simCount == 2;
        if (twoSim)
            EXPECT_EQ(slice(image, 256, 256), expectedBlock(model, true));
        else
            EXPECT_EQ(slice(image, 256, 254), Bytes(254, 0x20));
        // In both shapes the image ends with the marker and the model byte: 256 + 254 = 510.
        EXPECT_EQ(image[510], 0xAA);
        EXPECT_EQ(image[511], ModelInfo(model).modelByte);
    }
}

TEST(GsmImage, DefaultWriterRunsOnlyWithoutTheModelsSignature)
{
    // A 2.0 image bound to the 3.0 control: both blocks take the 3.0 defaults.
    Bytes gsm20 = adjusted(M::Gsm20, Bytes(kImageSize, 0));
    // The 2.0 image carries the 2.0 model byte, not the 3.0 one, so binding it to 3.0 rewrites it
    // entirely. The result equals the 3.0 default made from zeros.
    const Bytes as30 = adjusted(M::Gsm30, gsm20);
    EXPECT_EQ(as30, adjusted(M::Gsm30, Bytes(kImageSize, 0)));
    // Byte 7 and byte 263 (256 + 7) hold 60 only in the 3.0 layout. The 2.0 image had a blank in
    // both, so these prove that both blocks were rewritten.
    EXPECT_EQ(as30[7], 60);
    EXPECT_EQ(as30[263], 60);
    // 0x30 is the 3.0 model byte, as in the recognition table below.
    EXPECT_EQ(as30[511], 0x30);

    // A blank EEPROM bound to 1.2: the test interval reads 90, the port "10100".
    const Bytes blank = adjusted(M::Gsm12, Bytes(kImageSize, 0xFF));
    // Bytes 82 and 83 are 90 and 0 in the default block, which reads as the word 90. An image
    // filled with 0xFF has no signature, so it is replaced like a zeroed one.
    EXPECT_EQ(ReadNumber(std::span(blank).subspan(82, 2)), 90);
    // Bytes 186 to 191 hold "10100" followed by a NUL, and the read stops at that NUL.
    EXPECT_EQ(ReadText(std::span(blank).subspan(186, 6)), "10100");

    // A signed image is left alone, whatever else it holds; 0xFF 0xFF reads -1.
    Bytes signedImage(kImageSize, 0xFF);
    // 0xAA followed by 0x12 is the 1.2 signature, so AdjustImage for 1.2 must leave every byte
    // unchanged.
    signedImage[510] = 0xAA;
    signedImage[511] = 0x12;
    EXPECT_EQ(adjusted(M::Gsm12, signedImage), signedImage);
    // The untouched 0xFF bytes at 82 and 83 prove that no default was written: as a signed
    // little-endian word they read -1, not 90.
    EXPECT_EQ(ReadNumber(std::span(signedImage).subspan(82, 2)), -1);
}

// For 1.0, AdjustImage rewrites the image whatever its fill and signature. Only bytes 256 to 319
// survive, bytes 0 to 253 and 320 to 509 become 0xFF, and bytes 254 and 255 become zero. The five
// slices below cover all 512 bytes: 254 + 2 + 64 + 190 + 2.
TEST(GsmImage, Gsm10NormaliserKeepsOnlyTheTelephoneNumbers)
{
    // Three fills, so that a kept byte cannot pass just because it happens to equal the fill.
    for (const std::uint8_t fill : {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(0x5C)}) {
        Bytes image(kImageSize, fill);
        // The cast keeps the low byte, so bytes 256 to 319 get the distinct values 0 to 63 and any
        // shifted copy would be caught.
        for (std::size_t i = 256; i < 320; ++i)
            image[i] = static_cast<std::uint8_t>(i);
        image[510] = 0xAA;
        image[511] = 0x10;  // the signature does not spare the image
        // The signature is written back as 0xAA 0x10 after normalising.
        const Bytes out = adjusted(M::Gsm10, image);
        EXPECT_EQ(slice(out, 0, 254), Bytes(254, 0xFF));
        EXPECT_EQ(slice(out, 254, 2), (Bytes{0, 0}));
        EXPECT_EQ(slice(out, 256, 64), slice(image, 256, 64));
        EXPECT_EQ(slice(out, 320, 190), Bytes(190, 0xFF));
        EXPECT_EQ(slice(out, 510, 2), (Bytes{0xAA, 0x10}));
    }
}

TEST(GsmImage, RecognitionByTheSignatureOnly)
{
    // Parallel arrays: modelBytes[i] is the byte at 511 that marks models[i].
    const std::uint8_t modelBytes[] = {0x30, 0x20, 0x12, 0x11, 0x10};
    const M models[] = {M::Gsm30, M::Gsm20, M::Gsm12, M::Gsm11, M::Gsm10};
    // Each image is signed for one model. HasSignature must accept it for that model alone, so
    // only the diagonal image == model is true.
    for (std::size_t image = 0; image < 5; ++image) {
        Bytes bytes(kImageSize, 0);
        bytes[510] = 0xAA;
        bytes[511] = modelBytes[image];
        for (std::size_t model = 0; model < 5; ++model)
            EXPECT_EQ(HasSignature(models[model], bytes), image == model) << image << " as " << model;
        // One byte short, or a wrong marker: nobody's.
        Bytes shorter(bytes.begin(), bytes.end() - 1);
        // Same length with the model byte intact, but the marker at 510 changed.
        Bytes marker = bytes;
        marker[510] = 0xAB;
        for (M model : models) {
            // 511 bytes are refused even though the last byte looks right, so the image must have
            // its full length.
            EXPECT_FALSE(HasSignature(model, shorter));
            EXPECT_FALSE(HasSignature(model, marker));
        }
    }
    // An empty image is refused and must not be read at 510.
    EXPECT_FALSE(HasSignature(M::Gsm30, {}));
}

// These byte codecs back the image read and write paths. Each test below drives them with buffers
// whose bytes it checks exactly.
TEST(GsmCodecs, TextsNumbersAndSubscriberNumber)
{
    // Blank-padded: read with its blanks, shown up to the first blank, written with blanks.
    Bytes phone(16, 0x20);
    // Copies the three digits without their terminating NUL, so the remaining 13 bytes stay blank.
    std::copy_n("123", 3, phone.begin());
    // With a blank-padded field, ReadText keeps every byte, blanks included: 3 digits and 13
    // blanks.
    EXPECT_EQ(ReadText(phone), "123" + QString(13, u' '));
    // With false, ShowFieldText cuts at the first blank, so the 13 padding blanks disappear.
    EXPECT_EQ(ShowFieldText(ReadText(phone), false, 16), "123");
    // Writing "4567" with false puts four characters in and blanks over the other twelve, whatever
    // was there before.
    WriteText(phone, "4567", false);
    EXPECT_EQ(phone, Bytes({'4', '5', '6', '7', 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32}));
    // A leading blank ends the shown text at once, so " 123" shows as empty.
    EXPECT_EQ(ShowFieldText(" 123", false, 16), "");
    // The shown text is cut to the width: 17 digits give the first 16.
    EXPECT_EQ(ShowFieldText("12345678901234567", false, 16), "1234567890123456");
    // With true, an inner blank does not cut the text.
    EXPECT_EQ(ShowFieldText("a b", true, 32), "a b");

    // Zero-terminated: characters, one NUL, blanks; a field without a NUL ends at its width.
    Bytes apn(32, 0xEE);
    WriteText(apn, "internet", true);
    // Eight characters and one NUL make 9 bytes; the other 23 of the 32 are blanks.
    EXPECT_EQ(slice(apn, 0, 9), Bytes({'i', 'n', 't', 'e', 'r', 'n', 'e', 't', 0}));
    EXPECT_EQ(slice(apn, 9, 23), Bytes(23, 0x20));
    // Forty bytes with a NUL at 32. Passing only the first 32 shows that reading stops at the
    // field's width when no NUL lies inside it.
    Bytes full(40, 'x');
    full[32] = 0;
    EXPECT_EQ(ReadText(std::span(full).first(32)), QString(32, u'x'));

    // The code page: 0xFF is "я" and goes back as 0xFF.
    Bytes ff(16, 0xFF);
    // There is no blank in 16 bytes of 0xFF, so nothing is cut and all 16 characters are shown.
    const QString shown = ShowFieldText(ReadText(ff), false, 16);
    // U+044F is the character that the Windows-1251 code page maps to 0xFF.
    EXPECT_EQ(shown, QString(16, QChar(0x044F)));
    Bytes back(16, 0);
    // Writing the shown text maps each character back to its code-page byte, so the round trip
    // restores 0xFF in every position.
    WriteText(back, shown, false);
    EXPECT_EQ(back, ff);

    // Subscriber number: leading zeros dropped on reading; upper case, padded on writing.
    Bytes number{'0', '0', '7', '0'};
    // Leading zeros are dropped on reading: "0070" reads as "70".
    EXPECT_EQ(ReadObjectNumber(number), "70");
    // Writing pads on the left with '0' to the field's 4 bytes, so "70" gives back "0070".
    WriteObjectNumber(number, "70");
    EXPECT_EQ(number, Bytes({'0', '0', '7', '0'}));
    // Lower-case hex letters are stored in upper case.
    WriteObjectNumber(number, "ffff");
    EXPECT_EQ(number, Bytes({'F', 'F', 'F', 'F'}));
    // Upper-casing and zero padding together: "a1" becomes "00A1".
    WriteObjectNumber(number, "a1");
    EXPECT_EQ(number, Bytes({'0', '0', 'A', '1'}));

    // Signed byte and word.
    EXPECT_EQ(ReadNumber(Bytes{0xFF}), -1);
    // Two bytes are read as a little-endian word: 0x2C + 0x01 * 256 = 300.
    EXPECT_EQ(ReadNumber(Bytes{0x2C, 0x01}), 300);
    Bytes word(2);
    // 360 is 0x0168, stored low byte first as 0x68 0x01, the same bytes that the default block
    // holds at 85 and 86 for every model but 1.1.
    WriteNumber(word, 360);
    EXPECT_EQ(word, Bytes({0x68, 0x01}));
}

// A text is written, saved and shown after a save as its field reads it back: a subscriber number
// the field holds in upper case without leading zeros, anything else without the blanks around it.
TEST(GsmCodecs, TextsAsWrittenReadBackAsShown)
{
    // Each case gives a field, the text as typed, and the text TextAsWritten must give. loaded
    // marks a text that the program put into the edit and that has not been edited since.
    const struct {
        F field;
        const char* typed;
        const char* written;
        bool loaded = false;  // as the program put it into the edit
    } cases[] = {
        {F::ObjectNumber, "00a1", "A1"},  {F::ObjectNumber, " ffff ", "FFFF"}, {F::ObjectNumber, "0070", "70"},
        {F::ObjectNumber, "1", "1"},      {F::ObjectNumber, "0001", "1"},      {F::ObjectNumber, "0", "0"},
        {F::ObjectNumber, "g1", "g1"},    {F::ObjectNumber, "0001f", "0001f"}, {F::ObjectNumber, "10000", "10000"},
        {F::Phone1, " 00a1 ", "00a1"},    {F::Apn, "\tab c ", "ab c"},
        // A telephone as loaded loses only the blanks around it; other texts all white space.
        {F::Phone4, " \t123\r ", "\t123\r", true},
        {F::Phone1, "\t123\r", "123"},
        {F::Apn, "\tab c ", "ab c", true},
        {F::ObjectNumber, "\t00a1", "A1", true},
    };
    // Each case runs TextAsWritten, and some of them also go through the subscriber number's
    // bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TextAsWritten(c.field, c.typed, c.loaded), c.written);
        // Only subscriber numbers that parse as hex, have at most 4 characters and are not zero go
        // through the bytes. "A1" does. "g1" does not parse, "0001f" and "10000" are 5 characters,
        // and "0" is zero.
        if (c.field != F::ObjectNumber || !ParseHex(c.written) || QString(c.written).size() > 4 ||
            *ParseHex(c.written) == 0)
            continue;
        // What the field holds reads back as written, whatever the case and zeros typed.
        Bytes number(4, 0x20);
        // The typed text, not the written one, goes into the field. So " ffff " and "00a1" must
        // give the same bytes as "FFFF" and "A1".
        WriteObjectNumber(number, c.typed);
        // Read back and shown at the field's 4-character width, the bytes must give exactly the
        // written form.
        EXPECT_EQ(ShowFieldText(ReadObjectNumber(number), false, 4), c.written);
        Bytes again(4, 0x20);
        WriteObjectNumber(again, c.written);
        // Writing the written form must produce the same 4 bytes, so the typed form and the
        // written form cannot differ once saved.
        EXPECT_EQ(again, number);
    }
}

TEST(GsmCodecs, NumbersAreParsedStrictly)
{
    // std::nullopt is the expected result of a text the parser must refuse.
    const struct {
        const char* text;
        std::optional<long> decimal, hex;
    } cases[] = {
        {"80", 80, 0x80},     {"80ab", std::nullopt, 0x80AB}, {"1G", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt}, {" 1", std::nullopt, std::nullopt}, {"-5", -5, std::nullopt},
        {"ffff", std::nullopt, 0xFFFF}, {"0443", 443, 0x443},
    };
    // Both parsers refuse an empty text and a leading blank. Only the decimal parser takes a sign
    // ("-5"), only the hex parser takes letters, and both accept leading zeros ("0443").
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDecimal(c.text), c.decimal) << c.text;
        EXPECT_EQ(ParseHex(c.text), c.hex) << c.text;
    }
}

TEST(GsmModes, OfferedModesAndTheModeAByteSelects)
{
    // The modes a model offers, in the order of its list. 1.1's list is {3, 2}, not ascending.
    EXPECT_EQ(std::vector<int>(ModelInfo(M::Gsm30).modes.begin(), ModelInfo(M::Gsm30).modes.end()),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(std::vector<int>(ModelInfo(M::Gsm12).modes.begin(), ModelInfo(M::Gsm12).modes.end()),
              (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<int>(ModelInfo(M::Gsm11).modes.begin(), ModelInfo(M::Gsm11).modes.end()),
              (std::vector<int>{3, 2}));
    // EffectiveMode maps a stored mode value to the mode that is used. A value a model does not
    // offer gives 3. On 3.0, 9 and 255 give 3. On 2.0 and 1.2, 5 gives 3. On 1.1, 1 and 4 give 3,
    // and on 2.0 a negative value also gives 3.
    const struct {
        M model;
        long value;
        int mode;
    } cases[] = {
        {M::Gsm30, 0, 3}, {M::Gsm30, 9, 3}, {M::Gsm30, 7, 7}, {M::Gsm30, 5, 5}, {M::Gsm20, 5, 3}, {M::Gsm12, 5, 3},
        {M::Gsm12, 4, 4}, {M::Gsm11, 2, 2}, {M::Gsm11, 1, 3}, {M::Gsm11, 4, 3}, {M::Gsm30, 255, 3}, {M::Gsm20, -1, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectiveMode(c.model, c.value), c.mode) << int(c.model) << " " << c.value;
    // Mode 6 has its own display text, which the reach messages below draw on for other modes.
    EXPECT_EQ(ModeText(6), "Канал GPRS - основной, CSD - резервный");
}

TEST(GsmModes, EnableMatrixPerModel)
{
    // Per model and mode: phones/check box/rings, HANDSHAKE-KISSOFF-retries, CSD, GPRS.
    const struct {
        M model;
        int mode;
        bool phones, handshake, csd, gprs;
    } cases[] = {
        {M::Gsm30, 1, true, true, false, false},   {M::Gsm30, 2, false, false, false, true},
        {M::Gsm30, 3, true, true, false, true},    {M::Gsm30, 4, true, true, false, true},
        {M::Gsm30, 5, true, false, true, false},   {M::Gsm30, 6, true, false, true, true},
        {M::Gsm30, 7, true, false, true, true},    {M::Gsm20, 1, true, true, false, false},
        {M::Gsm20, 2, false, false, false, true},  {M::Gsm12, 4, true, true, false, true},
        {M::Gsm11, 3, true, true, false, true},    {M::Gsm11, 2, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.model) << " mode " << c.mode);
        // The states for SIM1 only. SIM2 is checked separately below.
        const auto s = FieldStates(c.model, ESim_::Sim1, c.mode);
        for (F f : {F::Phone1, F::Phone4, F::MoveSuccessNumber, F::RingCount, F::RingInterval})
            EXPECT_EQ(s.Enabled(f), c.phones);
        for (F f : {F::HandshakeInterval, F::KissOffInterval, F::NoKissOffRetry})
            EXPECT_EQ(s.Enabled(f), c.handshake);
        EXPECT_EQ(s.Enabled(F::CsdAckInterval), c.csd);
        for (F f : {F::Apn, F::SessionInterval, F::ServerPort, F::TestInterval, F::ObjectNumber})
            EXPECT_EQ(s.Enabled(f), c.gprs);
        // DNS is enabled only where GPRS is enabled and the model has a DNS field, so the 3.0 and
        // 2.0 rows expect it disabled.
        EXPECT_EQ(s.Enabled(F::DnsAddress), c.gprs && ModelInfo(c.model).hasDns);
        // The transmit mode itself stays enabled in every row, so that any mode can be chosen
        // again.
        EXPECT_TRUE(s.Enabled(F::TransmitterMode));
    }
    // The SIM2 subscriber number of the two-SIM models is hidden.
    EXPECT_FALSE(FieldStates(M::Gsm30, ESim_::Sim2, 3).Enabled(F::ObjectNumber));
    EXPECT_TRUE(FieldStates(M::Gsm30, ESim_::Sim1, 3).Enabled(F::ObjectNumber));
}

TEST(GsmFields, KeysOfBothSimsAndLimits)
{
    // SIM2 keys are SIM1 keys with "2" appended, as the telephone loop shows for all four numbers.
    EXPECT_EQ(Key(F::Apn, ESim_::Sim1).toQString(), "GprsAPN");
    EXPECT_EQ(Key(F::Apn, ESim_::Sim2).toQString(), "GprsAPN2");
    EXPECT_EQ(Key(F::TransmitterMode, ESim_::Sim2).toQString(), "TransmitterMode2");
    EXPECT_EQ(Key(F::SimSwitchInterval, ESim_::Sim2).toQString(), "PindrelSIMSwitchInterval2");
    const F phones[] = {F::Phone1, F::Phone2, F::Phone3, F::Phone4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Key(phones[i], ESim_::Sim1).toQString(), QStringLiteral("PhoneNumber%1").arg(i + 1));
        EXPECT_EQ(Key(phones[i], ESim_::Sim2).toQString(), QStringLiteral("PhoneNumber%1").arg(i + 1) + "2");
    }
    // On 3.0 the test interval allows 5 characters for SIM1 and only 3 for SIM2, so CharLimit
    // depends on the SIM as well as on the model.
    EXPECT_EQ(CharLimit(M::Gsm30, ESim_::Sim1, F::TestInterval), 5);
    EXPECT_EQ(CharLimit(M::Gsm30, ESim_::Sim2, F::TestInterval), 3);
    EXPECT_EQ(CharLimit(M::Gsm12, ESim_::Sim1, F::TestInterval), 3);
    EXPECT_EQ(CharLimit(M::Gsm12, ESim_::Sim1, F::Apn), 31);
    EXPECT_EQ(CharLimit(M::Gsm12, ESim_::Sim1, F::ServerHost), 25);
    EXPECT_EQ(CharLimit(M::Gsm12, ESim_::Sim1, F::Phone1), 16);
    // HasField tells which fields a model has at all. 3.0 has no DNS field but 1.1 does, and only
    // 3.0 among those checked has the CSD interval.
    EXPECT_TRUE(HasField(M::Gsm30, F::CsdAckInterval));
    EXPECT_FALSE(HasField(M::Gsm20, F::CsdAckInterval));
    EXPECT_FALSE(HasField(M::Gsm30, F::DnsAddress));
    EXPECT_TRUE(HasField(M::Gsm11, F::DnsAddress));
    EXPECT_FALSE(HasField(M::Gsm12, F::SimSwitchInterval));
    EXPECT_FALSE(HasField(M::Gsm10, F::Apn));
}

// --- Checks ---

TGsmSimValues_ validValues()
{
    TGsmSimValues_ v;
    v.Number(F::TransmitterMode) = 3;
    v.Number(F::SimSwitchInterval) = 0;
    v.Text(F::Phone1) = "+74950000000";
    v.Number(F::MoveSuccessNumber) = 1;
    v.Number(F::RingCount) = 1;
    v.Number(F::RingInterval) = 2;
    v.Number(F::HandshakeInterval) = 5;
    v.Number(F::KissOffInterval) = 2;
    v.Number(F::NoKissOffRetry) = 3;
    v.Number(F::CsdAckInterval) = 60;
    v.Text(F::Apn) = "internet";
    v.Number(F::SessionInterval) = 5;
    v.Text(F::ServerHost) = "monitor.example";
    v.Text(F::ServerPort) = "10100";
    v.Number(F::AckInterval) = 20;
    v.Number(F::SendRetry) = 3;
    v.Number(F::TestInterval) = 90;
    v.Text(F::ObjectNumber) = "7777";
    return v;
}

// Selects which check function a case runs.
enum class Group { Mode, Gprs, Voice, Phones10, ParamSet };

// The value of one field after the check: a number or a text, whichever is set is compared.
struct Expect {
    F field;
    std::optional<long> number;
    std::optional<QString> text;
};

// One check scenario: the model, the SIM and mode that decide which fields are enabled, a change
// to the valid values, the expected refusal and its focus, and optionally one value to compare
// after the check.
struct CheckCase {
    const char* name;
    Group group;
    M model;
    ESim_ sim;
    int mode;
    std::function<void(TGsmSimValues_&)> change;
    QString message;  // empty: accepted
    // F::Count marks "no focus". It is compared only when the check refuses.
    F focus = F::Count;
    std::optional<Expect> after = std::nullopt;  // a value the check put back (or left)
};

// The 3.0 refusal for the self-test interval. 1.1 uses a different wording for the same rule, as
// the "autotest 20 on 1.1" case shows.
const QString kAutotest30 = QStringLiteral(
    "Интервал собственных автотестов должен быть больше или равен 30 и больше, чем интервал ожидания подтверждения от "
    "сервера Orvenna.");

TEST(GsmChecks, GroupCheckSequences)
{
    // The closures copy the field and value, so each case owns its change and the table can be
    // built once.
    const auto set = [](F f, long n) { return [=](TGsmSimValues_& v) { v.Number(f) = n; }; };
    const auto text = [](F f, QString t) { return [=](TGsmSimValues_& v) { v.Text(f) = t; }; };
    // A text as the program put it into its edit, not edited since.
    const auto loaded = [](F f, QString t) {
        return [=](TGsmSimValues_& v) {
            v.Text(f) = t;
            v.asLoaded.set(Index(f));
        };
    };
    // A refusal in a disabled edit says which transmit mode enables it.
    const auto reach = [](const char* message, F f, const char* mode) {
        return QStringLiteral("%1 Чтобы изменить поле \"%2\", выберите канал передачи \"%3\".")
            .arg(QString::fromUtf8(message), ToQString(Field(f).label), QString::fromUtf8(mode));
    };
    // Two blanks in each telephone count as no number at all.
    const auto noPhones = [](TGsmSimValues_& v) {
        for (F f : {F::Phone1, F::Phone2, F::Phone3, F::Phone4})
            v.Text(f) = "  ";
    };
    const auto S1 = ESim_::Sim1;
    const auto S2 = ESim_::Sim2;
    const CheckCase cases[] = {
        // Transmit mode: the switch interval is 0 or 10 to 99.
        {"switch 5", Group::Mode, M::Gsm30, S1, 3, set(F::SimSwitchInterval, 5),
         "Интервал принудительного переключения на другую SIM должен быть равен нулю, либо находиться в интервале от "
         "10 до 99.",
         F::SimSwitchInterval},
        {"switch 100", Group::Mode, M::Gsm20, S2, 3, set(F::SimSwitchInterval, 100),
         "Интервал принудительного переключения на другую SIM должен быть равен нулю, либо находиться в интервале от "
         "10 до 99.",
         F::SimSwitchInterval},
        {"switch 0", Group::Mode, M::Gsm30, S1, 3, set(F::SimSwitchInterval, 0), {}},
        {"switch 10", Group::Mode, M::Gsm30, S1, 3, set(F::SimSwitchInterval, 10), {}},
        {"switch 99", Group::Mode, M::Gsm30, S1, 3, set(F::SimSwitchInterval, 99), {}},

        // GPRS, in the order of its checks.
        {"valid", Group::Gprs, M::Gsm30, S1, 3, [](auto&) {}, {}},
        {"apn empty", Group::Gprs, M::Gsm30, S1, 3, text(F::Apn, " "), "Необходимо задать название точки доступа (APN).",
         F::Apn},
        {"apn empty, gprs off", Group::Gprs, M::Gsm30, S1, 1, text(F::Apn, ""), {}},
        // A text field is read up to its first NUL: one inside would come back cut.
        {"apn with a NUL", Group::Gprs, M::Gsm30, S1, 3,
         text(F::Apn, QStringLiteral("inte") + QChar(0) + QStringLiteral("rnet")),
         "Поле \"Название точки доступа (APN)\" содержит управляющий символ U+0000.", F::Apn},
        {"password a NUL, gprs off", Group::Gprs, M::Gsm20, S2, 1, text(F::Password, QString(QChar(0))),
         reach("Поле \"Пароль\" содержит управляющий символ U+0000.", F::Password, "Только канал GPRS"), F::Password},
        {"apn a NUL, 3.0 CSD only", Group::Gprs, M::Gsm30, S1, 5, text(F::Apn, QString(QChar(0))),
         reach("Поле \"Название точки доступа (APN)\" содержит управляющий символ U+0000.", F::Apn, "Только канал GPRS"),
         F::Apn},
        {"apn first, then session",
         Group::Gprs, M::Gsm20, S1, 3,
         [](auto& v) {
             // An empty APN together with a zero session interval. The refusal names the APN, and
             // the session interval is still 0 afterwards, so the checks stop at the first failure
             // and do not correct later fields.
             v.Text(F::Apn) = "";
             v.Number(F::SessionInterval) = 0;
         },
         "Необходимо задать название точки доступа (APN).", F::Apn, Expect{F::SessionInterval, 0, {}}},
        {"session 0", Group::Gprs, M::Gsm30, S1, 3, set(F::SessionInterval, 0),
         "Интервал между попытками восстановить GPRS-сессию должен быть больше 0.", F::SessionInterval,
         Expect{F::SessionInterval, 5, {}}},
        {"session 0, gprs off: refused all the same", Group::Gprs, M::Gsm30, S1, 5, set(F::SessionInterval, 0),
         "Интервал между попытками восстановить GPRS-сессию должен быть больше 0.", F::SessionInterval,
         Expect{F::SessionInterval, 5, {}}},
        {"session -1, SIM2 gprs off", Group::Gprs, M::Gsm20, S2, 1, set(F::SessionInterval, -1),
         "Интервал между попытками восстановить GPRS-сессию должен быть больше 0.", F::SessionInterval,
         Expect{F::SessionInterval, 5, {}}},
        {"session 200, gprs off: corrected", Group::Gprs, M::Gsm12, S1, 1, set(F::SessionInterval, 200), {}, F::Count,
         Expect{F::SessionInterval, 5, {}}},
        {"host empty", Group::Gprs, M::Gsm12, S1, 3, text(F::ServerHost, ""), "Необходимо задать адрес сервера Orvenna.",
         F::ServerHost},
        {"port 0443", Group::Gprs, M::Gsm30, S1, 3, text(F::ServerPort, "0443"), {}, F::Count,
         Expect{F::ServerPort, {}, "0443"}},
        {"port 0", Group::Gprs, M::Gsm30, S1, 3, text(F::ServerPort, "0"),
         "Номер порта сервера Orvenna должен быть в интервале 1-65535.", F::ServerPort, Expect{F::ServerPort, {}, "10100"}},
        {"port 70000", Group::Gprs, M::Gsm30, S1, 3, text(F::ServerPort, "70000"),
         "Номер порта сервера Orvenna должен быть в интервале 1-65535.", F::ServerPort},
        {"port 80ab", Group::Gprs, M::Gsm11, S1, 2, text(F::ServerPort, "80ab"),
         "Номер порта сервера Orvenna должен быть в интервале 1-65535.", F::ServerPort},
        {"port 0, gprs off", Group::Gprs, M::Gsm20, S1, 1, text(F::ServerPort, "0"), {}, F::Count,
         Expect{F::ServerPort, {}, "10100"}},
        {"port too long for its field", Group::Gprs, M::Gsm30, S1, 3, text(F::ServerPort, "0000443"),
         "Длина поля \"Порт сервера\" не должна превышать 5 символов.", F::ServerPort},
        // A disabled port is checked as loaded and as written (cut to its 6 bytes).
        {"port 00000000443, gprs off: cut to 000000, corrected", Group::Gprs, M::Gsm30, S2, 1,
         text(F::ServerPort, "00000000443"), {}, F::Count, Expect{F::ServerPort, {}, "10100"}},
        {"port 00000000443, 1.2 gprs off", Group::Gprs, M::Gsm12, S1, 1, text(F::ServerPort, "00000000443"), {},
         F::Count, Expect{F::ServerPort, {}, "10100"}},
        {"port 0000010100, gprs off: cut to 000001", Group::Gprs, M::Gsm20, S1, 1, text(F::ServerPort, "0000010100"),
         {}, F::Count, Expect{F::ServerPort, {}, "000001"}},
        {"port 000070000, gprs off: corrected though its cut 000070 passes", Group::Gprs, M::Gsm30, S1, 5,
         text(F::ServerPort, "000070000"), {}, F::Count, Expect{F::ServerPort, {}, "10100"}},
        {"receipt 14", Group::Gprs, M::Gsm30, S1, 3, set(F::AckInterval, 14),
         "Интервал получения квитанции должен быть больше или равен 15.", F::AckInterval, Expect{F::AckInterval, 20, {}}},
        {"receipt 14, gprs off", Group::Gprs, M::Gsm30, S1, 1, set(F::AckInterval, 14), {}, F::Count,
         Expect{F::AckInterval, 20, {}}},
        {"retries 0", Group::Gprs, M::Gsm30, S1, 3, set(F::SendRetry, 0), "Количество попыток передачи должно быть больше 0.",
         F::SendRetry, Expect{F::SendRetry, 3, {}}},
        {"autotest 45 after receipt 60",
         Group::Gprs, M::Gsm30, S1, 3,
         [](auto& v) {
             // 45 is at least 30 but not greater than the ack interval 60, so it is refused and 90
             // is put back.
             v.Number(F::AckInterval) = 60;
             v.Number(F::TestInterval) = 45;
         },
         kAutotest30, F::TestInterval, Expect{F::TestInterval, 90, {}}},
        {"autotest 61 after receipt 60", Group::Gprs, M::Gsm30, S1, 3,
         [](auto& v) {
             // 61 is greater than 60 and at least 30, so it passes.
             v.Number(F::AckInterval) = 60;
             v.Number(F::TestInterval) = 61;
         },
         {}},
        {"autotest 20 on 1.1", Group::Gprs, M::Gsm11, S1, 3, set(F::TestInterval, 20),
         "Интервал собственных автотестов должен быть больше или равен 30 и больше, чем интервал получения квитанции.",
         F::TestInterval},
        {"autotest 301", Group::Gprs, M::Gsm30, S1, 3, set(F::TestInterval, 301),
         "Интервал собственных автотестов должен быть меньше или равен 300.", F::TestInterval,
         Expect{F::TestInterval, 90, {}}},
        {"autotest 301, gprs off", Group::Gprs, M::Gsm30, S1, 5, set(F::TestInterval, 301), {}, F::Count,
         Expect{F::TestInterval, 90, {}}},
        {"subscriber 0", Group::Gprs, M::Gsm30, S1, 3, text(F::ObjectNumber, "0"),
         "Абонентский номер передатчика должен быть в интервале 1-FFFF.", F::ObjectNumber,
         Expect{F::ObjectNumber, {}, "7777"}},
        {"subscriber G1", Group::Gprs, M::Gsm12, S1, 3, text(F::ObjectNumber, "G1"),
         "Абонентский номер передатчика должен быть в интервале 1-FFFF.", F::ObjectNumber},
        {"subscriber 1G", Group::Gprs, M::Gsm12, S1, 3, text(F::ObjectNumber, "1G"),
         "Абонентский номер передатчика должен быть в интервале 1-FFFF.", F::ObjectNumber},
        {"subscriber ffff", Group::Gprs, M::Gsm12, S1, 3, text(F::ObjectNumber, "ffff"), {}},
        {"subscriber 00a1: shown as it reads back", Group::Gprs, M::Gsm30, S1, 3, text(F::ObjectNumber, " 00a1"), {},
         F::Count, Expect{F::ObjectNumber, {}, "A1"}},
        {"subscriber 0070, gprs off: shown as it reads back", Group::Gprs, M::Gsm12, S1, 1,
         text(F::ObjectNumber, "0070"), {}, F::Count, Expect{F::ObjectNumber, {}, "70"}},
        {"refused, the subscriber number stays as typed", Group::Gprs, M::Gsm30, S1, 3,
         [](auto& v) {
             // The host refusal comes after the subscriber number's place in the order, yet "00a1"
             // stays as typed. Texts are normalised only when a group accepts.
             v.Text(F::ObjectNumber) = "00a1";
             v.Text(F::ServerHost) = "";
         },
         "Необходимо задать адрес сервера Orvenna.", F::ServerHost, Expect{F::ObjectNumber, {}, "00a1"}},
        {"subscriber G1, gprs off", Group::Gprs, M::Gsm12, S1, 1, text(F::ObjectNumber, "G1"), {}, F::Count,
         Expect{F::ObjectNumber, {}, "7777"}},
        {"hidden SIM2 subscriber G1: corrected silently", Group::Gprs, M::Gsm30, S2, 3, text(F::ObjectNumber, "G1"),
         {}, F::Count, Expect{F::ObjectNumber, {}, "7777"}},
        {"hidden SIM2 subscriber 0", Group::Gprs, M::Gsm20, S2, 2, text(F::ObjectNumber, "0"), {}, F::Count,
         Expect{F::ObjectNumber, {}, "7777"}},
        {"hidden SIM2 subscriber 1f stands, shown as it reads back", Group::Gprs, M::Gsm20, S2, 3,
         text(F::ObjectNumber, "1f"), {}, F::Count, Expect{F::ObjectNumber, {}, "1F"}},
        {"hidden SIM2 subscriber 0001f: cut to its field", Group::Gprs, M::Gsm30, S2, 3, text(F::ObjectNumber, "0001f"),
         {}, F::Count, Expect{F::ObjectNumber, {}, "1"}},
        {"hidden SIM2 subscriber 10000: not from 1 to FFFF as loaded", Group::Gprs, M::Gsm30, S2, 3,
         text(F::ObjectNumber, "10000"), {}, F::Count, Expect{F::ObjectNumber, {}, "7777"}},
        {"hidden SIM2 subscriber fffff", Group::Gprs, M::Gsm20, S2, 1, text(F::ObjectNumber, "fffff"), {}, F::Count,
         Expect{F::ObjectNumber, {}, "7777"}},
        {"subscriber 10000, gprs off", Group::Gprs, M::Gsm12, S1, 1, text(F::ObjectNumber, "10000"), {}, F::Count,
         Expect{F::ObjectNumber, {}, "7777"}},
        {"hidden SIM2 subscriber 00001: cut to 0000, corrected", Group::Gprs, M::Gsm30, S2, 3,
         text(F::ObjectNumber, " 00001"), {}, F::Count, Expect{F::ObjectNumber, {}, "7777"}},
        {"subscriber too long for its field", Group::Gprs, M::Gsm30, S1, 3, text(F::ObjectNumber, "0001F"),
         "Длина поля \"Абонентский номер передатчика\" не должна превышать 4 символа.", F::ObjectNumber},
        {"apn 32 characters", Group::Gprs, M::Gsm30, S1, 3, text(F::Apn, QString(32, u'a')),
         "Длина поля \"Название точки доступа (APN)\" не должна превышать 31 символ.", F::Apn},
        {"apn 31 characters", Group::Gprs, M::Gsm30, S1, 3, text(F::Apn, QString(31, u'a')), {}},
        {"apn 32 characters, gprs off: fills its field", Group::Gprs, M::Gsm30, S1, 1, text(F::Apn, QString(32, u'a')),
         {}, F::Count, Expect{F::Apn, {}, QString(32, u'a')}},
        {"apn 40 characters, gprs off: cut to its field", Group::Gprs, M::Gsm30, S1, 1,
         text(F::Apn, QString(40, u'a')), {}, F::Count, Expect{F::Apn, {}, QString(32, u'a')}},
        {"login cut before a blank, gprs off", Group::Gprs, M::Gsm20, S2, 1,
         text(F::Login, " abcdefghijklmno pq"), {}, F::Count, Expect{F::Login, {}, "abcdefghijklmno"}},
        {"login 16 characters", Group::Gprs, M::Gsm20, S1, 3, text(F::Login, QString(16, u'a')),
         "Длина поля \"Имя пользователя\" не должна превышать 15 символов.", F::Login},
        {"password 16 characters", Group::Gprs, M::Gsm20, S1, 3, text(F::Password, QString(16, u'a')),
         "Длина поля \"Пароль\" не должна превышать 15 символов.", F::Password},
        {"dns 16 characters", Group::Gprs, M::Gsm12, S1, 3, text(F::DnsAddress, QString(16, u'1')),
         "Длина поля \"IP-адрес DNS-сервера\" не должна превышать 15 символов.", F::DnsAddress},
        {"host 26 characters", Group::Gprs, M::Gsm30, S1, 3, text(F::ServerHost, QString(26, u'h')),
         "Длина поля \"Адрес сервера\" не должна превышать 25 символов.", F::ServerHost},
        {"retries 200", Group::Gprs, M::Gsm30, S1, 3, set(F::SendRetry, 200),
         "Значение поля \"Количество попыток передачи\" не должно превышать 127.", F::SendRetry,
         Expect{F::SendRetry, 3, {}}},
        {"retries 200, gprs off", Group::Gprs, M::Gsm30, S1, 1, set(F::SendRetry, 200), {}, F::Count,
         Expect{F::SendRetry, 3, {}}},
        // Accepted, a group shows its texts as written: without leading and trailing white space.
        {"apn with blanks around: shown as written", Group::Gprs, M::Gsm30, S1, 3, text(F::Apn, " a b "), {}, F::Count,
         Expect{F::Apn, {}, "a b"}},
        {"login of blanks: shown empty", Group::Gprs, M::Gsm12, S1, 3, text(F::Login, "   "), {}, F::Count,
         Expect{F::Login, {}, ""}},
        {"disabled host with blanks around: shown as written", Group::Gprs, M::Gsm20, S2, 1,
         text(F::ServerHost, "\thost "), {}, F::Count, Expect{F::ServerHost, {}, "host"}},
        {"refused, a group leaves its texts as typed", Group::Gprs, M::Gsm30, S1, 3,
         [](auto& v) {
             // The refusal on retries leaves the APN with its blanks.
             v.Text(F::Apn) = " a b ";
             v.Number(F::SendRetry) = 0;
         },
         "Количество попыток передачи должно быть больше 0.", F::SendRetry, Expect{F::Apn, {}, " a b "}},

        // Voice.
        {"no telephone", Group::Voice, M::Gsm30, S1, 1, noPhones, "Должен быть задан хотя бы один номер телефона.",
         F::Phone1},
        {"no telephone on 1.2", Group::Voice, M::Gsm12, S1, 4, noPhones, "Должен быть задан хотя бы один номера телефона.",
         F::Phone1},
        {"no telephone, voice off", Group::Voice, M::Gsm30, S1, 2, noPhones, {}},
        {"ring count 0", Group::Voice, M::Gsm20, S1, 3, set(F::RingCount, 0),
         "Количество попыток дозвона в круге должно быть больше 0.", F::RingCount, Expect{F::RingCount, 1, {}}},
        {"ring interval 0", Group::Voice, M::Gsm11, S1, 3, set(F::RingInterval, 0),
         "Интервал между кругами дозвона должен быть больше 0.", F::RingInterval, Expect{F::RingInterval, 2, {}}},
        {"handshake 0, CSD only", Group::Voice, M::Gsm30, S1, 5, set(F::HandshakeInterval, 0), {}, F::Count,
         Expect{F::HandshakeInterval, 5, {}}},
        {"handshake 0", Group::Voice, M::Gsm30, S1, 1, set(F::HandshakeInterval, 0),
         "Интервал ожидания HANDSHAKE должен быть больше 0.", F::HandshakeInterval},
        {"kissoff 0", Group::Voice, M::Gsm12, S1, 3, set(F::KissOffInterval, 0),
         "Интервал ожидания KISSOFF должен быть больше 0.", F::KissOffInterval, Expect{F::KissOffInterval, 2, {}}},
        {"kissoff retries 0", Group::Voice, M::Gsm12, S1, 3, set(F::NoKissOffRetry, 0),
         "Количество повторов при отсутствии KISSOFF должно быть больше 0.", F::NoKissOffRetry,
         Expect{F::NoKissOffRetry, 3, {}}},
        {"csd 0", Group::Voice, M::Gsm30, S1, 6, set(F::CsdAckInterval, 0),
         "Интервал ожидания квитанции должно быть больше 0.", F::CsdAckInterval, Expect{F::CsdAckInterval, 60, {}}},
        {"csd 0 on 2.0 has no such field", Group::Voice, M::Gsm20, S1, 3, set(F::CsdAckInterval, 0), {}},
        {"csd 200", Group::Voice, M::Gsm30, S2, 7, set(F::CsdAckInterval, 200),
         "Значение поля \"Интервал ожидания квитанции (сек.)\" не должно превышать 127.", F::CsdAckInterval,
         Expect{F::CsdAckInterval, 60, {}}},
        {"csd 200, csd off", Group::Voice, M::Gsm30, S1, 3, set(F::CsdAckInterval, 200), {}, F::Count,
         Expect{F::CsdAckInterval, 60, {}}},
        {"telephone with inner blanks", Group::Voice, M::Gsm30, S1, 1, text(F::Phone2, "495 123 45"),
         "Поле \"Телефон 2\" может содержать только цифры и знаки \"+\", \"*\", \"#\".", F::Phone2},
        {"telephone with a bracket", Group::Voice, M::Gsm20, S1, 1, text(F::Phone3, "+7(495)"),
         "Поле \"Телефон 3\" может содержать только цифры и знаки \"+\", \"*\", \"#\".", F::Phone3},
        {"telephone with blanks around: shown as written", Group::Voice, M::Gsm20, S1, 1, text(F::Phone4, "  *123#  "),
         {}, F::Count, Expect{F::Phone4, {}, "*123#"}},
        // A telephone the mode does not dial is no number to check, but it has to come back as shown.
        {"telephone with inner blanks, voice off: would come back cut", Group::Voice, M::Gsm20, S1, 2,
         text(F::Phone4, "1 2"),
         reach("Поле \"Телефон 4\" не может содержать пробелы внутри номера.", F::Phone4, "Только голосовой канал"),
         F::Phone4, Expect{F::Phone4, {}, "1 2"}},
        {"telephone with a NUL, voice off on 1.1", Group::Voice, M::Gsm11, S1, 2,
         text(F::Phone2, QStringLiteral("12") + QChar(0) + QStringLiteral("3")),
         reach("Поле \"Телефон 2\" содержит управляющий символ U+0000.", F::Phone2,
               "Канал GPRS - основной, голосовой - резервный"),
         F::Phone2},
        {"telephone of 19 characters, a blank within its field, voice off", Group::Voice, M::Gsm30, S2, 2,
         text(F::Phone3, "12345678901234 6789"),
         reach("Поле \"Телефон 3\" не может содержать пробелы внутри номера.", F::Phone3, "Только голосовой канал"),
         F::Phone3},
        // Control characters other than a NUL are written and read back as they are.
        {"telephone with a control character, voice off: reads back", Group::Voice, M::Gsm30, S1, 2,
         text(F::Phone1, "89001234567\x01"), {}, F::Count, Expect{F::Phone1, {}, "89001234567\x01"}},
        {"telephone with a tab inside, voice off on 1.1: reads back", Group::Voice, M::Gsm11, S1, 2,
         text(F::Phone2, "1\t2"), {}},
        // As loaded, a telephone keeps the white space around it but its blanks; it is dialled
        // without that white space, and still has to come back as shown.
        {"telephone as loaded, CR at the end", Group::Voice, M::Gsm30, S1, 3, loaded(F::Phone1, "89001234567\r"),
         {}, F::Count, Expect{F::Phone1, {}, "89001234567\r"}},
        {"telephone as loaded, blanks around", Group::Voice, M::Gsm20, S2, 2, loaded(F::Phone3, " \t123\x01 "), {},
         F::Count, Expect{F::Phone3, {}, "\t123\x01"}},
        {"telephone as loaded, a blank before a tab at the end: would come back cut", Group::Voice, M::Gsm12, S1, 3,
         loaded(F::Phone2, "123 \t"), "Поле \"Телефон 2\" не может содержать пробелы внутри номера.", F::Phone2},
        {"telephone typed, CR at the end dropped", Group::Voice, M::Gsm30, S1, 3, text(F::Phone1, "89001234567\r"),
         {}, F::Count, Expect{F::Phone1, {}, "89001234567"}},
        {"telephone with a bracket, voice off: not dialled, written trimmed", Group::Voice, M::Gsm30, S2, 2,
         text(F::Phone3, " +7(495) "), {}, F::Count, Expect{F::Phone3, {}, "+7(495)"}},
        {"telephone of 17 digits", Group::Voice, M::Gsm11, S1, 3, text(F::Phone1, QString(17, u'1')),
         "Длина поля \"Телефон 1\" не должна превышать 16 символов.", F::Phone1},
        {"telephone of 17 digits, voice off: cut to its field", Group::Voice, M::Gsm11, S1, 2,
         text(F::Phone1, "12345678901234567"), {}, F::Count, Expect{F::Phone1, {}, "1234567890123456"}},

        // The 1.0 page: the four telephone texts as typed must fit their 16 bytes.
        {"1.0 telephones of 16 characters", Group::Phones10, M::Gsm10, S1, 0,
         [](auto& v) {
             // Three texts of exactly 16 characters, one with brackets and dashes and one of 16
             // 'я' (U+044F). The 1.0 check accepts all of them.
             v.Text(F::Phone1) = "1234567890123456";
             v.Text(F::Phone2) = "+7(495)123-45-67";
             v.Text(F::Phone4) = QString(16, QChar(0x044F));
         },
         {}},
        {"1.0 telephone 3 of 17 digits", Group::Phones10, M::Gsm10, S1, 0, text(F::Phone3, "12345678901234567"),
         "Длина поля \"Телефон 3\" не должна превышать 16 символов.", F::Phone3},
        {"1.0 telephone 1 with a leading blank: fits without it", Group::Phones10, M::Gsm10, S1, 0,
         text(F::Phone1, " 1234567890123456"), {}, F::Count, Expect{F::Phone1, {}, "1234567890123456"}},

        // Before a save to a parameter set (3.0 to 1.1): every telephone, dialled or not, reads back
        // as shown; the hidden SIM2 subscriber number is corrected; nothing else is checked.
        {"set: telephone with inner blanks", Group::ParamSet, M::Gsm30, S1, 1, text(F::Phone1, "8 900 1234567"),
         "Поле \"Телефон 1\" не может содержать пробелы внутри номера.", F::Phone1},
        {"set: telephone with inner blanks, voice off", Group::ParamSet, M::Gsm20, S2, 2, text(F::Phone4, " 1 2"),
         reach("Поле \"Телефон 4\" не может содержать пробелы внутри номера.", F::Phone4, "Только голосовой канал"),
         F::Phone4},
        {"set: telephone with a tab, voice off on 1.1", Group::ParamSet, M::Gsm11, S1, 2, text(F::Phone3, "1\t2"), {}},
        {"set: telephone as loaded with control characters, voice off", Group::ParamSet, M::Gsm30, S2, 2,
         loaded(F::Phone4, "\x1F" "123\r"), {}},
        {"set: telephone of 17 digits and a bracket, voice off", Group::ParamSet, M::Gsm12, S1, 2,
         [](auto& v) {
             // Seventeen digits and a bracket pass, because before a save to a parameter set
             // neither length nor the allowed characters are checked.
             v.Text(F::Phone1) = QString(17, u'1');
             v.Text(F::Phone2) = "+7(495)";
         },
         {}},
        {"set: hidden SIM2 subscriber G1 corrected", Group::ParamSet, M::Gsm30, S2, 3, text(F::ObjectNumber, "G1"), {},
         F::Count, Expect{F::ObjectNumber, {}, "7777"}},
        {"set: a shown subscriber number is not checked", Group::ParamSet, M::Gsm30, S1, 3,
         text(F::ObjectNumber, "G1"), {}, F::Count, Expect{F::ObjectNumber, {}, "G1"}},
    };
    // Each case runs on its own fresh values and compares the outcome.
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case, so one case's corrections cannot leak into the next.
        TGsmSimValues_ values = validValues();
        c.change(values);
        // The enabled states come from the case's model, SIM and mode, as in the enable matrix.
        const TGsmFieldStates_ states = FieldStates(c.model, c.sim, c.mode);
        // The mode check and the 1.0 check take no states, and Group::Voice is the final fallback
        // branch.
        const TGsmCheckResult_ r = c.group == Group::Mode       ? CheckTransmitMode(c.model, values)
                                   : c.group == Group::Gprs     ? CheckGprs(c.model, values, states)
                                   : c.group == Group::Phones10 ? CheckGsm10Phones(values)
                                   : c.group == Group::ParamSet ? CheckForParamSet(c.model, values, states)
                                                                : CheckVoice(c.model, values, states);
        // A case with an empty message expects acceptance, and any refusal must carry exactly the
        // expected text.
        EXPECT_EQ(r.accepted, c.message.isEmpty());
        EXPECT_EQ(r.message, c.message);
        // Focus means something only on refusal; accepted cases leave it as F::Count in the table.
        if (!r.accepted) {
            EXPECT_EQ(r.focus, c.focus);
        }
        // The after value is compared only in the form the case names.
        if (c.after && c.after->number) {
            EXPECT_EQ(values.Number(c.after->field), *c.after->number);
        }
        if (c.after && c.after->text) {
            EXPECT_EQ(values.Text(c.after->field), *c.after->text);
        }
    }
}

// A 1.0 telephone is written without leading and trailing white space (as loaded: blanks) and refused
// when it would not come back as shown; what passes is read back from its 16 bytes exactly as the
// edit shows it.
TEST(GsmChecks, Gsm10TelephonesComeBackAsShown)
{
    // The blank-inside refusal for telephone 2, used by the cases that expect it.
    const QString blank = QStringLiteral("Поле \"Телефон 2\" не может содержать пробелы внутри номера.");
    // Builds the control-character refusal for telephone 2 from the code point text, such as
    // "U+0000".
    const auto control = [](const char* character) {
        return QStringLiteral("Поле \"Телефон 2\" содержит управляющий символ %1.").arg(QLatin1String(character));
    };
    // A one-character string holding NUL, for building texts around it.
    const QString nul(QChar(0));
    // One telephone-2 text with the outcome expected for it. image and set choose which of the two
    // save targets the case runs for; both are true unless a case says otherwise.
    struct Case {
        const char* name;
        QString typed;
        QString message = {};  // empty: accepted
        QString shown = {};    // accepted: the text written and shown after the save
        bool image = true, set = true;  // the saves the case is for
        bool loaded = false;            // as the program put it into the edit
    };
    // Cases whose message is empty expect acceptance and give the shown text. Cases with a message
    // expect the text to stay as typed.
    const Case cases[] = {
        {"three groups of digits", "8 900 1234567", blank},
        {"leading blank dropped", " 123", {}, "123"},
        {"trailing blanks dropped", "123  ", {}, "123"},
        {"blanks only", "   ", {}, ""},
        {"white space around dropped", "\t123\n", {}, "123"},
        {"NUL inside", "12" + nul + "34", control("U+0000")},
        {"NUL at the end", "123" + nul, control("U+0000")},
        {"NUL first", nul + "123", control("U+0000")},
        {"tab inside", "1\t2", {}, "1\t2"},
        {"line feed inside (the set itself refuses it)", "1\n2", {}, "1\n2"},
        {"a control character at the end", "89001234567\x01", {}, "89001234567\x01"},
        {"typed: CR at the end dropped", "89001234567\r", {}, "89001234567"},
        {"loaded: CR at the end kept", "89001234567\r", {}, "89001234567\r", true, true, true},
        {"loaded: no-break space at the end kept", QStringLiteral("123\u00A0"), {}, QStringLiteral("123\u00A0"), true,
         true, true},
        {"loaded: blanks around dropped", " \x1F" "123 ", {}, "\x1F" "123", true, true, true},
        {"loaded: NUL inside", "12" + nul + "3", control("U+0000"), {}, true, true, true},
        {"loaded: a blank EEPROM", QString(16, QChar(0x044F)), {}, QString(16, QChar(0x044F)), true, true, true},
        {"the first fault is named", "1 2\t3", blank},
        {"no byte in the code page comes first", "1 Ә",
         QStringLiteral("Поле \"Телефон 2\" содержит символ U+04D8, которого нет в кодировке Windows-1251.")},
        {"any other character", "+7(495)123-45-67", {}, "+7(495)123-45-67"},
        {"no-break space inside", QStringLiteral("8\u00A0900"), {}, QStringLiteral("8\u00A0900")},
        {"a blank EEPROM", QString(16, QChar(0x044F)), {}, QString(16, QChar(0x044F))},
        {"17 digits: too long for the image", QString(17, u'1'),
         QStringLiteral("Длина поля \"Телефон 2\" не должна превышать 16 символов."), {}, true, false},
        {"17 digits: a set holds them", QString(17, u'1'), {}, QString(17, u'1'), false, true},
    };
    for (const Case& c : cases) {
        // Each case runs once for a save to the image and once for a save to a parameter set,
        // unless its flags skip one of them.
        for (const ESaveTo_ to : {ESaveTo_::Image, ESaveTo_::ParamSet}) {
            if (!(to == ESaveTo_::Image ? c.image : c.set))
                continue;
            // The trace names the case and the target, so a failure shows which save it was for.
            SCOPED_TRACE(testing::Message() << c.name << (to == ESaveTo_::Image ? " (image)" : " (set)"));
            // Default values, with only the two telephones filled in.
            TGsmSimValues_ values;
            // A valid telephone 1, so that any refusal or correction belongs to telephone 2.
            values.Text(F::Phone1) = "84951112233";
            values.Text(F::Phone2) = c.typed;
            // Marks telephone 2 as loaded or typed, which decides whether a trailing CR or
            // no-break space is kept or dropped.
            values.asLoaded[Index(F::Phone2)] = c.loaded;
            // The two-argument overload, unlike the group table above, is told the save target.
            const TGsmCheckResult_ r = CheckGsm10Phones(values, to);
            EXPECT_EQ(r.message, c.message);
            EXPECT_EQ(r.accepted, c.message.isEmpty());
            if (!r.accepted) {
                EXPECT_EQ(r.focus, F::Phone2);
                // A refused text must be left as typed, so the user can fix it in place.
                EXPECT_EQ(values.Text(F::Phone2), c.typed) << "a refused text stays as typed";
                continue;
            }
            EXPECT_EQ(values.Text(F::Phone2), c.shown);
            // The corrected bit for telephone 2 is set exactly when the shown text differs from
            // the typed one. " 123" becoming "123" sets it, while "1\t2" leaves it clear.
            // Telephone 1 is never changed.
            EXPECT_EQ(r.corrected[Index(F::Phone2)], c.shown != c.typed);
            EXPECT_FALSE(r.corrected[Index(F::Phone1)]);
            // Only the image has the fixed 16-byte field, so only there is the text written into
            // 0xFF-filled bytes and read back through the display path.
            if (to == ESaveTo_::Image) {
                Bytes field(kPhoneWidth, 0xFF);
                WriteText(field, values.Text(F::Phone2), false);
                // Whatever passed must come back unchanged after writing and reading. For example,
                // 16 'я' fill the field with 0xFF and read back as the same 16 characters.
                EXPECT_EQ(ShowFieldText(ReadText(field), false, kPhoneWidth), c.shown);
            }
        }
    }
}

}  // namespace
