#pragma once
// The base Morlit image: 256 bytes, its offsets, the zone bits, the fourteen event-code slots with
// their factory codes, the default image, the bytes forced on every binding and the recognition of
// an image. Plain code over a byte span.
//
// The panel has four zones, numbered 1, 2, 3 and 5. They are addressed by a zone index 0..3; the
// flag bytes 100, 101 and 102 keep zone index i in ZoneBits[i], and the second-frequency byte 88
// keeps them in its zone positions 0, 1, 2 and 4 (position 3, bit 0x08, belongs to the arming and
// disarming codes).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/alarmpanels/eventcode.h"
#include "common/alarmpanels/eventhexcoderules.h"

namespace NMorlit_ {

inline constexpr std::size_t ImageSize = 256;
inline constexpr std::uint8_t ModelCode = 3;

inline constexpr int Zones = 4;
inline constexpr std::array<int, Zones> ZoneNumbers{1, 2, 3, 5};
inline constexpr std::array<std::uint8_t, Zones> ZoneBits{0x01, 0x02, 0x04, 0x10};
inline constexpr std::uint8_t AllZoneBits = 0x17;
inline constexpr std::uint8_t NoZoneBit = 0x08;  // zone 4's place
// Position of zone index i in the second-frequency byte, and the position of arming and disarming.
inline constexpr std::array<int, Zones> SecondFrequencyZonePositions{0, 1, 2, 4};
inline constexpr int SecondFrequencyArmingPosition = 3;

// Offsets.
inline constexpr std::array<std::size_t, Zones> ZoneFirstSlots{0, 12, 24, 48};
inline constexpr std::size_t SecondSlotDistance = 6;
inline constexpr std::size_t FramesNumber = 84;
inline constexpr std::size_t PackagesNumber = 85;
inline constexpr std::size_t PackagesInterval = 86;
inline constexpr std::size_t AutoTestIntervalLow = 87;
inline constexpr std::size_t SecondFrequencyFlags = 88;
inline constexpr std::size_t BlockingCriterion = 90;
inline constexpr std::size_t Hour24Flags = 100;
inline constexpr std::size_t ExitDelayFlags = 101;
inline constexpr std::size_t InitialStates = 102;
inline constexpr std::size_t ExitTime = 103;
inline constexpr std::array<std::size_t, Zones> EntranceDelays{104, 105, 106, 108};
inline constexpr std::array<std::size_t, Zones> Filters{112, 113, 114, 116};
inline constexpr std::size_t AutoTestIntervalHigh = 120;
inline constexpr std::size_t CSFormat = 121;
inline constexpr std::size_t ModelCodeOffset = 123;
// Bytes no parameter uses, held at 0.
inline constexpr std::array<std::size_t, 8> ClearedBytes{107, 109, 110, 111, 115, 117, 118, 119};

// The six device event codes, in the order the control reads them and the device page lists them.
enum EDeviceCode_ : int { dcArming, dcDisarming, dcBatteryLow, dcBlocking, dcAutoTest, dcManualTest };
inline constexpr int DeviceCodes = 6;
inline constexpr std::array<std::size_t, DeviceCodes> DeviceCodeOffsets{36, 42, 66, 72, 78, 60};

constexpr std::size_t ZoneSlotOffset(int zoneIndex, int slot)
{
    return ZoneFirstSlots[static_cast<std::size_t>(zoneIndex)] + (slot == 0 ? 0 : SecondSlotDistance);
}

// Initial state of a zone: 1 open at rest ("Разомкнут", its bit in byte 102 clear), 0 closed.
// While open the first slot holds the alarm code and the second the restore code; while closed
// the other way round.
constexpr int AlarmSlot(int initialState) { return initialState == 0 ? 1 : 0; }
constexpr int RestoreSlot(int initialState) { return 1 - AlarmSlot(initialState); }

// Factory codes (two letters) per event-code format.
struct TDefaultCodes_ {
    const char* zmf;
    const char* newZMF;
};
inline constexpr std::array<TDefaultCodes_, Zones> ZoneAlarmDefaults{{{"AI", "AA"}, {"AJ", "AB"}, {"AK", "AC"}, {"RI", "AD"}}};
inline constexpr std::array<TDefaultCodes_, Zones> ZoneRestoreDefaults{{{"RG", "DS"}, {"RG", "DT"}, {"RG", "DU"}, {"RJ", "DV"}}};
inline constexpr std::array<TDefaultCodes_, DeviceCodes> DeviceDefaults{
    {{"PC", "OU"}, {"PS", "QS"}, {"RM", "RW"}, {"RW", "SA"}, {"SF", "SN"}, {"SE", "SM"}}};

// The factory image: object number 1, format 1792 with ZMF (low byte 0x00), every zone open at
// rest, every code slot holding its ZMF factory code.
inline constexpr std::uint16_t DefaultObjectNumber = 1;
inline constexpr std::uint8_t DefaultCSFormatLoByte = 0x00;

namespace detail {

constexpr std::uint16_t EventNumber(const char* code)
{
    return static_cast<std::uint16_t>((code[0] - 'A') * TEventCode_::num_CapitalLatinLetters + (code[1] - 'A'));
}

constexpr void PutCode(std::array<std::uint8_t, ImageSize>& image, std::size_t at, const char* code)
{
    namespace rules = NEventHEXCodeRules_;
    const std::uint32_t encoded =
        rules::Encode(fvZMF, DefaultCSFormatLoByte, rules::PlainValue(EventNumber(code), DefaultObjectNumber));
    const auto body = rules::LayOut(encoded, DefaultCSFormatLoByte);
    for (std::size_t i = 0; i < body.size(); ++i)
        image[at + 1 + i] = body[i];
    image[at] = rules::CheckValue(&image[at]);
}

constexpr std::array<std::uint8_t, ImageSize> MakeDefaultImage()
{
    std::array<std::uint8_t, ImageSize> image{};
    for (int z = 0; z < Zones; ++z) {
        PutCode(image, ZoneSlotOffset(z, AlarmSlot(1)), ZoneAlarmDefaults[static_cast<std::size_t>(z)].zmf);
        PutCode(image, ZoneSlotOffset(z, RestoreSlot(1)), ZoneRestoreDefaults[static_cast<std::size_t>(z)].zmf);
    }
    for (int c = 0; c < DeviceCodes; ++c)
        PutCode(image, DeviceCodeOffsets[static_cast<std::size_t>(c)], DeviceDefaults[static_cast<std::size_t>(c)].zmf);
    constexpr std::uint8_t traffic[] = {0x0A, 0x05, 0x0A, 0xB4, 0x00};  // 84..88
    constexpr std::uint8_t radio[] = {0x00, 0x10, 0x02, 0x33, 0x0F, 0xFA, 0x02, 0x33, 0x13, 0x0A, 0x00};  // 89..99
    constexpr std::uint8_t zones[] = {0x17, 0x00, 0x08, 0x00, 0x1E, 0x1E, 0x1E, 0x00, 0x1E};  // 100..108
    for (std::size_t i = 0; i < sizeof traffic; ++i)
        image[FramesNumber + i] = traffic[i];
    for (std::size_t i = 0; i < sizeof radio; ++i)
        image[89 + i] = radio[i];
    for (std::size_t i = 0; i < sizeof zones; ++i)
        image[Hour24Flags + i] = zones[i];
    image[CSFormat + 1] = 0x07;
    image[ModelCodeOffset] = ModelCode;
    return image;
}

}  // namespace detail

// The descriptor's default image.
inline constexpr std::array<std::uint8_t, ImageSize> kDefaultImage = detail::MakeDefaultImage();
constexpr const std::array<std::uint8_t, ImageSize>& DefaultImage() { return kDefaultImage; }

// Forces the bits and bytes the installer cannot edit: bit 7 of 88 clear, only zone bits in 100
// and 101, bit 3 set in 102 (and bits 5..7 clear), the unused bytes 0, and the model code 3 in
// 123. `image` holds at least ImageSize bytes.
void AdjustMemoryMap(std::span<std::uint8_t> image);

// At least ImageSize bytes with the model code in byte 123.
bool RecognizeImage(std::span<const std::uint8_t> image);

}  // namespace NMorlit_
