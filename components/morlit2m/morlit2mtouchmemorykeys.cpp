/*
 * Implements the key table's checks and edits directly on the image bytes through Slot and Flags,
 * so the object keeps nothing of its own. SetKey chains the text format checks, the stored and new
 * CRC checks, the duplicate scan of FindSerialNumber and then SetKeyArea. The two-area flag may
 * only be cleared, or read as off, while CheckTwoAreasFlag finds no area bit in use. Every refusal
 * throws THEXCodeConversionError_ with one of the messages below.
 */
#include "morlit2mtouchmemorykeys.h"

#include <cstring>

namespace {

const char* const kChecksumError = "У серийного номера TouchMemory-ключа не сошлась контрольная сумма!!!";
const char* const kDigitsError =
    "Серийный номер TouchMemory-ключа должен состоять из шестнадцати шестнадцатиричных цифр!!!";
const char* const kZerosError = "Серийный номер TouchMemory-ключа не должен состоять из одних нулей!!!";
const char* const kMasterError = "Мастер-ключ не может быть назначен TouchMemory-ключом для области!!!";
const char* const kSameAreaError = "К одной области не могут относиться два TouchMemory-ключа с одинаковыми номерами!!!";
const char* const kUndefinedKeyError = "Неопределённый TouchMemory-ключ во второй области!!!";
const char* const kTwoAreasFlagError = "Некорректное значенияе флага использования двух областей!!!";

constexpr std::uint8_t kTwoAreasBit = 0x80;

using TError = IHEXCode_::THEXCodeConversionError_;

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

}  // namespace

std::uint8_t TMorlit2MTouchMemoryKeysHEXCode_::AreaMask(int slot)
{
    // Slot 0, the master key, has mask 0, so it never owns an area bit; slot n owns bit n - 1,
    // e.g. slot 3 gives 0x04.
    static constexpr std::uint8_t masks[Slots] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20};
    return masks[slot];
}

std::uint8_t TMorlit2MTouchMemoryKeysHEXCode_::KeyChecksum(const std::uint8_t slot[8])
{
    std::uint8_t crc = 0;
    // Bytes are fed from 7 down to 1, since byte 0 holds the stored CRC. Example: only byte 1 =
    // 0x01 gives 0x5E, so 5E01000000000000 passes; an all-zero slot gives 0 and passes too.
    for (int i = 7; i >= 1; --i) {
        crc ^= slot[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8C) : static_cast<std::uint8_t>(crc >> 1);
    }
    return crc;
}

void TMorlit2MTouchMemoryKeysHEXCode_::CheckKeyChecksum(const std::uint8_t slot[8])
{
    if (slot[0] != KeyChecksum(slot))
        throw TError(kChecksumError);
}

bool TMorlit2MTouchMemoryKeysHEXCode_::ParseKeyText(const QString& text, std::array<std::uint8_t, 8>& bytes)
{
    if (text.size() != 2 * SlotSize)
        return false;
    for (int i = 0; i < SlotSize; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

QString TMorlit2MTouchMemoryKeysHEXCode_::KeyText(const std::uint8_t slot[8])
{
    QString text;
    for (int i = 0; i < SlotSize; ++i)
        text += QStringLiteral("%1").arg(slot[i], 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

QString TMorlit2MTouchMemoryKeysHEXCode_::GetKeyText(int slot) const
{
    CheckKeyChecksum(Slot(slot));
    return KeyText(Slot(slot));
}

bool TMorlit2MTouchMemoryKeysHEXCode_::IsKeyEmpty(int slot) const
{
    const std::uint8_t* s = Slot(slot);
    for (int i = 0; i < SlotSize; ++i)
        if (s[i] != 0)
            return false;
    return true;
}

bool TMorlit2MTouchMemoryKeysHEXCode_::HasAreaBit(int slot) const
{
    return (Flags() & AreaMask(slot)) != 0;
}

void TMorlit2MTouchMemoryKeysHEXCode_::ClearAreaBit(int slot)
{
    Flags() = static_cast<std::uint8_t>(Flags() & ~AreaMask(slot));
}

int TMorlit2MTouchMemoryKeysHEXCode_::GetKeyArea(int slot) const
{
    if (slot == 0)
        return -1;
    if (!HasAreaBit(slot))
        return 1;
    // An area bit is valid only in two-area mode and on a defined key; either breach throws
    // instead of answering 2.
    if (!(Flags() & kTwoAreasBit))
        throw TError(kTwoAreasFlagError);
    if (IsKeyEmpty(slot))
        throw TError(kUndefinedKeyError);
    return 2;
}

void TMorlit2MTouchMemoryKeysHEXCode_::SetKeyArea(int slot, int area)
{
    if (area == 1) {
        ClearAreaBit(slot);
    } else if (area == 2) {
        if (!(Flags() & kTwoAreasBit))
            throw TError(kTwoAreasFlagError);
        if (IsKeyEmpty(slot))
            throw TError(kUndefinedKeyError);
        Flags() = static_cast<std::uint8_t>(Flags() | AreaMask(slot));
    }
}

void TMorlit2MTouchMemoryKeysHEXCode_::CheckTwoAreasFlag() const
{
    // Slot 0 has no area. Any area bit in use makes this throw: GetKeyArea either returns 2,
    // thrown here, or throws itself.
    for (int slot = 1; slot < Slots; ++slot)
        if (GetKeyArea(slot) == 2)
            throw TError(kTwoAreasFlagError);
}

bool TMorlit2MTouchMemoryKeysHEXCode_::GetTwoAreasFlag() const
{
    if (Flags() & kTwoAreasBit)
        return true;
    // With bit 7 clear, false is answered only when no key carries an area bit.
    CheckTwoAreasFlag();
    return false;
}

void TMorlit2MTouchMemoryKeysHEXCode_::SetTwoAreasFlag(bool on)
{
    if (on) {
        Flags() = static_cast<std::uint8_t>(Flags() | kTwoAreasBit);
        return;
    }
    CheckTwoAreasFlag();
    Flags() = static_cast<std::uint8_t>(Flags() & ~kTwoAreasBit);
}

void TMorlit2MTouchMemoryKeysHEXCode_::FindSerialNumber(const std::uint8_t key[8], int skipSlot, bool& matchesMaster,
                                                        bool& inArea1, bool& inArea2) const
{
    matchesMaster = inArea1 = inArea2 = false;
    // Slot 0 comes first in the scan, so a master match is known before any area key is met.
    for (int slot = 0; slot < Slots; ++slot) {
        if (slot == skipSlot || std::memcmp(Slot(slot), key, SlotSize) != 0)
            continue;
        if (slot == 0) {
            if (inArea1 || inArea2) {
                matchesMaster = true;
                return;
            }
            matchesMaster = true;
            continue;
        }
        int area = 0;
        try {
            area = GetKeyArea(slot);
        } catch (const TError&) {
            return;
        }
        bool& found = area == 2 ? inArea2 : inArea1;
        // A second hit in the same area, or an area hit after a master hit, is a certain conflict,
        // so the scan stops there.
        if (found || matchesMaster) {
            found = true;
            return;
        }
        found = true;
    }
}

QString TMorlit2MTouchMemoryKeysHEXCode_::SetKey(const TTouchMemoryKey_& key)
{
    std::array<std::uint8_t, 8> bytes{};
    if (key.text.size() != 2 * SlotSize)
        throw TError(kDigitsError);
    if (key.text == QLatin1String(EmptyKeyText))
        throw TError(kZerosError);
    if (!ParseKeyText(key.text, bytes))
        throw TError(kDigitsError);
    // Reading the current text checks the slot's stored CRC first, so a slot with a bad CRC
    // refuses any new key.
    const QString current = GetKeyText(key.slot);
    // The comparison is on upper-case text: re-entering the stored number in lower case skips the
    // CRC and duplicate checks, and only the area is applied.
    if (KeyText(bytes.data()) != current) {
        CheckKeyChecksum(bytes.data());
        bool matchesMaster = false, inArea1 = false, inArea2 = false;
        FindSerialNumber(bytes.data(), key.slot, matchesMaster, inArea1, inArea2);
        switch (key.area) {
        // The master key is refused when any area key already holds the number; areas 1 and 2
        // refuse a master match and a duplicate in their own area; other values skip the checks.
        case -1:
            if (inArea1 || inArea2)
                throw TError(kMasterError);
            break;
        case 1:
        case 2:
            if (matchesMaster)
                throw TError(kMasterError);
            if (key.area == 1 ? inArea1 : inArea2)
                throw TError(kSameAreaError);
            break;
        default:
            break;
        }
        std::memcpy(Slot(key.slot), bytes.data(), SlotSize);
    }
    try {
        SetKeyArea(key.slot, key.area);
    } catch (const TError& e) {
        return e.Message();
    }
    return QString();
}

void TMorlit2MTouchMemoryKeysHEXCode_::MoveKeyToArea(int slot, int area)
{
    bool matchesMaster = false, inArea1 = false, inArea2 = false;
    FindSerialNumber(Slot(slot), slot, matchesMaster, inArea1, inArea2);
    // Only the target area is checked for a duplicate; a match with the master key is not refused
    // here.
    if ((area == 1 && inArea1) || (area == 2 && inArea2))
        throw TError(kSameAreaError);
    SetKeyArea(slot, area);
}

void TMorlit2MTouchMemoryKeysHEXCode_::ClearKey(int slot)
{
    // An all-zero slot has CRC 0, so a cleared slot still passes GetKeyText and reads as empty.
    std::memset(Slot(slot), 0, SlotSize);
    ClearAreaBit(slot);
}
