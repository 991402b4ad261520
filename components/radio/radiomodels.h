#pragma once
// The radio transmitters as a table: for each of the five models its module identities, its
// descriptor's answers, its default image, its image signature and the bytes its control forces
// on every load. Plain code, no widget.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "common/components/module/devicemoduletable.h"
#include "interfaces/devicecomponent.h"
#include "neowords.h"

namespace radio {

// Byte 123 of the H-family, V and U images names the model.
inline constexpr std::size_t kModelCodeOffset = 123;
enum EModelCode_ : std::uint8_t {
    mcOldV = 1,
    mcStandAlone = 2,
    mcMorlit = 3,
    mcV = 4,
    mcU = 0xF0,
};

// Bytes 9..15 of the NeoTransmitter image.
inline constexpr std::array<std::uint8_t, 7> kNeoTransmitterSignature{0x10, 0x93, 0xF6, 0x00, 0x92, 0x00, 0x00};

// Builds a fixed image from ranges of bytes.
template <std::size_t N>
struct TImage_ {
    std::array<std::uint8_t, N> bytes{};

    constexpr TImage_& put(std::size_t at, std::initializer_list<std::uint8_t> values)
    {
        for (const std::uint8_t v : values)
            bytes[at++] = v;
        return *this;
    }
    constexpr TImage_& put(std::size_t at, std::span<const std::uint8_t> values)
    {
        for (const std::uint8_t v : values)
            bytes[at++] = v;
        return *this;
    }
    constexpr TImage_& fill(std::size_t first, std::size_t last, std::uint8_t value)
    {
        for (std::size_t i = first; i <= last; ++i)
            bytes[i] = value;
        return *this;
    }
};

// The fourteen event-code slots of the stand-alone's and the old V's default images (bytes 0..83):
// each 6-byte slot is a 5-byte event HEX code then 00; zone i+1 closes at 12i and opens at 12i+6,
// then manual test, battery low, blocking and automatic test. Each code is the slot's factory ZMF
// code (AI RG, AJ RG, AK RG, PC PS, RG AM, SE, RM, RW, SF) for object 1 and central-station low byte 0.
inline constexpr std::array<std::uint8_t, 84> kDefaultEventCodeSlots{
    0x35, 0x24, 0x00, 0x04, 0x00, 0x00,  0x67, 0x88, 0x00, 0x84, 0x80, 0x00,  // zone 1
    0x5F, 0x24, 0x00, 0x84, 0x00, 0x00,  0x67, 0x88, 0x00, 0x84, 0x80, 0x00,  // zone 2
    0x2D, 0x25, 0x00, 0x04, 0x00, 0x00,  0x67, 0x88, 0x00, 0x84, 0x80, 0x00,  // zone 3
    0x65, 0x6C, 0x00, 0x84, 0x80, 0x00,  0x18, 0x74, 0x00, 0x84, 0x80, 0x00,  // zone 4
    0x67, 0x88, 0x00, 0x84, 0x80, 0x00,  0x04, 0x26, 0x00, 0x04, 0x00, 0x00,  // zone 5
    0x78, 0x94, 0x00, 0x84, 0x80, 0x00,  // manual test
    0x4E, 0x8B, 0x00, 0x84, 0x80, 0x00,  // battery low
    0x1A, 0x90, 0x00, 0x84, 0x80, 0x00,  // blocking
    0x0A, 0x95, 0x00, 0x04, 0x80, 0x00,  // automatic test
};

// The H-family frequency bytes 91..98 of a new image: 146 000 000 and 174 000 000 Hz.
inline constexpr std::array<std::uint8_t, 8> kDefaultHFrequencies{0x02, 0x33, 0x0F, 0xFA, 0x02, 0x33, 0x13, 0x0A};

inline constexpr auto kStandAloneDefaultImage = TImage_<256>{}
                                                    .put(0, kDefaultEventCodeSlots)
                                                    .put(84, {0x0A, 0x05, 0x0A, 0x01, 0x00, 0x05, 0x10})
                                                    .put(91, kDefaultHFrequencies)
                                                    .put(121, {0x00, 0x07, mcStandAlone})
                                                    .bytes;

inline constexpr auto kPindrelVDefaultImage =
    TImage_<128>{}
        .put(0, {0x01, 0x46, 0x25, 0x01, 0xE0, 0x26, 0x00, 0x10, 0x10, 0x93, 0xFE, 0x00, 0xD4, 0x30})
        .put(14, {0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x40, 0xA5, 0xAE, 0x02, 0x00, 0x50, 0xC3, 0x00, 0x01, 0x01, 0x01})
        .fill(31, 122, 0xFF)
        .put(123, {mcV, 0xFF, 0xFF, 0x23, 0x06})
        .bytes;

inline constexpr auto kPindrelUDefaultImage =
    TImage_<128>{}
        .put(0, {0x01, 0xA0, 0x2F, 0x01, 0x88, 0x33})
        .put(6, std::span(kPindrelVDefaultImage).subspan(6, 25))
        .fill(31, 114, 0xFF)
        .put(115, {0x01, 0x90, 0x00, 0x00, 0x01, 0xF4, 0x00, 0x00})
        .put(123, {mcU, 0xFF, 0xFF, 0x23, 0x06})
        .bytes;

inline constexpr auto kPindrelDefaultImage =
    TImage_<256>{}
        .put(0, kDefaultEventCodeSlots)
        .put(84, {0x0A, 0x05, 0x05, 0x60, 0x00, 0x05, 0x10})
        .put(91, kDefaultHFrequencies)
        .put(123, {mcOldV, 0xF0, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x07, 0x1A, 0x00, 0x01})
        .put(138, {'P', 'C', 'P', 'S', 'S', 'V', 'R', 'G', 'S', 'M', 'S', 'M', 'R', 'I',
                   'R', 'J', 'S', 'O', 'S', 'O', 'S', 'E', 'R', 'M', 'R', 'W', 'S', 'F'})
        .put(170, {0x0E, 0x04, 0x07, 0xD3, 0x00, 0x00, 0xD2})
        .put(198, {0x19, 0x78})
        .put(210, {0x42, 0x65, 0x87})
        .fill(218, 254, 0xFF)
        .put(255, {0x9F})
        .bytes;

inline constexpr auto kNeoTransmitterDefaultImage = TImage_<128>{}
                                                        .put(0, {0x02, 0x01, 0xA9, 0x11, 0x01, 0x77, 0x11, 0x00, 0x20})
                                                        .put(9, kNeoTransmitterSignature)
                                                        .fill(16, 125, 0xFF)
                                                        .put(126, {0x23, 0x06})
                                                        .bytes;

// Module identities and descriptor answers.
extern const TDeviceModuleTable_ kPindrelSAModule;
extern const TDeviceModuleTable_ kPindrelVModule;
extern const TDeviceModuleTable_ kPindrelUModule;
extern const TDeviceModuleTable_ kPindrelModule;
extern const TDeviceModuleTable_ kNeoTransmitterModule;

// Signature tests of the descriptors; `image` holds at least the model's image size.
bool IsStandAloneImage(std::span<const std::uint8_t> image);
bool IsPindrelVImage(std::span<const std::uint8_t> image);
bool IsPindrelUImage(std::span<const std::uint8_t> image);
bool IsPindrelImage(std::span<const std::uint8_t> image);
bool IsNeoTransmitterImage(std::span<const std::uint8_t> image);

// The bytes each control forces on every load; `image` holds at least the model's image size.
void AdjustStandAloneImage(std::span<std::uint8_t> image);
void AdjustPindrelVImage(std::span<std::uint8_t> image);
void AdjustPindrelUImage(std::span<std::uint8_t> image);
// Every byte but the frequencies (91..98) and the event codes (0..83): the factory values of
// the codes are unknown, so the codes read from a device are kept.
void AdjustPindrelImage(std::span<std::uint8_t> image);
void AdjustNeoTransmitterImage(std::span<std::uint8_t> image);

}  // namespace radio
