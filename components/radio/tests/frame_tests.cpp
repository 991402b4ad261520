// The five radio models as a table: default images, the bytes forced on every load, and the
// recognition of images and parameter sets across the five descriptors.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "components/radio/neowords.h"
#include "components/radio/pindrelucode.h"
#include "components/radio/pindrelvcode.h"
#include "common/components/tests/support.h"
#include "components/radio/radiodescriptors.h"
#include "interfaces/paramvault.h"
#include "platform/com.h"

using namespace platform::com;

namespace {

using Bytes = std::vector<std::uint8_t>;

// An image written as "offset: hex bytes" runs, "first..last=XX" fills; unlisted bytes are 00.
Bytes ImageOf(std::size_t size, std::initializer_list<const char*> runs)
{
    // Starts from zeros, so every offset that no run names stays 00. A hex run past the end throws
    // through at(). A fill range is not checked against the size.
    Bytes image(size, 0);
    // Each run is copied into a std::string so that find and substr can split it.
    for (const std::string run : runs) {
        const auto colon = run.find(':');
        const auto dots = run.find("..");
        // A run is a fill only when it has ".." and no colon. Tracing "31..122=FF": dots is 2,
        // first is 31, eq is 7, and the last offset is the text "122". So bytes 31 through 122, 92
        // in all, become 0xFF.
        if (dots != std::string::npos && colon == std::string::npos) {
            const auto first = std::stoul(run.substr(0, dots));
            const auto eq = run.find('=');
            const auto last = std::stoul(run.substr(dots + 2, eq - dots - 2));
            // The + 1 makes the fill include the last offset.
            std::fill(image.begin() + first, image.begin() + last + 1,
                      static_cast<std::uint8_t>(std::stoul(run.substr(eq + 1), nullptr, 16)));
            continue;
        }
        // In a hex run, the decimal number before the colon is the first offset written, and each
        // following two-digit pair goes to the next byte. For example, "123: 04 FF" puts 0x04 at
        // 123 and 0xFF at 124.
        std::size_t at = std::stoul(run.substr(0, colon));
        for (std::size_t i = colon + 1; i < run.size();) {
            // Spaces between pairs are skipped one at a time. A pair is always read as the next
            // two characters, so the two digits of a pair must not be split by a space.
            if (run[i] == ' ') {
                ++i;
                continue;
            }
            image.at(at++) = static_cast<std::uint8_t>(std::stoul(run.substr(i, 2), nullptr, 16));
            i += 2;
        }
    }
    return image;
}

// The span is copied into a vector so that EXPECT_EQ can compare whole images and print them when
// they differ.
Bytes ToBytes(std::span<const std::uint8_t> s)
{
    return Bytes(s.begin(), s.end());
}

// These are the 84 event-code bytes at offsets 0..83 shared by the stand-alone and old V images.
// The four runs hold 24, 24, 24 and 12 bytes.
const char* const kCodeSlots[] = {
    "0: 35 24 00 04 00 00 67 88 00 84 80 00 5F 24 00 84 00 00 67 88 00 84 80 00",
    "24: 2D 25 00 04 00 00 67 88 00 84 80 00 65 6C 00 84 80 00 18 74 00 84 80 00",
    "48: 67 88 00 84 80 00 04 26 00 04 00 00 78 94 00 84 80 00 4E 8B 00 84 80 00",
    "72: 1A 90 00 84 80 00 0A 95 00 04 80 00",
};

TEST(RadioFrame, DefaultImagesByteExact)
{
    // The stand-alone and old V images both start with the four code-slot runs and then differ
    // from offset 84 on.
    const Bytes standAlone = ImageOf(256, {kCodeSlots[0], kCodeSlots[1], kCodeSlots[2], kCodeSlots[3],
                                           "84: 0A 05 0A 01 00 05 10 02 33 0F FA 02 33 13 0A", "121: 00 07 02"});
    const Bytes v = ImageOf(128, {"0: 01 46 25 01 E0 26 00 10 10 93 FE 00 D4 30",
                                  "14: 00 00 08 00 00 00 40 A5 AE 02 00 50 C3 00 01 01 01", "31..122=FF",
                                  "123: 04 FF FF 23 06"});
    const Bytes u = ImageOf(128, {"0: 01 A0 2F 01 88 33 00 10 10 93 FE 00 D4 30",
                                  "14: 00 00 08 00 00 00 40 A5 AE 02 00 50 C3 00 01 01 01", "31..114=FF",
                                  "115: 01 90 00 00 01 F4 00 00 F0 FF FF 23 06"});
    const Bytes oldV = ImageOf(
        256, {kCodeSlots[0], kCodeSlots[1], kCodeSlots[2], kCodeSlots[3],
              "84: 0A 05 05 60 00 05 10 02 33 0F FA 02 33 13 0A",
              "123: 01 F0 00 00 0F 00 00 00 FF FF 00 07 1A 00 01",
              // "PCPSSVRGSMSMRIRJSOSOSERMRWSF"
              "138: 50 43 50 53 53 56 52 47 53 4D 53 4D 52 49 52 4A 53 4F 53 4F 53 45 52 4D 52 57 53 46",
              "170: 0E 04 07 D3 00 00 D2", "198: 19 78", "210: 42 65 87", "218..254=FF", "255: 9F"});
    const Bytes neo = ImageOf(128, {"0: 02 01 A9 11 01 77 11 00 20 10 93 F6 00 92 00 00", "16..125=FF", "126: 23 06"});

    EXPECT_EQ(ToBytes(radio::kPindrelSAModule.defaultImage), standAlone);
    EXPECT_EQ(ToBytes(radio::kPindrelVModule.defaultImage), v);
    EXPECT_EQ(ToBytes(radio::kPindrelUModule.defaultImage), u);
    EXPECT_EQ(ToBytes(radio::kPindrelModule.defaultImage), oldV);
    EXPECT_EQ(ToBytes(radio::kNeoTransmitterModule.defaultImage), neo);
    // Each table's declared EEPROM size must match the length of its default image, 256 or 128
    // bytes as built above.
    for (const TDeviceModuleTable_* t : {&radio::kPindrelSAModule, &radio::kPindrelVModule, &radio::kPindrelUModule,
                                         &radio::kPindrelModule, &radio::kNeoTransmitterModule})
        EXPECT_EQ(t->defaultImage.size(), static_cast<std::size_t>(t->eepromImageSize));

    // What the default frequencies mean, through the codecs.
    auto vImage = radio::kPindrelVDefaultImage;
    // vImage is a local copy, so the codec reads the default frequencies without touching the
    // shared constant.
    const TPindrelVFrequenciesHEXCode_ vCode(vImage.data());
    EXPECT_EQ(vCode.GetFrequency(1), 135'000'000);
    EXPECT_EQ(vCode.GetFrequency(2), 176'000'000);
    const auto& uImage = radio::kPindrelUDefaultImage;
    // Each text is built from bytes at two places in the U image: first at 0 and 115, then at 3
    // and 119. The second place of each pair lies in the run written at 115 above.
    EXPECT_EQ(pindrelu::TextForm(&uImage[0], &uImage[115]), "2FA00101900000");
    EXPECT_EQ(pindrelu::TextForm(&uImage[3], &uImage[119]), "33880101F40000");
    // Decoding starts at byte 1, past byte 0, which the recognition test below varies as the
    // "band".
    const auto neoPair = neo::DecodeWords(&radio::kNeoTransmitterDefaultImage[1]);
    EXPECT_TRUE(neoPair.reliable());
    EXPECT_EQ(neoPair.step, 6'250);
    EXPECT_EQ(neoPair.first, 170'000'000);
    EXPECT_EQ(neoPair.second, 150'000'000);
}

// Every byte of an image of 0xA5 that the load keeps stays 0xA5; every other byte takes the
// model's value.
TEST(RadioFrame, LoadForcesOnlyTheBytesTheUserCannotEdit)
{
    // Each case holds a model's load function, the value every byte outside the kept ranges must
    // take, and the inclusive offset ranges that the load must leave as they were.
    struct Case {
        const char* model;
        std::size_t size;
        void (*adjust)(std::span<std::uint8_t>);
        std::span<const std::uint8_t> forced;  // the forced values, by offset
        std::vector<std::pair<std::size_t, std::size_t>> kept;
    };
    // The Neo's forced values are its default image, except that byte 127 becomes 0x16 while the
    // default holds 0x06.
    const Bytes neoForced = [] {
        Bytes b(radio::kNeoTransmitterDefaultImage.begin(), radio::kNeoTransmitterDefaultImage.end());
        b[127] = 0x16;
        return b;
    }();
    // For the stand-alone model only bytes 88, 89 and 123 fall outside the kept ranges, so only
    // those three entries of this vector are ever compared.
    Bytes standAloneForced(256, 0xA5);
    standAloneForced[88] = 0x25;
    standAloneForced[89] = 0x05;
    standAloneForced[123] = 0x02;
    const Case cases[] = {
        {"stand-alone", 256, radio::AdjustStandAloneImage, standAloneForced, {{0, 87}, {90, 122}, {124, 255}}},
        {"V", 128, radio::AdjustPindrelVImage, radio::kPindrelVDefaultImage, {{0, 5}, {7, 7}, {12, 13}}},
        {"U", 128, radio::AdjustPindrelUImage, radio::kPindrelUDefaultImage, {{0, 5}, {115, 122}}},
        // The event codes 0..83 of an old V stay as read: their factory values are unknown.
        {"old V", 256, radio::AdjustPindrelImage, radio::kPindrelDefaultImage, {{0, 83}, {91, 98}}},
        {"Neo", 128, radio::AdjustNeoTransmitterImage, neoForced, {{0, 8}}},
    };
    for (const Case& c : cases) {
        // Filling with 0xA5 makes any byte that the load writes show up, unless it writes 0xA5
        // itself.
        Bytes image(c.size, 0xA5);
        c.adjust(image);
        for (std::size_t i = 0; i < c.size; ++i) {
            bool kept = false;
            // Ranges include both ends, so {7, 7} keeps byte 7 alone.
            for (const auto& [first, last] : c.kept)
                kept = kept || (i >= first && i <= last);
            EXPECT_EQ(image[i], kept ? 0xA5 : c.forced[i]) << c.model << ", byte " << i;
        }
        // A second load changes nothing more.
        Bytes again = image;
        // Loading must be idempotent: a load applied to its own output gives the same bytes.
        c.adjust(again);
        EXPECT_EQ(again, image) << c.model;
    }
}

// Adjusting a default image must leave it as it is, with one exception: the Neo's byte 127 goes
// from 0x06 to 0x16.
TEST(RadioFrame, DefaultImagesAlreadyCarryTheirForcedBytesButNeoByte127)
{
    for (const TDeviceModuleTable_* t : {&radio::kPindrelSAModule, &radio::kPindrelVModule, &radio::kPindrelUModule,
                                         &radio::kPindrelModule, &radio::kNeoTransmitterModule}) {
        Bytes image = ToBytes(t->defaultImage);
        // The adjust function is picked by table address; any table that is not one of the first
        // four falls through to the Neo's.
        const auto adjust = t == &radio::kPindrelSAModule ? radio::AdjustStandAloneImage
                            : t == &radio::kPindrelVModule ? radio::AdjustPindrelVImage
                            : t == &radio::kPindrelUModule ? radio::AdjustPindrelUImage
                            : t == &radio::kPindrelModule  ? radio::AdjustPindrelImage
                                                           : radio::AdjustNeoTransmitterImage;
        adjust(image);
        Bytes expected = ToBytes(t->defaultImage);
        if (t == &radio::kNeoTransmitterModule) {
            EXPECT_EQ(expected[127], 0x06);
            expected[127] = 0x16;
        }
        EXPECT_EQ(image, expected) << QString::fromStdU16String(std::u16string(t->deviceTitle)).toStdString();
    }
    // A V image that differs from the default only in 14..127 reads back equal to the default.
    Bytes v = ToBytes(radio::kPindrelVDefaultImage);
    // Each of bytes 14..127 gets i * 7 cut to a byte, so byte 40 becomes 280 - 256 = 24. None of
    // these bytes is in V's kept ranges, so the load must put every one back to its default value.
    for (std::size_t i = 14; i < 128; ++i)
        v[i] = static_cast<std::uint8_t>(i * 7);
    radio::AdjustPindrelVImage(v);
    EXPECT_EQ(v, ToBytes(radio::kPindrelVDefaultImage));
}

using FakeSet = cctest::FakeParamVault;

// The five descriptors in the order SA, V, U, old V, Neo; the answer of each as a five-letter
// text of '1' (recognised) and '.'.
struct Descriptors {
    // Each of the five descriptors is built directly from its model table, in the order used for
    // the answer strings.
    ComPtr<IDeviceDescriptor_> all[5] = {
        makeComObject<CPindrelSADescriptor_>(radio::kPindrelSAModule, nullptr),
        makeComObject<CPindrelVDescriptor_>(radio::kPindrelVModule, nullptr),
        makeComObject<CPindrelUDescriptor_>(radio::kPindrelUModule, nullptr),
        makeComObject<CPindrelDescriptor_>(radio::kPindrelModule, nullptr),
        makeComObject<CNeoTransmitterDescriptor_>(radio::kNeoTransmitterModule, nullptr),
    };

    // The bytes are wrapped in a VT_UI1 safe array held by an owning Variant. Every descriptor is
    // then asked in turn, giving one character per descriptor.
    std::string dump(const Bytes& bytes)
    {
        SafeArray* array = nullptr;
        safeArrayCreate(VT_UI1, 0, static_cast<std::uint32_t>(bytes.size()), &array);
        std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(array->data));
        const Variant image = Variant::owningArray(array);
        std::string answers;
        for (auto& d : all) {
            // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so a descriptor that never writes its
            // answer shows as '?' instead of passing as '.'.
            VARIANT_BOOL answer = 7;
            EXPECT_EQ(d->RecognizeDump(image, &answer), S_OK);
            answers += answer == VARIANT_TRUE ? '1' : answer == VARIANT_FALSE ? '.' : '?';
        }
        return answers;
    }

    std::string set(const char16_t* tag)
    {
        // The fake set holds only the "Transmitter" value, so any recognition result depends on
        // that tag alone.
        auto set = makeComObject<FakeSet>();
        set->values[QStringLiteral("Transmitter")] = QString::fromUtf16(tag);
        std::string answers;
        for (auto& d : all) {
            VARIANT_BOOL answer = 7;
            EXPECT_EQ(d->RecognizeParamVault(set.get(), &answer), S_OK);
            answers += answer == VARIANT_TRUE ? '1' : answer == VARIANT_FALSE ? '.' : '?';
        }
        return answers;
    }
};

// The image is taken by value, so rows can start from the same base image and each change only a
// copy. An offset past the end throws.
Bytes WithByte(Bytes image, std::size_t at, std::uint8_t value)
{
    image.at(at) = value;
    return image;
}

TEST(RadioFrame, RecognitionAcrossTheFiveDescriptors)
{
    Descriptors d;
    const Bytes neo = ToBytes(radio::kNeoTransmitterDefaultImage);
    // Byte 123 picks the model among 128- and 256-byte images. A 128-byte image with code 2 is
    // still rejected, and 127 bytes are too short for any model. 512 bytes with code 4 still count
    // as V. The Neo accepts byte 0 of 1 and 5 and rejects 0 and 6, and it rejects a changed byte
    // 15 or byte 9 and a missing last byte.
    const struct {
        const char* what;
        Bytes image;
        const char* answers;  // SA, V, U, old V, Neo
    } images[] = {
        {"256 bytes, model 2", WithByte(Bytes(256, 0), 123, 2), "1...."},
        {"256 bytes, model 1", WithByte(Bytes(256, 0), 123, 1), "...1."},
        {"256 bytes, model 3 (the Morlit panel)", WithByte(Bytes(256, 0), 123, 3), "....."},
        {"256 bytes, model 4", WithByte(Bytes(256, 0), 123, 4), ".1..."},
        {"128 bytes, model 4", WithByte(Bytes(128, 0), 123, 4), ".1..."},
        {"128 bytes, model F0", WithByte(Bytes(128, 0), 123, 0xF0), "..1.."},
        {"128 bytes, model 2", WithByte(Bytes(128, 0), 123, 2), "....."},
        {"127 bytes, model 4", WithByte(Bytes(127, 0), 123, 4), "....."},
        {"512 bytes, model 4", WithByte(Bytes(512, 0), 123, 4), ".1..."},
        {"Neo default", neo, "....1"},
        {"Neo band 0", WithByte(neo, 0, 0), "....."},
        {"Neo band 1", WithByte(neo, 0, 1), "....1"},
        {"Neo band 5", WithByte(neo, 0, 5), "....1"},
        {"Neo band 6", WithByte(neo, 0, 6), "....."},
        {"Neo with byte 15 not 00", WithByte(neo, 15, 1), "....."},
        {"Neo with byte 9 not 10", WithByte(neo, 9, 0x11), "....."},
        {"127 bytes of a Neo", Bytes(neo.begin(), neo.end() - 1), "....."},
    };
    for (const auto& c : images)
        EXPECT_EQ(d.dump(c.image), c.answers) << c.what;
    // Each model's default image is recognised by its own descriptor and by no other.
    EXPECT_EQ(d.dump(ToBytes(radio::kStandAloneDefaultImage)), "1....");
    EXPECT_EQ(d.dump(ToBytes(radio::kPindrelVDefaultImage)), ".1...");
    EXPECT_EQ(d.dump(ToBytes(radio::kPindrelUDefaultImage)), "..1..");
    EXPECT_EQ(d.dump(ToBytes(radio::kPindrelDefaultImage)), "...1.");

    // Tags are matched exactly, so case and a trailing space matter. The band-qualified tags, such
    // as "Pindrel-U mid" or "Pindrel-V low", go to the Neo descriptor, while plain model names go
    // to their own model. An empty tag matches nothing.
    const struct {
        const char16_t* tag;
        const char* answers;
    } sets[] = {
        {u"Pindrel Standalone", "1...."}, {u"Pindrel-V", ".1..."},      {u"Pindrel-U", "..1.."},
        {u"Pindrel", "...1."},            {u"Pindrel-U mid", "....1"},  {u"Pindrel-V low", "....1"},
        {u"Pindrel-V high", "....1"},     {u"Pindrel-U low", "....1"},  {u"Pindrel-U high", "....1"},
        {u"pindrel-u", "....."},          {u"Pindrel-U mid ", "....."}, {u"", "....."},
    };
    for (const auto& c : sets)
        EXPECT_EQ(d.set(c.tag), c.answers) << QString::fromStdU16String(c.tag).toStdString();
}

}  // namespace
