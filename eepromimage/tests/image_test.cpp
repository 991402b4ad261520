/*
 * Checks TEepromImage_, an EEPROM memory image held in a locked one-byte SafeArray that a Variant
 * hands out in place, and checks TTimer_ on an injected clock. The tests cover resizing with zero
 * fill, and failed resizes that change nothing. They also cover copying in from a SafeArray, raw
 * .dmp files, and the archive form with its 16-bit or escaped 32-bit count. The hex debug dump and
 * the size-to-type table are checked too. Failing loads and resizes are checked to leave the bytes
 * as they were.
 */
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "eepromimage/eepromimage.h"
#include "eepromimage/timer.h"
#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "testsupport.h"

using namespace platform::com;
using eepromtest::DebugCapture;

namespace {

std::vector<unsigned char> bytesOf(const TEepromImage_& image)
{
    return std::vector<unsigned char>(image.GetBytes(), image.GetBytes() + image.GetSize());
}

// Fills n bytes with the pattern i * 7 + 1 (1, 8, 15, ...), wrapping at 256, so that slices and
// shifts can be told apart. A failed ASSERT leaves only this helper, and the calling test goes on.
void fill(TEepromImage_& image, long n)
{
    ASSERT_TRUE(image.ResizeMemoryMap(n));
    for (long i = 0; i < n; ++i)
        image.GetBytes()[i] = static_cast<unsigned char>(i * 7 + 1);
}

TEST(EepromImage, NewImageHasNoArray)
{
    TEepromImage_ image;
    // The Variant carries the byte-array type even when no array exists yet.
    const Variant v = image.GetVariantMemoryMap();
    EXPECT_EQ(v.vt(), VT_ARRAY | VT_UI1);
    EXPECT_EQ(v.array(), nullptr);
    EXPECT_FALSE(v.ownsArray());
    EXPECT_THROW(image.GetSize(), TComErrorException_);
    EXPECT_THROW(image.DebugOutput(), TComErrorException_);
}

TEST(EepromImage, VariantSharesTheLockedArray)
{
    TEepromImage_ image;
    fill(image, 128);
    {
        // The write through the Variant's data pointer lands in the image's own bytes, and the
        // array stays locked while it is handed out.
        Variant v = image.GetVariantMemoryMap();
        ASSERT_NE(v.array(), nullptr);
        EXPECT_GT(v.array()->locks, 0u);
        static_cast<unsigned char*>(v.array()->data)[5] = 0xAB;  // written in place
    }
    EXPECT_EQ(image.GetBytes()[5], 0xAB);
    EXPECT_EQ(image.GetSize(), 128);
}

TEST(EepromImage, ResizeKeepsBytesAndZeroFills)
{
    TEepromImage_ empty;
    ASSERT_TRUE(empty.ResizeMemoryMap(256));
    EXPECT_EQ(bytesOf(empty), std::vector<unsigned char>(256, 0));

    TEepromImage_ large;
    fill(large, 512);
    const auto before = bytesOf(large);
    // Shrinking 512 to 256 keeps the first 256 bytes; growing 128 to 256 zero-fills bytes 128..255
    // and leaves the array locked.
    ASSERT_TRUE(large.ResizeMemoryMap(256));
    EXPECT_EQ(bytesOf(large), std::vector<unsigned char>(before.begin(), before.begin() + 256));

    TEepromImage_ small;
    fill(small, 128);
    const auto small128 = bytesOf(small);
    ASSERT_TRUE(small.ResizeMemoryMap(256));
    auto expected = small128;
    expected.resize(256, 0);
    EXPECT_EQ(bytesOf(small), expected);
    EXPECT_GT(small.GetVariantMemoryMap().array()->locks, 0u);
}

// A re-dimensioning that cannot happen is reported and changes nothing.
TEST(EepromImage, FailedResizeLeavesTheImage)
{
    TEepromImage_ image;
    fill(image, 128);
    const auto before = bytesOf(image);
    EXPECT_FALSE(image.ResizeMemoryMap(-1));
    // 0x100000000 is one past the 32-bit range; setting FADF_FIXEDSIZE then makes an otherwise
    // valid resize fail as well.
    EXPECT_FALSE(image.ResizeMemoryMap(0x100000000L));  // beyond any array
    image.GetVariantMemoryMap().array()->features |= FADF_FIXEDSIZE;
    EXPECT_FALSE(image.ResizeMemoryMap(256));
    EXPECT_EQ(bytesOf(image), before);
    EXPECT_GT(image.GetVariantMemoryMap().array()->locks, 0u);

    TEepromImage_ empty;
    EXPECT_FALSE(empty.ResizeMemoryMap(-5));
    EXPECT_FALSE(empty.HasMemoryMap());
}

TEST(EepromImage, FormFromSafeArray)
{
    SafeArray* source = nullptr;
    ASSERT_EQ(safeArrayCreate(VT_UI1, 0, 16, &source), S_OK);
    std::iota(static_cast<unsigned char*>(source->data), static_cast<unsigned char*>(source->data) + 16, 0);
    // The constructor copies the source, which is why both arrays are destroyed separately at the
    // end.
    TEepromImage_ image(source);
    EXPECT_EQ(image.GetSize(), 16);
    EXPECT_NE(image.GetVariantMemoryMap().array(), source);  // a copy
    EXPECT_EQ(image.GetBytes()[15], 15);

    SafeArray* words = nullptr;
    ASSERT_EQ(safeArrayCreate(VT_I2, 0, 8, &words), S_OK);
    try {
        // Only VT_UI1 arrays are accepted: a 16-bit array gives E_INVALIDARG, a null pointer also
        // throws, and neither changes the 16 bytes already held.
        image.FormFromSafeArray(words);
        ADD_FAILURE() << "16-bit array accepted";
    } catch (const TComErrorException_& e) {
        EXPECT_EQ(e.GetCode(), E_INVALIDARG);
    }
    EXPECT_THROW(image.FormFromSafeArray(nullptr), TComErrorException_);
    EXPECT_EQ(image.GetSize(), 16);
    EXPECT_EQ(image.GetBytes()[15], 15);
    EXPECT_THROW(TEepromImage_ bad(words), TComErrorException_);
    safeArrayDestroy(words);
    safeArrayDestroy(source);
}

TEST(EepromImage, DmpFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("image.dmp"));
    {
        QFile big(path);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // A longer 2048-byte file is left in place first, so writing must truncate rather than
        // overwrite only the front.
        big.write(QByteArray(2048, '\x5A'));
    }
    TEepromImage_ image;
    fill(image, 256);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        image.WriteToFile(file);
    }
    EXPECT_EQ(QFileInfo(path).size(), 256);  // the longer old file is cut

    TEepromImage_ back;
    fill(back, 8);  // replaced by the file's content
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        back.ReadFromFile(file);
    }
    EXPECT_EQ(bytesOf(back), bytesOf(image));

    // The empty file gives an image of 0 bytes.
    const QString emptyPath = dir.filePath(QStringLiteral("empty.dmp"));
    QFile emptyFile(emptyPath);
    ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    ASSERT_TRUE(emptyFile.open(QIODevice::ReadOnly));
    TEepromImage_ none;
    // An empty file still creates an array, of 0 bytes, unlike a freshly made image.
    none.ReadFromFile(emptyFile);
    EXPECT_TRUE(none.HasMemoryMap());
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(EepromImage, UnreadableFileChangesNothing)
{
    TEepromImage_ image;
    fill(image, 64);
    const auto before = bytesOf(image);
    QFile notOpen(QStringLiteral("/nonexistent/x.dmp"));
    // The file was never opened, so the read throws TFileException_ and the 64 bytes stay as they
    // were.
    EXPECT_THROW(image.ReadFromFile(notOpen), TFileException_);
    EXPECT_EQ(bytesOf(image), before);
}

TEST(EepromImage, ArchiveForms)
{
    struct Case {
        long size;
        std::vector<unsigned char> head;
    };
    // Below 0xFFFF the count is two little-endian bytes, so 300 = 0x012C gives 2C 01. From 0xFFFF
    // on, FF FF escapes a 32-bit little-endian count, so 70000 = 0x00011170 gives 70 11 01 00. The
    // image bytes follow the count unchanged.
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {300, {0x2C, 0x01}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        TEepromImage_ image;
        fill(image, c.size);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TArchive_ store(buffer, TArchive_::store);
        image.Serialize(store);
        const QByteArray stored = buffer.data();
        ASSERT_EQ(stored.size(), static_cast<qsizetype>(c.head.size() + c.size)) << c.size;
        EXPECT_EQ(std::vector<unsigned char>(stored.begin(), stored.begin() + static_cast<qsizetype>(c.head.size())),
                  c.head)
            << c.size;

        TEepromImage_ loaded;
        fill(loaded, 5);
        QBuffer in;
        in.setData(stored);
        in.open(QIODevice::ReadOnly);
        TArchive_ load(in, TArchive_::load);
        loaded.Serialize(load);
        EXPECT_EQ(bytesOf(loaded), bytesOf(image)) << c.size;
    }
}

TEST(EepromImage, DamagedArchiveChangesNothing)
{
    // The last case escapes to a count of 0x7FFFFFFF with no data after it; loading must still
    // throw and leave the 32 bytes unchanged.
    const std::vector<QByteArray> damaged = {
        QByteArray("\x10", 1),                         // count cut
        QByteArray("\x10\x00\x01\x02", 4),             // 16 bytes promised, 2 there
        QByteArray("\xFF\xFF\xFF\xFF\xFF\x7F", 6),     // 2 GB promised, nothing there
    };
    for (const QByteArray& bytes : damaged) {
        TEepromImage_ image;
        fill(image, 32);
        const auto before = bytesOf(image);
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        TArchive_ load(in, TArchive_::load);
        EXPECT_THROW(image.Serialize(load), TFileException_) << bytes.toHex().constData();
        EXPECT_EQ(bytesOf(image), before);
    }
}

TEST(EepromImage, DebugOutputLabelsLineNumbers)
{
    TEepromImage_ image;
    fill(image, 40);
    // Without a listener the dump is not even formatted (the test programs run with the channel off).
    if (!std::getenv("TARSELSA_DEBUG")) {
        EXPECT_FALSE(platform::debugEnabled());
    }
    DebugCapture capture;
    EXPECT_TRUE(platform::debugEnabled());
    image.DebugOutput();
    std::string expected;
    char piece[8];
    // Builds the expected dump: before every 16th byte comes a label "\nNN: " with the row i / 16
    // in hex, then each byte is written as two hex digits and a space. 40 bytes give rows 00, 01
    // and 02 and no row 03.
    for (int i = 0; i < 40; ++i) {
        if (i % 16 == 0) {
            std::snprintf(piece, sizeof piece, "\n%02X: ", i / 16);
            expected += piece;
        }
        std::snprintf(piece, sizeof piece, "%02X ", static_cast<unsigned>(image.GetBytes()[i]));
        expected += piece;
    }
    EXPECT_EQ(capture.text(), expected);
    EXPECT_EQ(capture.text().substr(0, 5), "\n00: ");
    EXPECT_NE(capture.text().find("\n02: "), std::string::npos);
    EXPECT_EQ(capture.text().find("\n03: "), std::string::npos);
}

TEST(EepromImage, SizesAndTypes)
{
    // Types 1..7 map to 128 << (type - 1), that is 128 to 8192; types 0 and 8 map to 0, and sizes
    // off the table map to EEPROM_NONE.
    const unsigned long sizes[] = {0, 128, 256, 512, 1024, 2048, 4096, 8192, 0};
    for (int type = 0; type <= 8; ++type) {
        EXPECT_EQ(TEepromImage_::EEPROMMemoryMapSize(type), sizes[type]) << type;
        if (type >= 1 && type <= 7) {
            EXPECT_EQ(TEepromImage_::MemoryMapSize2EEPROMType(sizes[type]), type);
        }
    }
    for (unsigned long size : {0ul, 1ul, 64ul, 300ul, 16384ul})
        EXPECT_EQ(TEepromImage_::MemoryMapSize2EEPROMType(size), TSetAddressAndTypeCommand_::EEPROM_NONE) << size;
}

TEST(Timer, CountsOnTheMonotonicClockWithoutWrapping)
{
    // Starting 10 ms below 2^32 - 1 makes the +25 step cross the 32-bit boundary, and the timer
    // must still read 25.
    std::uint64_t now = 0xFFFFFFFFull - 10;  // where a 32-bit tick counter would wrap
    platform::setClockForTests([&now] { return now; });
    TTimer_ timer;
    now += 25;
    EXPECT_EQ(timer.GetMilliseconds(), 25u);
    now += 5000;
    EXPECT_EQ(timer.GetMilliseconds(), 5025u);
    // The copy keeps its own start, so resetting the original leaves the copy at 5025.
    TTimer_ copy = timer;
    timer.Reset();
    EXPECT_EQ(timer.GetMilliseconds(), 0u);
    EXPECT_EQ(copy.GetMilliseconds(), 5025u);
    // Clears the injected clock so that later tests do not see it.
    platform::setClockForTests({});
}

}  // namespace
