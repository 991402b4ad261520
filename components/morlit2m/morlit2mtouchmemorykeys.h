#pragma once
// The touch-memory key table of the Morlit-2M image (bytes 10..66): the master key (slot 0) and
// keys 1..6, each 8 bytes with the CRC byte first, and the flags byte: bit 7 = two areas, bit
// n - 1 = key n belongs to area 2. Every view of the keys holds its own object over the same
// bytes; the object has no state besides its pointer. Failures throw THEXCodeConversionError_.
#include <array>
#include <cstdint>

#include <QString>

#include "common/components/hexcode.h"

// A key as the views hand it to the table: text (16 hex digits), slot 0..6, area 1, 2, or -1 for
// the master key.
struct TTouchMemoryKey_ {
    QString text;
    int slot = 0;
    int area = 1;
};

// Implemented by the areas page: shows the master key and both key lists again.
class ITouchMemoryKeysStorage_ {
public:
    virtual void RefreshTouchMemoryKeys() = 0;
    virtual ~ITouchMemoryKeysStorage_() = default;
};

class TMorlit2MTouchMemoryKeysHEXCode_ : public virtual THEXCodeBase_ {
public:
    static constexpr int Slots = 7;
    static constexpr int SlotSize = 8;
    static constexpr int TableSize = Slots * SlotSize + 1;  // slots and the flags byte
    static constexpr const char* EmptyKeyText = "0000000000000000";

    // `bytes` points to image byte 10.
    explicit TMorlit2MTouchMemoryKeysHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes) {}
    TMorlit2MTouchMemoryKeysHEXCode_(const TMorlit2MTouchMemoryKeysHEXCode_&) = default;

    // The slot's 16 upper-case digits, CRC byte first; fails on a wrong CRC.
    QString GetKeyText(int slot) const;
    // Writes the key and its area. Text: exactly 16 hex digits, either case (stored upper case),
    // not all zeros. The number may not be used by another key of the same area, nor both as the
    // master key and an area key; slot n itself is left out of that check. A failure of the
    // area (after the bytes were written) is answered as its text instead of thrown; empty when
    // the area was set.
    QString SetKey(const TTouchMemoryKey_& key);
    // -1 for the master key, else 1 or 2; fails on an area bit without two-area mode and on an
    // empty slot marked for area 2.
    int GetKeyArea(int slot) const;
    // 1 clears the area bit; 2 sets it (two-area mode and a defined key required); else nothing.
    void SetKeyArea(int slot, int area);
    // Refused when another key of the target area has the same number.
    void MoveKeyToArea(int slot, int area);
    // Eight zero bytes and the area bit cleared.
    void ClearKey(int slot);
    bool IsKeyEmpty(int slot) const;
    bool GetTwoAreasFlag() const;
    // Off fails while a key belongs to area 2.
    void SetTwoAreasFlag(bool on);

    // Whether the slot's area bit is set, read without any check.
    bool HasAreaBit(int slot) const;
    // Clears the area bit without any check.
    void ClearAreaBit(int slot);

    // The 1-Wire CRC-8 of slot bytes 7 down to 1 (x^8 + x^5 + x^4 + 1, reflected, initial 0).
    static std::uint8_t KeyChecksum(const std::uint8_t slot[8]);
    // Fails with the checksum message unless slot[0] is the CRC of the rest.
    static void CheckKeyChecksum(const std::uint8_t slot[8]);
    // Exactly 16 hex digits, either case, into the eight slot bytes; false otherwise.
    static bool ParseKeyText(const QString& text, std::array<std::uint8_t, 8>& bytes);
    static QString KeyText(const std::uint8_t slot[8]);

private:
    std::uint8_t* Slot(int slot) const { return GetHEXCodeBytes() + SlotSize * slot; }
    std::uint8_t& Flags() const { return GetHEXCodeBytes()[Slots * SlotSize]; }
    static std::uint8_t AreaMask(int slot);

    void CheckTwoAreasFlag() const;
    // Which keys other than `skipSlot` hold this number. The scan ends early as soon as a
    // conflict is certain or an area cannot be read; the results found so far stand.
    void FindSerialNumber(const std::uint8_t key[8], int skipSlot, bool& matchesMaster, bool& inArea1,
                          bool& inArea2) const;
};
