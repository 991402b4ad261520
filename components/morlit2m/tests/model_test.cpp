// The Morlit-2M image: the factory image byte by byte, the bytes forced on binding and the
// recognition of an image.
#include <gtest/gtest.h>

#include <vector>

#include "morlit2mmemorymap.h"

using namespace NMorlit2M_;

namespace {

TEST(Morlit2MImage, DefaultImageIsTheFactoryImage)
{
    // The image starts from 256 zero bytes plus the runs listed below, so every byte not listed
    // must be zero in the default image.
    std::vector<std::uint8_t> expected(256, 0x00);
    // Writes the listed bytes one after another from offset `at`.
    const auto put = [&](std::size_t at, std::initializer_list<int> bytes) {
        for (int b : bytes)
            expected[at++] = static_cast<std::uint8_t>(b);
    };
    put(0, {'M', 'o', 'r', '-', '2', 'M', 'v', '1', '0', '0'});
    put(67, {0x03, 0x05, 0x05, 0xD0, 0x02});
    // Both areas start from the same 24-byte block, at 72 and at 96.
    for (std::size_t area : {72u, 96u})
        put(area, {0x01, 0x00, 0x00, 0x07, 0xD9, 0x01, 0x88, 0x81, 0x98, 0x81, 0xD8, 0x01, 0xC4, 0x81, 0xC5,
                   0x81, 0xC6, 0x81, 0xC7, 0x81, 0xCA, 0x81, 0xCB, 0x81});
    put(120, {0x01, 0x10, 0x00, 0x00, 0x01, 0x08, 0x80, 0xD2, 0x81, 0xCA, 0x81, 0xCB, 0x81});
    put(133, {0x01, 0x10, 0x00, 0x00, 0x01, 0x09, 0x80, 0xD2, 0x81, 0xCA, 0x81, 0xCB, 0x81});
    put(146, {0x19, 0x10, 0x1E, 0x1E, 0x01, 0x0A, 0x80, 0xD2, 0x81, 0xCA, 0x81, 0xCB, 0x81});
    put(159, {0x05, 0x10, 0x00, 0x00, 0x06, 0x0B, 0x80, 0xD2, 0x81, 0xCA, 0x81, 0xCB, 0x81});
    put(172, {0x01, 0x10, 0x00, 0x00, 0x01});
    put(244, {0xE1, 0x01, 0xE1, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    const auto& image = DefaultImage();
    // The whole vector is compared, so the image's length of 256 is checked as well.
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.end()), expected);
}

TEST(Morlit2MImage, LayoutOffsets)
{
    // Zones are 13 bytes apart: 120 + 3 × 13 = 159.
    EXPECT_EQ(ZoneBase(1), 120u);
    EXPECT_EQ(ZoneBase(4), 159u);
    // An area-2 event code sits 24 bytes after its area-1 twin, except the last one.
    for (int e = 0; e < AreaEvents - 1; ++e)
        EXPECT_EQ(AreaEventOffset(2, e), AreaEventOffset(1, e) + 24) << e;
    // The last event code of each area sits outside the 24-byte blocks, at 244 for area 1 and 246
    // for area 2.
    EXPECT_EQ(AreaEventOffset(1, 10), 244u);
    EXPECT_EQ(AreaEventOffset(2, 10), 246u);
    // Object numbers lie clear of key slot 6 (58..65) and the flags byte 66.
    EXPECT_EQ(ObjectNumberOffset(1), 72u);
    EXPECT_EQ(ObjectNumberOffset(2), 96u);
}

TEST(Morlit2MImage, AdjustForcesSignatureAndKeyWindowOnly)
{
    std::vector<std::uint8_t> image(256);
    // i*31+7 truncated to a byte varies from one byte to the next, so any byte the adjustment
    // touches shows up as a change.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 31 + 7);
    const auto before = image;
    AdjustMemoryMap(image);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 10), "Mor-2Mv100");
    for (std::size_t i = 248; i < 256; ++i)
        EXPECT_EQ(image[i], 0xFF) << i;
    // Only bytes 0..9 and 248..255 are forced, and bytes 10..247 keep the pattern.
    EXPECT_TRUE(std::equal(image.begin() + 10, image.begin() + 248, before.begin() + 10));

    std::vector<std::uint8_t> shortImage(100, 0x11);
    // An image shorter than 256 bytes is left untouched, signature and tail alike.
    AdjustMemoryMap(shortImage);
    EXPECT_EQ(shortImage, std::vector<std::uint8_t>(100, 0x11));
}

TEST(Morlit2MImage, RecognitionNeedsSizeAndSignature)
{
    // Writes the ten signature bytes only when the image has room for them.
    const auto signedImage = [](std::size_t size) {
        std::vector<std::uint8_t> image(size, 0);
        if (size >= 10)
            std::copy_n("Mor-2Mv100", 10, image.begin());
        return image;
    };
    std::vector<std::uint8_t> oneByteOff = signedImage(256);
    // Lower-casing one letter of the signature is enough to stop recognition, so the comparison is
    // exact.
    oneByteOff[5] = 'm';
    const struct {
        const char* name;
        std::vector<std::uint8_t> image;
        bool recognised;
    } cases[] = {
        {"256 signed", signedImage(256), true},
        {"300 signed", signedImage(300), true},
        {"255 signed", signedImage(255), false},
        {"empty", {}, false},
        {"one byte off", oneByteOff, false},
        {"default", std::vector<std::uint8_t>(DefaultImage().begin(), DefaultImage().end()), true},
    };
    // Recognition needs at least 256 bytes and the exact signature. 300 bytes pass, but 255 or an
    // empty image fail.
    for (const auto& c : cases)
        EXPECT_EQ(RecognizeImage(c.image), c.recognised) << c.name;
}

}  // namespace
