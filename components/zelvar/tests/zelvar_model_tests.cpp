// The byte-level model of the Zelvar panels, without a display.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "components/zelvar/zelvarmodel.h"

using namespace zelvar;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Parses whitespace-separated hex tokens into bytes and stops at the first token that is not hex.
// Each value is cut to its low eight bits, so "01 2C" gives {0x01, 0x2C} and a token like "1FF"
// would give 0xFF.
Bytes hex(const char* text)
{
    Bytes out;
    std::istringstream in(text);
    unsigned v;
    while (in >> std::hex >> v)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// One row of a default-image table. The offsets first..last are inclusive, so {2, "FF", 25} covers
// 24 bytes.
struct Run {
    std::size_t first;
    const char* bytes;  // hex; a single byte fills first..last
    std::size_t last;
};

// The default image as its table lists it.
Bytes expand(std::initializer_list<Run> runs)
{
    // Every byte starts as 0xEE, so an offset that the table forgets stays 0xEE and fails the
    // comparison with the real default image instead of matching by chance.
    Bytes image(kImageSize, 0xEE);
    for (const Run& r : runs) {
        const Bytes b = hex(r.bytes);
        // A single byte fills the whole run. Several bytes are copied as they are and must number
        // exactly last - first + 1.
        if (b.size() == 1)
            std::fill(image.begin() + r.first, image.begin() + r.last + 1, b[0]);
        else {
            // On a wrong count the message names the run's first offset, so the bad row can be
            // found.
            EXPECT_EQ(b.size(), r.last - r.first + 1) << "run at " << r.first;
            std::copy(b.begin(), b.end(), image.begin() + r.first);
        }
    }
    return image;
}

// The 2.0 block holds 37 bytes for 32..68 and the 1.5 block holds 34 bytes for 32..65. kBlock2
// holds 19 bytes in both variants and sits at 70 (2.0) or 67 (1.5). These are the bytes that
// WriteFixedServiceBlocks lays down.
const char* kBlock1Of20 =
    "88 23 18 62 00 40 2F 0F 00 3F 00 00 02 12 00 00 00 00 22 00 00 00 3F 00 00 80 00 00 08 5F 5F 5F 5F 5F 5F 00 02";
const char* kBlock1Of15 =
    "AE 23 18 62 80 40 2F 0F 00 3F 00 40 00 02 00 00 00 00 3F 00 00 AF 00 00 8F 5F 5F 5F 5F 5F 5F F6 00 00";
const char* kBlock2 = "00 00 00 2F 00 2F 00 2D 2D 2D 2D 4B 54 50 50 50 50 4B 54";

// Copies the variant's default image into a vector, so it can be compared with EXPECT_EQ and
// edited in place.
Bytes defaultOf(EVariant_ v)
{
    const auto& d = DefaultImage(v);
    return {d.begin(), d.end()};
}

// Each table covers all 2048 offsets. Where the variants share content, 1.5 mostly places it a few
// bytes earlier: block 2 at 67 instead of 70, and the 02 00 log pointer at 88..89 instead of
// 89..90. Byte 166 (0x55) and bytes 224..255 are the same in both.
TEST(ZelvarModel, DefaultImagesAreByteExact)
{
    const Bytes expected20 = expand({
        {0, "02 00", 1},
        {2, "FF", 25},
        {26, "04 07 01 08 20 20", 31},
        {32, kBlock1Of20, 68},
        {69, "00", 69},
        {70, kBlock2, 88},
        {89, "02 00", 90},
        {91, "FF", 96},
        {97, "01 02 03 04 05 06 01 02 03 04 05 06 01 02 03 04 05 06", 114},
        {115, "FF", 165},
        {166, "55", 166},
        {167, "FF", 172},
        {173, "0A", 178},
        {179, "3F 00 00 00 00 00", 184},
        {185, "0A 14 1E 28 32 3C", 190},
        {191, "00", 191},
        {192, "0A 02 02 02 00 20", 197},
        {198, "C0", 209},
        {210, "31 00", 211},
        {212, "00 0A 00 00 80 00 0A 00 00 80", 221},
        {222, "3C 3C", 223},
        {224, "00", 238},
        {239, "FF 00 FF 00 FF", 243},
        {244, "01 00 01 00 A5", 248},
        {249, "09 05 08 03 20 20", 254},
        {255, "A5", 255},
        {256, "FF", 528},
        {529, "0F", 529},
        {530, "FF", 2047},
    });
    const Bytes expected15 = expand({
        {0, "01 50", 1},
        {2, "FF", 31},
        {32, kBlock1Of15, 65},
        {66, "00", 66},
        {67, kBlock2, 85},
        {86, "01 50", 87},
        {88, "02 00", 89},
        {90, "00", 95},
        {96, "01 02 03 04 05 06 01 02 03 04 05 06 01 02 03 04 05 06", 113},
        {114, "00", 165},
        {166, "55", 166},
        {167, "0A", 172},
        {173, "3F 00 00 00 00 00", 178},
        {179, "0A 14 1E 28 32 3C", 184},
        {185, "00", 185},
        {186, "0A 02 02 02 00 20", 191},
        {192, "C0", 203},
        {204, "31", 204},
        {205, "00", 215},
        {216, "3C 3C", 217},
        {218, "04 07 01 08 20 20", 223},
        {224, "00", 238},
        {239, "FF 00 FF 00 FF", 243},
        {244, "01 00 01 00 A5", 248},
        {249, "09 05 08 03 20 20", 254},
        {255, "A5", 255},
        {256, "FF", 2047},
    });
    EXPECT_EQ(defaultOf(EVariant_::Zelvar20), expected20);
    EXPECT_EQ(defaultOf(EVariant_::Zelvar15), expected15);
}

// What the pages show of a default image, read through the layouts and codecs.
TEST(ZelvarModel, DefaultImagesReadThroughTheLayouts)
{
    // The layout methods give each variant its own offsets. kSirenTime and the other k-constants
    // are plain offsets used unchanged for both images.
    for (EVariant_ v : {EVariant_::Zelvar20, EVariant_::Zelvar15}) {
        SCOPED_TRACE(v == EVariant_::Zelvar20 ? "2.0" : "1.5");
        const TLayout_& l = Layout(v);
        const auto& d = DefaultImage(v);
        EXPECT_EQ(d[0], l.modelByte);
        EXPECT_EQ(ReadField(EFieldKind_::Byte, &d[l.entryDelay()]), 60);
        EXPECT_EQ(ReadField(EFieldKind_::Byte, &d[l.exitDelay()]), 60);
        // Word is big-endian, so 255 is read from the pair 00 FF.
        for (std::size_t at : {kSirenTime, kRelayTime, kAuxOutputTime})
            EXPECT_EQ(ReadField(EFieldKind_::Word, &d[at]), 255);
        // Minutes is an hours byte followed by a minutes byte, so 60 is stored as 01 00.
        for (std::size_t at : {kTestIntervalArmed, kTestIntervalDisarmed})
            EXPECT_EQ(ReadField(EFieldKind_::Minutes, &d[at]), 60);
        // One byte holds two counts: nibble 0 (low) is 5 and nibble 1 (high) is 10, so the byte is
        // 0xA5.
        for (std::size_t at : {kTestPacks, kTransmitPacks}) {
            EXPECT_EQ(ReadField(EFieldKind_::Nibble, &d[at], 0), 5);
            EXPECT_EQ(ReadField(EFieldKind_::Nibble, &d[at], 1), 10);
        }
        for (int n = 1; n <= 6; ++n) {
            EXPECT_EQ(ReadField(EFieldKind_::Word, &d[objectNumber(n)]), 0);
            // Only area 1 has bits set (0x3F, from the 3F 00 00 00 00 00 run); areas 2..6 are
            // zero.
            EXPECT_EQ(d[l.area(n)], n == 1 ? 0x3F : 0);
        }
        EXPECT_EQ(ReadField(EFieldKind_::Word, &d[kStationFormat]), 0);
        for (int z = 1; z <= 6; ++z) {
            // A paired zone is stored as zone * 10 (the 0A 14 1E 28 32 3C run) and read back
            // divided by 10. By default, then, each zone is paired with itself.
            EXPECT_EQ(ReadField(EFieldKind_::Tenths, &d[l.pairedZone(z)]), z);
            EXPECT_EQ(ReadField(EFieldKind_::Byte, &d[l.sensitivity(z)]), 10);
            // Both reaction bytes of every zone have bits 6 and 7 set; these come from the 0xC0
            // runs of the table.
            EXPECT_TRUE(ReadBit(&d[l.alarmReactions(z)], 6) && ReadBit(&d[l.alarmReactions(z)], 7));
            EXPECT_TRUE(ReadBit(&d[l.faultReactions(z)], 6) && ReadBit(&d[l.faultReactions(z)], 7));
        }
        EXPECT_EQ(d[l.features(1)], 0x0A);  // "С резистором" and "Задержанный"
        EXPECT_EQ(d[l.features(6)], 0x20);  // "24-часовой"
        EXPECT_EQ(d[l.optionA()], 0x31);
        // A code is stored as one digit value per byte, padded with 0x20 up to kCodeLength.
        EXPECT_EQ(ReadCode(&d[kMasterCode], kCodeLength), u"9583");
        EXPECT_EQ(ReadCode(&d[l.technicianCode], kCodeLength), u"4718");
        // The log pointer starts at 512, the first slot of the event ring, and the counter starts
        // at 0.
        EXPECT_EQ(ReadField(EFieldKind_::Word, &d[l.logPointer]), 512);
        EXPECT_EQ(d[l.logCounter], 0);
    }
}

TEST(ZelvarModel, Recognition)
{
    // Taken together, the cases give these rules. 2.0 needs at least 2048 bytes, model byte 2 and
    // 0x55 at 166. 1.5 is accepted with model byte 1 and 0x55 at 166, or, when 166 is not 0x55,
    // with 01 50 at 86..87 whatever the model byte. When 0x55 is present, a wrong model byte is
    // refused even if the signature is there.
    struct Case {
        const char* name;
        std::size_t size;
        std::uint8_t byte0, byte166, byte86, byte87;
        bool is20, is15;
    } cases[] = {
        {"2.0 configured", 2048, 2, 0x55, 0, 0, true, false},
        {"1.5 configured", 2048, 1, 0x55, 0, 0, false, true},
        {"1.5 configured with the old signature too", 2048, 1, 0x55, 0x01, 0x50, false, true},
        {"1.5 not configured, signature 01 50", 2048, 0, 0xFF, 0x01, 0x50, false, true},
        {"1.5 not configured, no signature", 2048, 1, 0xFF, 0x01, 0x51, false, false},
        {"2.0 not configured", 2048, 2, 0x00, 0, 0, false, false},
        {"configured, wrong model byte", 2048, 3, 0x55, 0x01, 0x50, false, false},
        {"configured 2.0, one byte short", 2047, 2, 0x55, 0, 0, false, false},
        {"1.5 signature, one byte short", 2047, 0, 0xFF, 0x01, 0x50, false, false},
        {"larger image", 4096, 2, 0x55, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        // Every other byte is zero, so only the four bytes set below can sway recognition.
        Bytes image(c.size, 0);
        image[0] = c.byte0;
        image[166] = c.byte166;
        image[86] = c.byte86;
        image[87] = c.byte87;
        EXPECT_EQ(RecognizeImage(EVariant_::Zelvar20, image), c.is20) << c.name;
        EXPECT_EQ(RecognizeImage(EVariant_::Zelvar15, image), c.is15) << c.name;
    }
}

TEST(ZelvarModel, BindingAppliesTheDefaultOnlyWithoutTheConfigurationByte)
{
    for (EVariant_ v : {EVariant_::Zelvar20, EVariant_::Zelvar15}) {
        Bytes zero(kImageSize, 0);
        // On an image without 0x55 at 166, the call reports true and writes the whole default
        // image.
        EXPECT_TRUE(ApplyDefaultMemoryMap(Layout(v), zero));
        EXPECT_EQ(zero, defaultOf(v));

        Bytes configured(kImageSize);
        // The i * 13 + 5 pattern gives neighbouring bytes different values, so any write the call
        // made would show in the comparison with the copy.
        for (std::size_t i = 0; i < configured.size(); ++i)
            configured[i] = static_cast<std::uint8_t>(i * 13 + 5);
        configured[166] = 0x55;
        const Bytes before = configured;
        EXPECT_FALSE(ApplyDefaultMemoryMap(Layout(v), configured));
        EXPECT_EQ(configured, before);
    }
}

TEST(ZelvarModel, FixedBlocksAndMarkerAndNothingElse)
{
    struct Case {
        EVariant_ v;
        std::size_t block1Last, block2First;
        const char* block1;
    } cases[] = {{EVariant_::Zelvar20, 68, 70, kBlock1Of20}, {EVariant_::Zelvar15, 65, 67, kBlock1Of15}};
    for (const Case& c : cases) {
        // The 0x99 background shows any byte written outside the two blocks and the 0xAA marker at
        // 165.
        Bytes image(kImageSize, 0x99);
        WriteFixedServiceBlocks(Layout(c.v), image);
        Bytes expected(kImageSize, 0x99);
        const Bytes b1 = hex(c.block1), b2 = hex(kBlock2);
        std::copy(b1.begin(), b1.end(), expected.begin() + 32);
        std::copy(b2.begin(), b2.end(), expected.begin() + c.block2First);
        expected[165] = 0xAA;
        // Checks that the block constant is exactly as long as the span from 32 to block1Last.
        EXPECT_EQ(b1.size(), c.block1Last - 32 + 1);
        EXPECT_EQ(image, expected);  // the counter between the blocks and the pointer after them stay
    }
}

TEST(ZelvarModel, ProgrammingRecordOfAKnownDate)
{
    // The record opens FF 0E 00, then gives day, month, year, hour and minute.
    const auto known = ProgrammingLogRecord({2013, 3, 5, 9, 7});
    EXPECT_EQ(Bytes(known.begin(), known.end()), hex("FF 0E 00 05 03 13 09 07"));
    // This date tells the encodings apart. Day 31, month 12, hour 23 and minute 59 are plain
    // binary (1F, 0C, 17, 3B), while the year 2099 is written as 99, its last two decimal digits
    // read as hex digits.
    const auto late = ProgrammingLogRecord({2099, 12, 31, 23, 59});
    EXPECT_EQ(Bytes(late.begin(), late.end()), hex("FF 0E 00 1F 0C 99 17 3B"));
}

// The log ring: the record's slot, the pointer and the counter after one save.
TEST(ZelvarModel, ProgrammingRecordTable)
{
    const TLocalTime_ now{2013, 3, 5, 9, 7};
    const Bytes record = hex("FF 0E 00 05 03 13 09 07");
    const Bytes panelEvent = hex("01 02 03 04 05 06 07 08");  // an event the panel logged
    const Bytes oldRecord = hex("FF 0E 00 01 01 12 00 00");
    // Slots are 8 bytes long, from 512 up to 2040. A pointer off that grid or outside it (0, 513,
    // 2044, 2048, 0xFFFF) restarts at 512 and appends. Otherwise the record goes at the pointer
    // and the pointer moves on by 8, with 2040 wrapping to 512.
    struct Case {
        const char* name;
        unsigned pointer;
        std::uint8_t counter;
        bool marker;
        // A previous record is replaced only when the marker at 165 is 0xAA and this slot holds an
        // earlier programming record (oldRecord opens FF 0E 00 like the new one). The slot before
        // 512 is 2040. In that case the record overwrites this slot and the pointer stays where it
        // was.
        std::size_t before;  // slot before the pointer, filled with `beforeBytes`
        const Bytes* beforeBytes;
        std::size_t slot;
        unsigned pointerAfter;
        // An append adds 1 to the counter up to 192, and a counter above 192 becomes 192. A
        // replace keeps the counter, except that 0 becomes 1.
        std::uint8_t counterAfter;
    } cases[] = {
        {"first save", 512, 0, false, 2040, &panelEvent, 512, 520, 1},
        {"second save replaces", 520, 1, true, 512, &oldRecord, 512, 520, 1},
        {"marker before a panel event appends", 520, 5, true, 512, &panelEvent, 520, 528, 6},
        {"wrap at 2040", 2040, 10, false, 2032, &panelEvent, 2040, 512, 11},
        {"marker at 512 steps back to 2040", 512, 7, true, 2040, &oldRecord, 2040, 512, 7},
        {"marker at 512 before a panel event", 512, 7, true, 2040, &panelEvent, 512, 520, 8},
        {"counter 192 stays", 600, 192, false, 592, &panelEvent, 600, 608, 192},
        {"counter 255 stays at 192", 600, 255, false, 592, &panelEvent, 600, 608, 192},
        {"marker, counter 0 becomes 1", 600, 0, true, 592, &oldRecord, 592, 600, 1},
        {"marker, counter 192 stays", 600, 192, true, 592, &oldRecord, 592, 600, 192},
        {"pointer 0", 0, 3, true, 2040, &oldRecord, 512, 520, 4},
        {"pointer 1000 is a slot: replaced with the marker", 1000, 3, true, 992, &oldRecord, 992, 1000, 3},
        {"pointer 1000 without the marker", 1000, 3, false, 992, &oldRecord, 1000, 1008, 4},
        {"pointer 513", 513, 3, true, 512, &oldRecord, 512, 520, 4},
        {"pointer 2044", 2044, 3, false, 2032, &panelEvent, 512, 520, 4},
        {"pointer 2048", 2048, 3, true, 2040, &oldRecord, 512, 520, 4},
        {"pointer 0xFFFF", 0xFFFF, 3, false, 2040, &panelEvent, 512, 520, 4},
    };
    for (EVariant_ v : {EVariant_::Zelvar20, EVariant_::Zelvar15}) {
        const TLayout_& l = Layout(v);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Bytes image = defaultOf(v);
            // The pointer is stored high byte first, the same order the Word codec reads.
            image[l.logPointer] = static_cast<std::uint8_t>(c.pointer >> 8);
            image[l.logPointer + 1] = static_cast<std::uint8_t>(c.pointer & 0xFF);
            image[l.logCounter] = c.counter;
            // 0xAA at 165 is the marker that WriteFixedServiceBlocks writes at every save.
            image[165] = c.marker ? 0xAA : 0x00;
            std::copy(c.beforeBytes->begin(), c.beforeBytes->end(), image.begin() + c.before);
            // expected is copied from the image before the call, so the test also shows that the
            // marker and all other bytes are left untouched.
            Bytes expected = image;
            std::copy(record.begin(), record.end(), expected.begin() + c.slot);
            expected[l.logPointer] = static_cast<std::uint8_t>(c.pointerAfter >> 8);
            expected[l.logPointer + 1] = static_cast<std::uint8_t>(c.pointerAfter & 0xFF);
            expected[l.logCounter] = c.counterAfter;

            AppendProgrammingLogRecord(l, image, now);
            EXPECT_EQ(image, expected);
        }
    }
}

TEST(ZelvarModel, FieldCodecs)
{
    // Worked values. Word is signed and big-endian: FF FF reads as -1 and 9999 writes 27 0F.
    // Writing a nibble keeps the other nibble: A5 with 3 in the high nibble gives 35. Minutes
    // splits into hours and minutes: 125 gives 02 05, and 15359 = 255 * 60 + 59 gives FF 3B.
    // Tenths reads byte / 10 and drops the remainder (3F = 63 reads as 6), and writes value * 10
    // (25 gives FA).
    struct Case {
        const char* name;
        EFieldKind_ kind;
        int nibble;
        const char* bytes;
        long shown;
        long stored;       // value written back
        const char* after;  // bytes after the write
    } cases[] = {
        {"byte", EFieldKind_::Byte, 0, "FF", 255, 99, "63"},
        {"word 300", EFieldKind_::Word, 0, "01 2C", 300, 300, "01 2C"},
        {"word -32768 round trip", EFieldKind_::Word, 0, "80 00", -32768, -32768, "80 00"},
        {"word -1", EFieldKind_::Word, 0, "FF FF", -1, 32767, "7F FF"},
        {"word keeps 4-digit object numbers", EFieldKind_::Word, 0, "00 00", 0, 9999, "27 0F"},
        {"high nibble", EFieldKind_::Nibble, 1, "A5", 10, 3, "35"},
        {"low nibble", EFieldKind_::Nibble, 0, "A5", 5, 15, "AF"},
        {"packs 10 frames 15", EFieldKind_::Nibble, 1, "0A", 0, 15, "FA"},
        {"minutes 90", EFieldKind_::Minutes, 0, "01 1E", 90, 125, "02 05"},
        {"minutes at most", EFieldKind_::Minutes, 0, "00 00", 0, 15359, "FF 3B"},
        {"tenths 6", EFieldKind_::Tenths, 0, "3C", 6, 6, "3C"},
        {"tenths drop the remainder", EFieldKind_::Tenths, 0, "3F", 6, 6, "3C"},
        {"paired zone 3", EFieldKind_::Tenths, 0, "00", 0, 3, "1E"},
        {"tenths 25", EFieldKind_::Tenths, 0, "00", 0, 25, "FA"},
    };
    for (const Case& c : cases) {
        Bytes b = hex(c.bytes);
        EXPECT_EQ(ReadField(c.kind, b.data(), c.nibble), c.shown) << c.name;
        WriteField(c.kind, b.data(), c.stored, c.nibble);
        EXPECT_EQ(b, hex(c.after)) << c.name;
    }
}

TEST(ZelvarModel, FieldRangesAndValuesTheyCannotHold)
{
    struct Case {
        EFieldKind_ kind;
        long low, high;
    } cases[] = {{EFieldKind_::Byte, 0, 255},
                 {EFieldKind_::Word, -32768, 32767},
                 {EFieldKind_::Nibble, 0, 15},
                 {EFieldKind_::Minutes, 0, 15359},
                 {EFieldKind_::Tenths, 0, 25}};
    for (const Case& c : cases) {
        // Each range is what the field's encoding can hold. For example, Tenths stops at 25
        // because 25 * 10 = 250 is the largest multiple of ten that fits in a byte.
        EXPECT_EQ(FieldRange(c.kind).low, c.low);
        EXPECT_EQ(FieldRange(c.kind).high, c.high);
        if (c.kind == EFieldKind_::Word)
            continue;
        // Never cut to the low bits.
        for (long bad : {c.low - 1, c.high + 1, 70000L}) {
            // A value outside the range leaves both bytes as they were. It is not cut to fit, so
            // 70000 does not turn into some other stored number.
            Bytes b = hex("12 34");
            WriteField(c.kind, b.data(), bad);
            EXPECT_EQ(b, hex("12 34")) << bad;
        }
    }
}

TEST(ZelvarModel, BitsKeepTheirNeighbours)
{
    std::uint8_t b = 0x03;
    // WriteBit changes only the bit it names: 0x03 with bit 7 set becomes 0x83, and clearing bit 0
    // then gives 0x82.
    WriteBit(&b, 7, true);
    EXPECT_EQ(b, 0x83);
    EXPECT_TRUE(ReadBit(&b, 7));
    WriteBit(&b, 0, false);
    EXPECT_EQ(b, 0x82);
    EXPECT_FALSE(ReadBit(&b, 0));
}

TEST(ZelvarModel, CodeTexts)
{
    // ReadCode turns a byte below 0x20 into the character '0' plus that byte, so 00 reads as "0".
    // Bytes from 0x20 up are skipped wherever they appear. WriteCode stores each digit as its
    // value and pads with 0x20 up to the length, so an empty code becomes all 0x20.
    struct Case {
        const char* name;
        const char* bytes;
        std::u16string shown;
        std::u16string entered;
        const char* stored;
    } cases[] = {
        {"technician code of the default image", "04 07 01 08 20 20", u"4718", u"4718", "04 07 01 08 20 20"},
        {"two digits", "00 00 00 00 00 00", u"000000", u"42", "04 02 20 20 20 20"},
        {"empty", "01 02 03 04 05 06", u"123456", u"", "20 20 20 20 20 20"},
        {"bytes from 0x20 up add nothing", "20 FF 05 30 09 20", u"59", u"123456", "01 02 03 04 05 06"},
    };
    for (const Case& c : cases) {
        Bytes b = hex(c.bytes);
        EXPECT_EQ(ReadCode(b.data(), 6), c.shown) << c.name;
        WriteCode(b.data(), 6, c.entered);
        EXPECT_EQ(b, hex(c.stored)) << c.name;
    }
    // A byte 0x0A..0x1F reads as a character no keypad has: the check refuses it.
    const Bytes odd = hex("01 0A 20 20 20 20");
    // 0x0A becomes '0' + 10, which is ':'.
    EXPECT_EQ(ReadCode(odd.data(), 6), u"1:");
    // IsKeypadCode accepts only 1 to 6 ASCII digits. Spaces, letters, a seventh digit and digits
    // of other scripts all fail.
    for (std::u16string_view good : {u"0", u"9583", u"123456"})
        EXPECT_TRUE(IsKeypadCode(good));
    for (std::u16string_view bad : {u"", u"1234567", u"12a", u"1 2", u"1:", u"١٢"})
        EXPECT_FALSE(IsKeypadCode(bad));
}

TEST(ZelvarModel, Checks)
{
    using R = TRefusal_;
    // A refusal pairs its message with the index of the field it concerns on the page.
    const R packs{"Количество пачек в посылке должно быть от 1 до 10.", 0};
    const R frames{"Количество кадров в пачке должно быть от 1 до 15.", 1};
    EXPECT_EQ(CheckPacksAndFrames(0, 5), packs);
    // Packs are checked before frames, so (11, 0) reports the packs even though the frames are
    // also out of range.
    EXPECT_EQ(CheckPacksAndFrames(11, 0), packs);
    EXPECT_EQ(CheckPacksAndFrames(5, 0), frames);
    EXPECT_EQ(CheckPacksAndFrames(5, 16), frames);
    EXPECT_EQ(CheckPacksAndFrames(10, 15), std::nullopt);
    EXPECT_EQ(CheckPacksAndFrames(1, 1), std::nullopt);

    EXPECT_EQ(CheckArmedDisarmedOptions(true, true),
              (R{"Для ОХРАНА/СНЯТ может быть выбрано или Индикация или Оповещение.", 0}));
    EXPECT_EQ(CheckArmedDisarmedOptions(true, false), std::nullopt);

    // The master code is checked before the technician code. With both flags false, even empty
    // codes pass.
    EXPECT_EQ(CheckCodes(u"", true, u"", true), (R{"Необходимо задать главный код.", 0}));
    EXPECT_EQ(CheckCodes(u"12a", true, u"", true), (R{"Главный код может содержать только цифры, от 1 до 6.", 0}));
    EXPECT_EQ(CheckCodes(u"1", true, u"", true), (R{"Необходимо задать код техника.", 1}));
    EXPECT_EQ(CheckCodes(u"1", true, u"1234567", true), (R{"Код техника может содержать только цифры, от 1 до 6.", 1}));
    EXPECT_EQ(CheckCodes(u"", false, u"", false), std::nullopt);
    EXPECT_EQ(CheckCodes(u"9583", true, u"4718", true), std::nullopt);

    // Both bounds are inclusive, and the trailing number is the field index, 0 when left out. A
    // Subject's second part follows the quoted name after one space.
    EXPECT_EQ(CheckRange(256, {0, 255}, Subject("Задержка на вход, с")),
              (R{"Значение \"Задержка на вход, с\" должно быть от 0 до 255.", 0}));
    EXPECT_EQ(CheckRange(-32769, {-32768, 32767}, Subject("Звучание сирены, с"), 3),
              (R{"Значение \"Звучание сирены, с\" должно быть от -32768 до 32767.", 3}));
    EXPECT_EQ(CheckRange(300, {0, 255}, Subject("Интервал повторения, мин", "(Взят\nОтсутствие 220В)")),
              (R{"Значение \"Интервал повторения, мин\" (Взят\nОтсутствие 220В) должно быть от 0 до 255.", 0}));
    EXPECT_EQ(CheckRange(255, {0, 255}, "x"), std::nullopt);

    // An object number or the station format: whatever the word stores, typed or shown signed.
    const R word{"Значение \"Формат станции\" должно быть от 0 до 65535.", 0};
    // A stored word may be shown signed or unsigned, so anything from -32768 to 65535 passes. Only
    // values outside both views are refused, and the message then names 0..65535.
    for (long held : {0L, 65535L, -1L, -32768L})
        EXPECT_EQ(CheckWordValue(held, Subject("Формат станции")), std::nullopt) << held;
    for (long cut : {65536L, 99999L, -32769L})
        EXPECT_EQ(CheckWordValue(cut, Subject("Формат станции")), word) << cut;
}

TEST(ZelvarModel, PairedZones)
{
    using A = std::array<long, 6>;
    const std::string range = "Номер парного шлейфа должен быть от 1 до 6.";
    struct Case {
        const char* name;
        // Entry i belongs to zone i + 1, and the refusal's index is also zone - 1.
        A paired;
        std::optional<TRefusal_> expected;
    } cases[] = {
        {"every zone alone", {1, 2, 3, 4, 5, 6}, std::nullopt},
        {"1 and 2 a pair", {2, 1, 3, 4, 5, 6}, std::nullopt},
        {"1 with 2, 2 alone", {2, 2, 3, 4, 5, 6},
         TRefusal_{"Для шлейфа 2 в качестве парного должен быть указан шлейф 1.", 1}},
        {"zone 3 with 0", {1, 2, 0, 4, 5, 6}, TRefusal_{range, 2}},
        {"zone 6 with 7", {1, 2, 3, 4, 5, 7}, TRefusal_{range, 5}},
        {"zone 4 with 5, 5 with 6", {1, 2, 3, 5, 6, 5},
         TRefusal_{"Для шлейфа 5 в качестве парного должен быть указан шлейф 4.", 4}},
    };
    // Every entry must be 1..6, and a pairing must be mutual: a zone named as partner must name
    // its partner back. The refusal points at the partner. In the last case zones 5 and 6 name
    // each other, but zone 4's claim on zone 5 comes first and is the one reported.
    for (const Case& c : cases)
        EXPECT_EQ(CheckPairedZones(c.paired), c.expected) << c.name;
}

TEST(ZelvarModel, AreaFlag)
{
    for (EVariant_ v : {EVariant_::Zelvar20, EVariant_::Zelvar15}) {
        const TLayout_& l = Layout(v);
        Bytes image = defaultOf(v);
        // Byte 37 lies inside block 1. Its fixed value there is 0x40 in both variants.
        image[37] = 0x00;
        // With only area 1 in use, WriteAreaFlag sets bit 6 of byte 37.
        WriteAreaFlag(l, image);
        EXPECT_EQ(image[37], 0x40);
        image[l.area(4)] = 0x08;
        image[37] = 0xFF;
        // Once area 4 has a bit, bit 6 is cleared and the other bits of byte 37 are kept, so 0xFF
        // becomes 0xBF.
        WriteAreaFlag(l, image);
        EXPECT_EQ(image[37], 0xBF);
    }
}

}  // namespace
