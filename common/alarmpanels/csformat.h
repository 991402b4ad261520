#pragma once
// The central-station format (1792..2048) as two-byte HEX codes: with the event-code format in
// bit 7 of the second byte, or as the whole little-endian word (the event-code format then sits in
// bit 2 of the low byte).
#include <cstdint>

#include "common/alarmpanels/eventcode.h"
#include "common/components/hexcode.h"

// Bytes: F bits 0..7; F bits 8..14 in bits 0..6 and the event-code format in bit 7.
class TCSFormatAndZMFVersionHEXCode_ : public virtual THEXCodeBase_ {
public:
    static constexpr std::uint8_t mask_ZMFVersion = 0x80;
    static constexpr long min_CSFormat = 1792;
    static constexpr long max_CSFormat = 2048;

    explicit TCSFormatAndZMFVersionHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes) {}
    TCSFormatAndZMFVersionHEXCode_(const TCSFormatAndZMFVersionHEXCode_&) = default;
    ~TCSFormatAndZMFVersionHEXCode_() override;

    // Both throw THEXCodeConversionError_ for a format outside 1792..2048 (the bytes stay then).
    virtual long GetCSFormat() const;
    virtual void SetCSFormat(long format);
    virtual TZMFVersion_ GetZMFVersion() const;
    // 0 clears bit 7, 128 sets it, anything else changes nothing.
    virtual void SetZMFVersion(int version);

    static bool isCSFormatCorrect(long format) { return format >= min_CSFormat && format <= max_CSFormat; }
};

// The format as the whole little-endian word, read as a signed 16-bit number.
class TCSFormatHEXCode_ : public virtual THEXCodeBase_ {
public:
    static constexpr std::uint8_t mask_ZMFVersion = 0x04;

    explicit TCSFormatHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes) {}
    TCSFormatHEXCode_(const TCSFormatHEXCode_&) = default;
    ~TCSFormatHEXCode_() override;

    // Both throw THEXCodeConversionError_ for a format outside 1792..2048.
    virtual long GetCSFormat() const;
    virtual void SetCSFormat(long format);

    // The event-code format a low byte of this form names: 0 or 128.
    static TZMFVersion_ CSFormatLoByte2ZMFVersion(std::uint8_t loByte)
    {
        return static_cast<TZMFVersion_>((loByte & mask_ZMFVersion) * 32);
    }
};
