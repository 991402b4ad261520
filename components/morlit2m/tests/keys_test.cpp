// The touch-memory key table over image bytes 10..66.
#include <gtest/gtest.h>

#include "morlit2mtestsupport.h"

#include <array>
#include <vector>

#include "morlit2mtouchmemorykeys.h"

namespace {

using morlit2mtest::errorOf;
using morlit2mtest::keyText;

using TKeys = TMorlit2MTouchMemoryKeysHEXCode_;
using TError = IHEXCode_::THEXCodeConversionError_;

// kChecksum to kTwoAreas are the exact texts the table reports. The tests below tie each one to a
// condition. For example, kChecksum appears when a slot's first byte no longer fits the rest, and
// kZeros when a number is sixteen zeros.
const QString kChecksum = QStringLiteral("У серийного номера TouchMemory-ключа не сошлась контрольная сумма!!!");
const QString kDigits =
    QStringLiteral("Серийный номер TouchMemory-ключа должен состоять из шестнадцати шестнадцатиричных цифр!!!");
const QString kZeros = QStringLiteral("Серийный номер TouchMemory-ключа не должен состоять из одних нулей!!!");
const QString kMaster = QStringLiteral("Мастер-ключ не может быть назначен TouchMemory-ключом для области!!!");
const QString kSameArea =
    QStringLiteral("К одной области не могут относиться два TouchMemory-ключа с одинаковыми номерами!!!");
const QString kUndefined = QStringLiteral("Неопределённый TouchMemory-ключ во второй области!!!");
const QString kTwoAreas = QStringLiteral("Некорректное значенияе флага использования двух областей!!!");


// keyText builds these texts with a checksum that fits. So any refusal of kKeyA, kKeyB or kKeyC
// below comes from the rule under test, not from a bad checksum.
const QString kKeyA = keyText({0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
const QString kKeyB = keyText({0x01, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x01});
const QString kKeyC = keyText({0x01, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60});

// The table works over a zero-filled buffer of TableSize bytes that stands for image bytes 10
// onward, so every offset here is the image offset minus 10. keys is declared after bytes because
// members are built in declaration order, and keys takes bytes.data() as it is built.
class KeyTable : public testing::Test {
protected:
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(TKeys::TableSize, 0);
    TKeys keys{bytes.data()};
    // The tests below show how this byte works. 0x80 turns on two-area mode, and bit n-1 marks
    // slot n (1..6) as an area-2 key. For example, slot 5 in area 2 gives 0x10 and slot 3 gives
    // 0x04.
    std::uint8_t& flags() { return bytes[56]; }
    // Slot n takes the eight bytes 8n..8n+7, so slots 0..6 fill bytes 0..55 and the flags byte
    // follows at 56.
    std::uint8_t* slot(int n) { return bytes.data() + 8 * n; }
    // Writes through SetKey and fails the test, naming the slot, if SetKey answers any text.
    // ASSERT_EQ returns only from put, so the calling test goes on.
    void put(int n, const QString& text, int area)
    {
        ASSERT_EQ(keys.SetKey({text, n, area}), QString()) << n;
    }
};

// The ROM bytes 02 1C B8 01 00 00 00 with CRC A2 give the text A200000001B81C02. The CRC comes
// first, then the seven ROM bytes in reverse order. The slot keeps the bytes in the same order as
// the text.
TEST_F(KeyTable, ChecksumOfTheWorkedExample)
{
    // ROM 02 1C B8 01 00 00 00 has the CRC A2.
    EXPECT_EQ(keyText({0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00}), QStringLiteral("A200000001B81C02"));
    put(1, QStringLiteral("A200000001B81C02"), 1);
    const std::vector<std::uint8_t> expected = {0xA2, 0x00, 0x00, 0x00, 0x01, 0xB8, 0x1C, 0x02};
    EXPECT_EQ(std::vector<std::uint8_t>(slot(1), slot(1) + 8), expected);
    EXPECT_EQ(keys.GetKeyText(1), QStringLiteral("A200000001B81C02"));

    // Only the CRC byte changes, from A2 to A3, and reading the slot now throws kChecksum instead
    // of answering.
    slot(1)[0] = 0xA3;
    EXPECT_EQ(errorOf([&] { keys.GetKeyText(1); }), kChecksum);
}

// A zero table reads as sixteen zeros in every slot, and each slot counts as empty. Slot 0 is the
// master key with area -1, slots 1..6 default to area 1, and two-area mode is off.
TEST_F(KeyTable, EmptyTable)
{
    for (int n = 0; n < 7; ++n) {
        EXPECT_EQ(keys.GetKeyText(n), QStringLiteral("0000000000000000"));
        EXPECT_TRUE(keys.IsKeyEmpty(n));
        EXPECT_EQ(keys.GetKeyArea(n), n == 0 ? -1 : 1);
    }
    EXPECT_FALSE(keys.GetTwoAreasFlag());
}

// A text is exactly 16 hex digits, either case; anything else is refused before any byte moves.
TEST_F(KeyTable, SetKeyTextForms)
{
    // Slot 2 holds a key, so the snapshot includes a used slot. Each refusal below must leave
    // every byte of the table, flags included, as it was.
    put(2, kKeyB, 1);
    const auto before = bytes;
    const struct {
        QString text;
        QString error;
    } refused[] = {
        {kKeyA.left(15), kDigits},
        {kKeyA + QLatin1Char('0'), kDigits},
        {QStringLiteral("0000000000000000"), kZeros},
        {QStringLiteral(" 200000001B81C02"), kDigits},
        {QStringLiteral("+200000001B81C02"), kDigits},
        {QStringLiteral("0x00000001B81C02"), kDigits},
        {QStringLiteral("A2000000G1B81C02"), kDigits},
        {QStringLiteral("A200000001B81C0"), kDigits},
        {QStringLiteral("A200000001B81C0Ж"), kDigits},
        {QStringLiteral("A300000001B81C02"), kChecksum},
    };
    // Each refused text goes to slot 3, area 1, and must throw the listed error. The byte
    // comparison proves the throw comes before any write.
    for (const auto& c : refused) {
        EXPECT_EQ(errorOf([&] { (void)keys.SetKey({c.text, 3, 1}); }), c.error) << c.text.toStdString();
        EXPECT_EQ(bytes, before) << c.text.toStdString();
    }
    // Lower case is stored upper case; a slot's own number in lower case loads (area only).
    put(3, kKeyA.toLower(), 1);
    EXPECT_EQ(keys.GetKeyText(3), kKeyA);
    // Two-area mode must be on before area 2 is allowed. Writing the slot's own number again, here
    // in lower case, only moves it to area 2.
    flags() = 0x80;
    put(3, kKeyA.toLower(), 2);
    EXPECT_EQ(keys.GetKeyArea(3), 2);
}

// The cases run in order, and each relies on the slots filled before it. The copy into slot 4
// succeeds because the same number may stand once in each area. Slot 5 clashes with slot 2 in area
// 2, and slot 6 clashes with slot 1 in area 1.
TEST_F(KeyTable, DuplicatesAndTheMasterKey)
{
    flags() = 0x80;
    put(0, kKeyA, -1);
    put(1, kKeyB, 1);
    put(2, kKeyC, 2);
    const struct {
        QString text;
        int slot, area;
        QString error;
    } cases[] = {
        {kKeyA, 2, 1, kMaster},    // the master key's number for an area key
        {kKeyB, 0, -1, kMaster},   // an area key's number as the master key
        {kKeyB, 4, 2, QString()},  // key 1 (area 1) copied to area 2
        {kKeyC, 5, 2, kSameArea},  // key 2's number again in area 2
        {kKeyB, 6, 1, kSameArea},
    };
    for (const auto& c : cases) {
        // The inner EXPECT_EQ also makes an answered error fail the test. errorOf gives an empty
        // text only when SetKey neither throws nor answers.
        EXPECT_EQ(errorOf([&] { EXPECT_EQ(keys.SetKey({c.text, c.slot, c.area}), QString()); }), c.error)
            << c.slot;
    }
    EXPECT_EQ(keys.GetKeyText(4), kKeyB);
    EXPECT_EQ(keys.GetKeyArea(4), 2);
    // The refused writes into slots 5 and 6 left them empty.
    EXPECT_TRUE(keys.IsKeyEmpty(5));
    EXPECT_TRUE(keys.IsKeyEmpty(6));
    // Writing a key again over its own slot is no duplicate of itself.
    put(1, kKeyB.toLower(), 1);
}

// Slot 5 is rewritten with its own number and moved from area 1 to area 2.
TEST_F(KeyTable, SetKeyWithItsOwnTextChangesOnlyTheAreaBit)
{
    flags() = 0x80;
    put(5, kKeyA, 1);
    const auto before = bytes;
    put(5, kKeyA, 2);
    auto expected = before;
    expected[56] |= 0x10;
    // The only byte that changes is bit 0x10 of the flags byte (slot 5's area bit). The slot's
    // eight bytes stay untouched.
    EXPECT_EQ(bytes, expected);
}

TEST_F(KeyTable, AreaFailureAfterTheBytesIsAnsweredNotThrown)
{
    // Area 2 without two-area mode: the number is written, the area refused.
    EXPECT_EQ(keys.SetKey({kKeyA, 1, 2}), kTwoAreas);
    EXPECT_EQ(keys.GetKeyText(1), kKeyA);
    EXPECT_EQ(keys.GetKeyArea(1), 1);
}

TEST_F(KeyTable, AreasAndTheTwoAreaFlag)
{
    // An area bit without the mode bit is inconsistent, so both the key's area and the mode flag
    // throw kTwoAreas on reading.
    flags() = 0x01;  // key 1 in area 2 without two-area mode
    EXPECT_EQ(errorOf([&] { keys.GetKeyArea(1); }), kTwoAreas);
    EXPECT_EQ(errorOf([&] { keys.GetTwoAreasFlag(); }), kTwoAreas);
    keys.SetTwoAreasFlag(true);
    // With the mode on, slot 1 is still empty yet marked for area 2, which reads as kUndefined
    // until a key is written there.
    EXPECT_EQ(errorOf([&] { keys.GetKeyArea(1); }), kUndefined);
    put(1, kKeyA, 2);
    EXPECT_EQ(keys.GetKeyArea(1), 2);

    put(3, kKeyB, 2);
    // Mode cannot be turned off while any key is in area 2, and the flag stays set. Once both keys
    // are back in area 1, clearing it leaves 0x00.
    EXPECT_EQ(errorOf([&] { keys.SetTwoAreasFlag(false); }), kTwoAreas);
    EXPECT_TRUE(keys.GetTwoAreasFlag());
    keys.MoveKeyToArea(3, 1);
    keys.MoveKeyToArea(1, 1);
    keys.SetTwoAreasFlag(false);
    EXPECT_EQ(flags(), 0x00);

    // SetKeyArea to area 2 needs two-area mode (kTwoAreas) and a non-empty slot (kUndefined). Any
    // area other than 1 or 2 is ignored.
    EXPECT_EQ(errorOf([&] { keys.SetKeyArea(2, 2); }), kTwoAreas);
    keys.SetTwoAreasFlag(true);
    EXPECT_EQ(errorOf([&] { keys.SetKeyArea(2, 2); }), kUndefined);
    keys.SetKeyArea(3, 7);  // any other area: nothing
    EXPECT_EQ(keys.GetKeyArea(3), 1);
}

TEST_F(KeyTable, MoveRefusesTheSameNumberInTheTargetArea)
{
    flags() = 0x80;
    put(1, kKeyA, 1);
    put(2, kKeyA, 2);
    // Slot 2 already holds the same number in area 2, so the move is refused and slot 1 keeps area
    // 1.
    EXPECT_EQ(errorOf([&] { keys.MoveKeyToArea(1, 2); }), kSameArea);
    EXPECT_EQ(keys.GetKeyArea(1), 1);
    keys.MoveKeyToArea(1, 1);  // into its own area: found only in itself
}

TEST_F(KeyTable, ClearAndABadSlot)
{
    flags() = 0x80;
    put(0, kKeyA, -1);
    put(2, kKeyB, 2);
    // Clearing the master key leaves slot 2's area bit, giving 0x80|0x02 = 0x82. Clearing slot 2
    // drops that bit and leaves the mode bit alone.
    keys.ClearKey(0);
    EXPECT_TRUE(keys.IsKeyEmpty(0));
    EXPECT_EQ(flags(), 0x82);
    keys.ClearKey(2);
    EXPECT_EQ(flags(), 0x80);

    put(4, kKeyC, 1);
    // Inverting slot 4's first byte spoils its checksum. SetKey over that slot reads the old
    // contents, throws kChecksum and writes nothing. ClearKey still empties the slot, after which
    // it takes a new key.
    slot(4)[0] ^= 0xFF;
    const auto before = bytes;
    EXPECT_EQ(errorOf([&] { (void)keys.SetKey({kKeyA, 4, 1}); }), kChecksum);
    EXPECT_EQ(bytes, before);
    keys.ClearKey(4);
    put(4, kKeyA, 1);
}

}  // namespace
