#pragma once
// The arithmetic of the five-byte event HEX code: the plain 24-bit value, its two encodings and
// their inversion, the byte layout and the check value. Pure and inline, so the exhaustive tests
// run the very code the class uses.
#include <array>
#include <cstdint>
#include <optional>

#include "common/alarmpanels/eventcode.h"

namespace NEventHEXCodeRules_ {

// --- the fixed values of the device family ---
// NewZMF: the addend inside the product; odd, so the rule is one-to-one for every even r.
inline constexpr std::uint32_t K1 = 0x6B;
// NewZMF: the 24-bit offset added to the product.
inline constexpr std::uint32_t K2 = 0x2D5A3C;
// One check byte per bit i of the word V over bytes 1 to 4.
inline constexpr std::array<std::uint8_t, 32> CRCTable{
    0x31, 0x62, 0xC4, 0xB9, 0x43, 0x86, 0x3D, 0x7A, 0xF4, 0xD9, 0x83, 0x37, 0x6E, 0xDC, 0x89, 0x23,
    0x46, 0x8C, 0x29, 0x52, 0xA4, 0x79, 0xF2, 0xD5, 0x9B, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xF1};

inline constexpr std::uint32_t mask_24Bits = 0xFFFFFF;
inline constexpr int num_ValueBits = 24;
// The bit of the central-station low byte that NewZMF clears (and ZMF keeps).
inline constexpr std::uint8_t mask_NewZMFClearedBit = 0x04;

// Event number n (9 bits) and object number b (13 bits) packed: n bits 0..7 in 16..23, n bit 8 in
// 8, b bits 0..4 in 11..15, b bits 5..12 in 0..7.
constexpr std::uint32_t PlainValue(std::uint16_t eventNumber, std::uint16_t objectNumber)
{
    return (std::uint32_t{eventNumber} & 0xFF) << 16 | (std::uint32_t{eventNumber} >> 8 & 1) << 8 |
           (std::uint32_t{objectNumber} & 0x1F) << 11 | (std::uint32_t{objectNumber} >> 5 & 0xFF);
}
constexpr std::uint16_t EventNumberOf(std::uint32_t plain)
{
    return static_cast<std::uint16_t>((plain >> 16 & 0xFF) | (plain >> 8 & 1) << 8);
}
constexpr std::uint16_t ObjectNumberOf(std::uint32_t plain)
{
    return static_cast<std::uint16_t>((plain & 0xFF) * 32 + (plain >> 11 & 0x1F));
}

// r of NewZMF: the low byte without bit 2, rotated right by 2 within 8 bits; always even.
constexpr std::uint32_t NewZMFFactor(std::uint8_t loByte)
{
    return (std::uint32_t{loByte} & 3) * 64 + (std::uint32_t{loByte} >> 3) * 2;
}

// The encoded value E of a plain value P (24 bits), in 32-bit unsigned arithmetic, low 24 bits.
// ZMF: P x (P + 1) / 2. NewZMF: P x ((r + 2P) x P + K1) + K2.
constexpr std::uint32_t Encode(TZMFVersion_ format, std::uint8_t loByte, std::uint32_t plain)
{
    if (format == fvNewZMF)
        return (plain * ((NewZMFFactor(loByte) + 2 * plain) * plain + K1) + K2) & mask_24Bits;
    return (plain * (plain + 1) >> 1) & mask_24Bits;
}

// The plain value P with Encode(P) = E, solved bit by bit from the lowest: bit i of P first shows
// in bit i of E under NewZMF and in bit i - 1 under ZMF (the halving), so each bit is set when the
// bits it moves do not match yet. Bit 0 is tried as 0, then as 1. None when no P fits.
constexpr std::optional<std::uint32_t> Invert(TZMFVersion_ format, std::uint8_t loByte, std::uint32_t encoded)
{
    const int shift = format == fvNewZMF ? 0 : 1;
    for (const std::uint32_t start : {0u, 1u}) {
        std::uint32_t plain = start;
        for (int i = shift; i < num_ValueBits; ++i) {
            const std::uint32_t moved = (2u << (i - shift)) - 1;  // bits 0 .. i - shift of E
            if ((Encode(format, loByte, plain) ^ encoded) & moved)
                plain |= 1u << i;
        }
        if (Encode(format, loByte, plain) == (encoded & mask_24Bits))
            return plain;
    }
    return std::nullopt;
}

// Bytes 1 to 4 of the code from E and the low byte L.
constexpr std::array<std::uint8_t, 4> LayOut(std::uint32_t encoded, std::uint8_t loByte)
{
    return {static_cast<std::uint8_t>(encoded >> 16),
            static_cast<std::uint8_t>((loByte & 0xFC) | (encoded >> 8 & 3)),
            static_cast<std::uint8_t>((encoded >> 8 & 0xFC) | (loByte & 3)),
            static_cast<std::uint8_t>(encoded)};
}
constexpr std::uint8_t LoByteOf(const std::uint8_t* bytes)
{
    return static_cast<std::uint8_t>((bytes[2] & 0xFC) | (bytes[3] & 3));
}
constexpr std::uint32_t EncodedOf(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[1]} << 16 | std::uint32_t((bytes[3] & 0xFC) | (bytes[2] & 3)) << 8 | bytes[4];
}

// The check value S over bytes 1 to 4 (7 bits).
constexpr std::uint8_t CheckValue(const std::uint8_t* bytes)
{
    const std::uint32_t word = std::uint32_t{bytes[4]} << 24 | std::uint32_t{bytes[3]} << 16 |
                               std::uint32_t{bytes[2]} << 8 | bytes[1];
    std::uint8_t sum = 0;
    for (int i = 0; i < 32; ++i)
        if (word >> i & 1)
            sum ^= CRCTable[static_cast<std::size_t>(i)];
    return static_cast<std::uint8_t>(sum >> 1);
}

}  // namespace NEventHEXCodeRules_
