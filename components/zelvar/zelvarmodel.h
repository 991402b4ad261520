#pragma once
// The byte-level model of the Zelvar 2.0 and 1.5 panels: where every field lies in the 2048-byte
// image of each variant, how the fields are coded, the built-in default images, the fixed service
// blocks, recognition, the programming record of the event log and the value checks of the pages.
// Plain code over a byte span: no window is made here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelvar {

enum class EVariant_ { Zelvar20, Zelvar15 };

inline constexpr std::size_t kImageSize = 2048;
inline constexpr std::size_t kMarkerOffset = 165;      // 0xAA after every save
inline constexpr std::uint8_t kSavedMarker = 0xAA;
inline constexpr std::size_t kConfiguredOffset = 166;  // 0x55 in an image that holds a configuration
inline constexpr std::uint8_t kConfiguredSignature = 0x55;
inline constexpr std::size_t kLogStart = 512;
inline constexpr std::size_t kLogRecordSize = 8;
inline constexpr std::size_t kLogLastRecord = kImageSize - kLogRecordSize;  // 2040
inline constexpr std::uint8_t kLogCapacity = 192;
inline constexpr std::size_t kCodeLength = 6;

// Offsets of one variant. The 1.5 layout holds the fields from the zone sensitivities up to the
// exit delay 6 bytes lower than the 2.0 layout; from byte 224 on both are equal.
struct TLayout_ {
    EVariant_ variant;
    std::uint8_t modelByte;           // byte 0 of an initialised image
    std::size_t technicianCode;       // 6 code bytes
    std::size_t logCounter;
    std::size_t logPointer;           // big-endian word
    std::size_t fixedBlock2;          // 19 bytes
    std::span<const std::uint8_t> fixedBlock1;  // written at kFixedBlock1Offset
    std::size_t shift;                // how much lower the fields 167..223 lie than in 2.0
    bool hasArmedDisarmedOptions;     // option byte B bits 0..4

    // Zones z = 1..6, areas n = 1..6, other-reaction conditions c = 1..4.
    constexpr std::size_t sensitivity(int z) const { return 172 + z - shift; }
    constexpr std::size_t area(int n) const { return 178 + n - shift; }
    constexpr std::size_t pairedZone(int z) const { return 184 + z - shift; }
    constexpr std::size_t mergeTime() const { return 191 - shift; }
    constexpr std::size_t features(int z) const { return 191 + z - shift; }
    constexpr std::size_t alarmReactions(int z) const { return 197 + z - shift; }
    constexpr std::size_t faultReactions(int z) const { return 203 + z - shift; }
    constexpr std::size_t optionA() const { return 210 - shift; }
    constexpr std::size_t optionB() const { return 211 - shift; }
    constexpr std::size_t conditionReactions(int c) const
    {
        constexpr std::size_t at[] = {212, 214, 217, 219};
        return at[c - 1] - shift;
    }
    constexpr std::size_t repeatInterval(int c) const { return conditionReactions(c) + 1; }
    constexpr std::size_t armingReactions() const { return 216 - shift; }
    constexpr std::size_t disarmingReactions() const { return 221 - shift; }
    constexpr std::size_t entryDelay() const { return 222 - shift; }
    constexpr std::size_t exitDelay() const { return 223 - shift; }
};

// Fields equal in both layouts.
inline constexpr std::size_t kFixedBlock1Offset = 32;
inline constexpr std::size_t kFixedBlock2Size = 19;
inline constexpr std::size_t kAutoTestFlags = 36;    // bit 4 armed, bit 5 disarmed: second frequency
inline constexpr std::size_t kAreaFlags = 37;        // bit 6: areas 2..6 hold no zone
inline constexpr int kNoZonesBeyondArea1Bit = 6;
inline constexpr std::size_t objectNumber(int n) { return 224 + 2 * (n - 1); }
inline constexpr std::size_t kStationFormat = 236;
inline constexpr std::size_t kSirenTime = 238;
inline constexpr std::size_t kRelayTime = 240;
inline constexpr std::size_t kAuxOutputTime = 242;
inline constexpr std::size_t kTestIntervalArmed = 244;
inline constexpr std::size_t kTestIntervalDisarmed = 246;
inline constexpr std::size_t kTestPacks = 248;  // low nibble packs, high nibble frames
inline constexpr std::size_t kMasterCode = 249;
inline constexpr std::size_t kTransmitPacks = 255;

const TLayout_& Layout(EVariant_ variant);
// The variant's built-in default image (all 2048 bytes).
const std::array<std::uint8_t, kImageSize>& DefaultImage(EVariant_ variant);
extern const std::array<std::uint8_t, kFixedBlock2Size> kFixedBlock2;

// --- the image as a whole ---

// An image of at least 2048 bytes that the variant recognises as its own.
bool RecognizeImage(EVariant_ variant, std::span<const std::uint8_t> image);
// Binding: an image whose byte 166 is not 0x55 becomes the whole default image. True when it did.
bool ApplyDefaultMemoryMap(const TLayout_& layout, std::span<std::uint8_t> image);
// Both fixed blocks to their offsets, and the saved marker.
void WriteFixedServiceBlocks(const TLayout_& layout, std::span<std::uint8_t> image);

struct TLocalTime_ {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
};
// The 8 bytes of a programming record.
std::array<std::uint8_t, kLogRecordSize> ProgrammingLogRecord(const TLocalTime_& time);
// Writes the programming record at the log pointer and moves the pointer and the counter on. A
// pointer that names no slot of the ring starts the ring again at 512. When the image carries the
// saved marker and the slot before the pointer holds a programming record, that record is
// replaced instead (the counter does not grow); no other event of the log is ever overwritten.
void AppendProgrammingLogRecord(const TLayout_& layout, std::span<std::uint8_t> image, const TLocalTime_& time);

// --- field codecs (p points at the field's first byte) ---

struct TRange_ {
    long low;
    long high;
    constexpr bool contains(long v) const { return v >= low && v <= high; }
};

enum class EFieldKind_ {
    Byte,     // one byte, 0..255
    Word,     // big-endian word shown signed, -32768..32767
    Nibble,   // bits 0..3 (index 0) or 4..7 (index 1), 0..15
    Minutes,  // hours byte and minutes byte, shown as minutes, 0..15359
    Tenths,   // a byte holding the value times 10, 0..25
};

// What a field of the kind can hold.
TRange_ FieldRange(EFieldKind_ kind);
long ReadField(EFieldKind_ kind, const std::uint8_t* p, int nibble = 0);
// The owner checks the value against FieldRange(kind) before writing; a value outside it is not
// written. Word stores the low 16 bits of any value: the object numbers and the station format are
// checked only against what their word holds (CheckWordValue).
void WriteField(EFieldKind_ kind, std::uint8_t* p, long value, int nibble = 0);

bool ReadBit(const std::uint8_t* p, int bit);
void WriteBit(std::uint8_t* p, int bit, bool set);

// A code's text: each byte below 0x20 is the digit "0" + byte, other bytes add nothing; at most
// `length` characters.
std::u16string ReadCode(const std::uint8_t* p, std::size_t length);
// Digits become their values; the positions past the text hold 0x20.
void WriteCode(std::uint8_t* p, std::size_t length, std::u16string_view text);
// 1 to kCodeLength digits: a code the keypad can type.
bool IsKeypadCode(std::u16string_view text);

// --- the checks of the pages: a refusal names its message and the control to focus ---

struct TRefusal_ {
    std::string message;  // UTF-8
    int focus = 0;        // index of the refused control within the checked group
    bool operator==(const TRefusal_&) const = default;
};
using TCheck_ = std::optional<TRefusal_>;

// "Передача на ЦС" and "Автоматические тесты": packs 1..10 (focus 0), then frames 1..15 (focus 1).
TCheck_ CheckPacksAndFrames(long packs, long frames);
// A value its field cannot hold; `subject` names the field as the message shows it.
TCheck_ CheckRange(long value, TRange_ range, std::string_view subject, int focus = 0);
// An object number or the station format: any value their 16-bit word stores, typed (0..65535) or
// shown signed from an image (-32768..-1); no range check within that.
TCheck_ CheckWordValue(long value, std::string_view subject, int focus = 0);
// The quoted caption of a field, optionally with what it belongs to: "\"caption\" suffix".
std::string Subject(std::string_view caption, std::string_view suffix = {});
// "Разное" of 2.0: indication and announcement exclude each other (focus 0: the indication box).
TCheck_ CheckArmedDisarmedOptions(bool indication, bool announcement);
// "Коды": master code (focus 0) before the technician code (focus 1). An enabled code must be
// given (blank only counts as empty) and must be 1..6 digits. Texts are already trimmed.
TCheck_ CheckCodes(std::u16string_view master, bool masterEnabled, std::u16string_view technician,
                   bool technicianEnabled);
// Paired zones of zones 1..6 (values as the edits hold them): each 1..6, and a zone paired with
// another must be named back by it. Focus: index 0..5 of the paired-zone edit to correct.
TCheck_ CheckPairedZones(const std::array<long, 6>& paired);

// Bit 6 of byte 37 at every save: set exactly when areas 2..6 hold no zone.
void WriteAreaFlag(const TLayout_& layout, std::span<std::uint8_t> image);

}  // namespace zelvar
