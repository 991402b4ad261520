#pragma once
// The Morlit-2M image: 256 bytes, its offsets, the factory image, the bytes forced on every
// binding and the recognition of an image. Plain code over a byte span.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace NMorlit2M_ {

inline constexpr std::size_t ImageSize = 256;
inline constexpr char Signature[] = "Mor-2Mv100";  // bytes 0..9, no terminator
inline constexpr std::size_t SignatureSize = 10;

inline constexpr std::size_t KeySlots = 10;          // 7 slots of 8 bytes, slot 0 the master key
inline constexpr std::size_t KeySlotSize = 8;
inline constexpr std::size_t KeyFlags = 66;          // bit 7 two areas, bits 0..5 key 1..6 in area 2
inline constexpr std::size_t PackagesNumber = 67;
inline constexpr std::size_t FramesNumber = 68;
inline constexpr std::size_t PackagesInterval = 69;
inline constexpr std::size_t AutoTestInterval = 70;  // 16-bit LE, minutes x 12
inline constexpr std::size_t ObjectNumber1 = 72;
inline constexpr std::size_t CSFormat1 = 74;
inline constexpr std::size_t ObjectNumber2 = 96;
inline constexpr std::size_t CSFormat2 = 98;         // second copy of 74..75
inline constexpr std::size_t ZoneRecords = 120;      // four records of 13 bytes
inline constexpr std::size_t ZoneRecordSize = 13;
inline constexpr std::size_t ArmDisarmZone = 172;    // 172..176, same shape as a zone record
inline constexpr std::size_t ArmDisarmCriterion = 173;
inline constexpr std::size_t ArmDisarmFilter = 176;
inline constexpr std::size_t KeyWindow = 248;        // the programmer's key-reading window
inline constexpr std::size_t KeyWindowSize = 8;

inline constexpr int Zones = 4;
inline constexpr int AreaEvents = 11;

// Offsets inside a zone record.
enum EZoneByte_ : std::size_t {
    zbRegister = 0,
    zbCriterion = 1,
    zbExitDelay = 2,
    zbEntranceDelay = 3,
    zbFilter = 4,
    zbAlarm = 5,
    zbRestore = 7,
    zbBlocking = 9,
    zbUnblocking = 11,
};

// First byte of the record of zone 1..4.
constexpr std::size_t ZoneBase(int zone) { return ZoneRecords + ZoneRecordSize * static_cast<std::size_t>(zone - 1); }

// The event codes of an area in the order of its edits: arm, disarm, blocking, unblocking,
// power off, power back, low battery, battery charged, automatic test, manual test, arrival of
// the response team.
inline constexpr std::array<std::size_t, AreaEvents> AreaEventOffsets1{78, 80, 92, 94, 84, 86, 88, 90, 76, 82, 244};
inline constexpr std::array<std::size_t, AreaEvents> AreaEventOffsets2{102, 104, 116, 118, 108, 110, 112, 114, 100, 106, 246};

constexpr std::size_t AreaEventOffset(int area, int event)
{
    return area == 1 ? AreaEventOffsets1[static_cast<std::size_t>(event)] : AreaEventOffsets2[static_cast<std::size_t>(event)];
}
constexpr std::size_t ObjectNumberOffset(int area) { return area == 1 ? ObjectNumber1 : ObjectNumber2; }

namespace detail {
constexpr std::array<std::uint8_t, ImageSize> MakeDefaultImage()
{
    std::array<std::uint8_t, ImageSize> image{};
    for (std::size_t i = 0; i < SignatureSize; ++i)
        image[i] = static_cast<std::uint8_t>(Signature[i]);
    image[PackagesNumber] = 0x03;
    image[FramesNumber] = 0x05;
    image[PackagesInterval] = 0x05;
    image[AutoTestInterval] = 0xD0;  // 60 minutes
    image[AutoTestInterval + 1] = 0x02;
    // Both areas: object number 1, format 1792 with ZMF, the ZMF default codes.
    constexpr std::uint8_t areaCodes[20] = {0xD9, 0x01, 0x88, 0x81, 0x98, 0x81, 0xD8, 0x01, 0xC4, 0x81,
                                            0xC5, 0x81, 0xC6, 0x81, 0xC7, 0x81, 0xCA, 0x81, 0xCB, 0x81};
    for (std::size_t base : {std::size_t(72), std::size_t(96)}) {
        image[base] = 0x01;
        image[base + 2] = 0x00;
        image[base + 3] = 0x07;
        for (std::size_t i = 0; i < 20; ++i)
            image[base + 4 + i] = areaCodes[i];
    }
    constexpr std::uint8_t zones[4][13] = {
        {0x01, 0x10, 0x00, 0x00, 0x01, 0x08, 0x80, 0xD2, 0x81, 0xCA, 0x81, 0xCB, 0x81},
        {0x01, 0x10, 0x00, 0x00, 0x01, 0x09, 0x80, 0xD2, 0x81, 0xCA, 0x81, 0xCB, 0x81},
        {0x19, 0x10, 0x1E, 0x1E, 0x01, 0x0A, 0x80, 0xD2, 0x81, 0xCA, 0x81, 0xCB, 0x81},
        {0x05, 0x10, 0x00, 0x00, 0x06, 0x0B, 0x80, 0xD2, 0x81, 0xCA, 0x81, 0xCB, 0x81},
    };
    for (int z = 1; z <= Zones; ++z)
        for (std::size_t i = 0; i < ZoneRecordSize; ++i)
            image[ZoneBase(z) + i] = zones[z - 1][i];
    constexpr std::uint8_t armDisarm[5] = {0x01, 0x10, 0x00, 0x00, 0x01};
    for (std::size_t i = 0; i < 5; ++i)
        image[ArmDisarmZone + i] = armDisarm[i];
    image[244] = 0xE1;
    image[245] = 0x01;
    image[246] = 0xE1;
    image[247] = 0x01;
    for (std::size_t i = KeyWindow; i < ImageSize; ++i)
        image[i] = 0xFF;
    return image;
}


}  // namespace detail

// The factory image the descriptor hands out.
inline constexpr std::array<std::uint8_t, ImageSize> kDefaultImage = detail::MakeDefaultImage();
constexpr const std::array<std::uint8_t, ImageSize>& DefaultImage() { return kDefaultImage; }

// Writes the signature into bytes 0..9 and 0xFF into 248..255. `image` holds at least ImageSize bytes.
void AdjustMemoryMap(std::span<std::uint8_t> image);

// At least ImageSize bytes starting with the signature.
bool RecognizeImage(std::span<const std::uint8_t> image);

}  // namespace NMorlit2M_
