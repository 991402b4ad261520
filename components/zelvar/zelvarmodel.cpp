/*
 * Builds the two variants' default images and does the byte-level work the pages and the document
 * rely on: recognising and defaulting an image, writing the fixed service blocks, adding the
 * programming record to the event-log ring, converting each field kind between bytes and shown
 * values, and the page checks, whose refusals carry a message and a focus index. The layouts,
 * fixed blocks and default images are constant tables. Each function works on a span or pointer
 * the caller hands in and keeps no state of its own, apart from the two default images, which are
 * built once on first use. WriteField and WriteCode do no real validation, so callers run the
 * matching check first.
 */
#include "components/zelvar/zelvarmodel.h"

#include <algorithm>
#include <cstring>

namespace zelvar {

namespace {

// Written at byte 32 by WriteFixedServiceBlocks and by the 2.0 default image; 37 bytes from 32 end
// at 68, just before the 2.0 log counter at 69.
constexpr std::array<std::uint8_t, 37> kFixedBlock1Of20{
    0x88, 0x23, 0x18, 0x62, 0x00, 0x40, 0x2F, 0x0F, 0x00, 0x3F, 0x00, 0x00, 0x02, 0x12, 0x00, 0x00, 0x00, 0x00, 0x22,
    0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x00, 0x00, 0x08, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x00, 0x02};
// 34 bytes from 32 end at 65, just before the 1.5 log counter at 66, which is why the 1.5 counter,
// pointer and second block lie lower than in 2.0.
constexpr std::array<std::uint8_t, 34> kFixedBlock1Of15{
    0xAE, 0x23, 0x18, 0x62, 0x80, 0x40, 0x2F, 0x0F, 0x00, 0x3F, 0x00, 0x40, 0x00, 0x02, 0x00, 0x00, 0x00,
    0x00, 0x3F, 0x00, 0x00, 0xAF, 0x00, 0x00, 0x8F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0xF6, 0x00, 0x00};

// With shift 0 the layout accessors give the 2.0 offsets unchanged: sensitivity(1) is 173,
// exitDelay() is 223.
constexpr TLayout_ kLayout20{
    .variant = EVariant_::Zelvar20,
    .modelByte = 2,
    .technicianCode = 26,
    .logCounter = 69,
    .logPointer = 89,
    .fixedBlock2 = 70,
    .fixedBlock1 = kFixedBlock1Of20,
    .shift = 0,
    .hasArmedDisarmedOptions = true,
};
// Shift 6 moves every field from the sensitivities to the exit delay down 6 bytes: sensitivity(1)
// is 167 here and exitDelay() is 217.
constexpr TLayout_ kLayout15{
    .variant = EVariant_::Zelvar15,
    .modelByte = 1,
    .technicianCode = 218,
    .logCounter = 66,
    .logPointer = 88,
    .fixedBlock2 = 67,
    .fixedBlock1 = kFixedBlock1Of15,
    .shift = 6,
    .hasArmedDisarmedOptions = false,
};

using Image = std::array<std::uint8_t, kImageSize>;

// Writes into a whole image by offsets that are not checked, so each call in the default builders
// keeps its range within 0..2047.
struct Filler {
    Image& image;
    void fill(std::size_t first, std::size_t last, std::uint8_t value)
    {
        // The last offset is inclusive, hence the + 1: fill(2, 25, v) writes 24 bytes.
        std::fill(image.begin() + first, image.begin() + last + 1, value);
    }
    void put(std::size_t first, std::initializer_list<std::uint8_t> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), image.begin() + first);
    }
    void put(std::size_t first, std::span<const std::uint8_t> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), image.begin() + first);
    }
};

// The part from byte 224 on, equal in both default images but for what follows 255.
void fillCommonTail(Filler& f)
{
    // Bytes 224..238 are zeroed before the explicit puts, so any byte in that span not named later
    // stays 0.
    f.fill(224, 238, 0x00);
    f.put(239, {0xFF, 0x00, 0xFF, 0x00, 0xFF});
    f.put(244, {0x01, 0x00, 0x01, 0x00, 0xA5});
    f.put(249, {0x09, 0x05, 0x08, 0x03, 0x20, 0x20});
    f.put(255, {0xA5});
}

Image makeDefault20()
{
    Image image{};
    Filler f{image};
    // Byte 0 is the value RecognizeImage checks for 2.0 (2) and for a configured 1.5 image (1).
    f.put(0, {0x02, 0x00});
    f.fill(2, 25, 0xFF);
    // The technician code at 26 is layout.technicianCode of 2.0; the 1.5 image puts the same six
    // bytes at 218.
    f.put(26, {0x04, 0x07, 0x01, 0x08, 0x20, 0x20});
    f.put(32, kFixedBlock1Of20);
    f.put(69, {0x00});
    f.put(70, kFixedBlock2);
    // The log pointer 0x02, 0x00 reads big-endian as 512 = kLogStart and the counter at 69 is 0: a
    // default image starts with an empty log.
    f.put(89, {0x02, 0x00});
    f.fill(91, 96, 0xFF);
    for (std::size_t i = 0; i < 3; ++i)
        f.put(97 + 6 * i, {1, 2, 3, 4, 5, 6});
    f.fill(115, 165, 0xFF);
    // 0x55 at 166 marks the default image as configured, so RecognizeImage takes it as a 2.0 image
    // and ApplyDefaultMemoryMap will not overwrite it again.
    f.put(166, {0x55});
    f.fill(167, 172, 0xFF);
    f.fill(173, 178, 0x0A);
    f.put(179, {0x3F, 0, 0, 0, 0, 0});
    f.put(185, {0x0A, 0x14, 0x1E, 0x28, 0x32, 0x3C});
    f.put(191, {0x00});
    f.put(192, {0x0A, 0x02, 0x02, 0x02, 0x00, 0x20});
    f.fill(198, 209, 0xC0);
    f.put(210, {0x31, 0x00});
    f.put(212, {0x00, 0x0A, 0x00, 0x00, 0x80, 0x00, 0x0A, 0x00, 0x00, 0x80});
    f.put(222, {0x3C, 0x3C});
    fillCommonTail(f);
    // Byte 529 is the only byte from 256 up that is not 0xFF; it lies inside the log ring, which
    // starts at 512.
    f.fill(256, 528, 0xFF);
    f.put(529, {0x0F});
    f.fill(530, 2047, 0xFF);
    return image;
}

Image makeDefault15()
{
    Image image{};
    Filler f{image};
    f.put(0, {0x01, 0x50});
    f.fill(2, 31, 0xFF);
    f.put(32, kFixedBlock1Of15);
    f.put(66, {0x00});
    f.put(67, kFixedBlock2);
    // Bytes 86..87 are what RecognizeImage looks for in a 1.5 image whose byte 166 is not 0x55.
    f.put(86, {0x01, 0x50});
    // The 1.5 log pointer sits one byte lower than in 2.0, at 88, again reading 512.
    f.put(88, {0x02, 0x00});
    f.fill(90, 95, 0x00);
    for (std::size_t i = 0; i < 3; ++i)
        f.put(96 + 6 * i, {1, 2, 3, 4, 5, 6});
    f.fill(114, 165, 0x00);
    f.put(166, {0x55});
    f.fill(167, 172, 0x0A);
    f.put(173, {0x3F, 0, 0, 0, 0, 0});
    f.put(179, {0x0A, 0x14, 0x1E, 0x28, 0x32, 0x3C});
    f.put(185, {0x00});
    f.put(186, {0x0A, 0x02, 0x02, 0x02, 0x00, 0x20});
    f.fill(192, 203, 0xC0);
    f.put(204, {0x31});
    f.fill(205, 215, 0x00);
    f.put(216, {0x3C, 0x3C});
    f.put(218, {0x04, 0x07, 0x01, 0x08, 0x20, 0x20});
    fillCommonTail(f);
    f.fill(256, 2047, 0xFF);
    return image;
}

std::uint16_t readWord(std::span<const std::uint8_t> image, std::size_t at)
{
    // Big-endian: the bytes 0x02, 0x00 read as 512.
    return static_cast<std::uint16_t>(image[at] << 8 | image[at + 1]);
}

void writeWord(std::span<std::uint8_t> image, std::size_t at, std::uint16_t value)
{
    image[at] = static_cast<std::uint8_t>(value >> 8);
    image[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t bcd(int value)
{
    // Two decimal digits, tens in the high nibble: 2024 - 2000 = 24 gives 0x24; a negative value
    // is first wrapped into 0..99, so -1 gives 99, stored as 0x99.
    const int v = ((value % 100) + 100) % 100;
    return static_cast<std::uint8_t>((v / 10) << 4 | (v % 10));
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::string decimal(long v) { return std::to_string(v); }

}  // namespace

const std::array<std::uint8_t, kFixedBlock2Size> kFixedBlock2{0x00, 0x00, 0x00, 0x2F, 0x00, 0x2F, 0x00,
                                                              0x2D, 0x2D, 0x2D, 0x2D, 0x4B, 0x54, 0x50,
                                                              0x50, 0x50, 0x50, 0x4B, 0x54};

const TLayout_& Layout(EVariant_ variant)
{
    // Any variant other than Zelvar20 gets the 1.5 layout.
    return variant == EVariant_::Zelvar20 ? kLayout20 : kLayout15;
}

const std::array<std::uint8_t, kImageSize>& DefaultImage(EVariant_ variant)
{
    // Both images are built on the first call and kept for the rest of the run; later calls only
    // return references to them.
    static const Image image20 = makeDefault20();
    static const Image image15 = makeDefault15();
    return variant == EVariant_::Zelvar20 ? image20 : image15;
}

bool RecognizeImage(EVariant_ variant, std::span<const std::uint8_t> image)
{
    if (image.size() < kImageSize)
        return false;
    // A short image is refused before any byte is read, so the offsets below are always in range.
    const bool configured = image[kConfiguredOffset] == kConfiguredSignature;
    // 2.0 accepts only a configured image with byte 0 equal to 2; 1.5 accepts a configured image
    // with byte 0 equal to 1, or an unconfigured one that carries 0x01 0x50 at 86..87.
    if (variant == EVariant_::Zelvar20)
        return configured && image[0] == 2;
    if (configured)
        return image[0] == 1;
    return image[86] == 0x01 && image[87] == 0x50;
}

bool ApplyDefaultMemoryMap(const TLayout_& layout, std::span<std::uint8_t> image)
{
    // False for a short image or one that already holds a configuration; any other image has all
    // 2048 bytes replaced, whatever they held.
    if (image.size() < kImageSize || image[kConfiguredOffset] == kConfiguredSignature)
        return false;
    const auto& defaults = DefaultImage(layout.variant);
    std::copy(defaults.begin(), defaults.end(), image.begin());
    return true;
}

void WriteFixedServiceBlocks(const TLayout_& layout, std::span<std::uint8_t> image)
{
    // Nothing is size-checked here: the image must already hold kImageSize bytes.
    std::copy(layout.fixedBlock1.begin(), layout.fixedBlock1.end(), image.begin() + kFixedBlock1Offset);
    std::copy(kFixedBlock2.begin(), kFixedBlock2.end(), image.begin() + layout.fixedBlock2);
    image[kMarkerOffset] = kSavedMarker;
}

std::array<std::uint8_t, kLogRecordSize> ProgrammingLogRecord(const TLocalTime_& time)
{
    // The first three bytes are what AppendProgrammingLogRecord matches to tell a programming
    // record from other events; day, month, hour and minute are stored as plain binary, only the
    // year as BCD.
    return {0xFF,
            0x0E,
            0x00,
            static_cast<std::uint8_t>(time.day),
            static_cast<std::uint8_t>(time.month),
            bcd(time.year - 2000),
            static_cast<std::uint8_t>(time.hour),
            static_cast<std::uint8_t>(time.minute)};
}

void AppendProgrammingLogRecord(const TLayout_& layout, std::span<std::uint8_t> image, const TLocalTime_& time)
{
    // The pointer names the slot the next record goes into.
    std::size_t pointer = readWord(image, layout.logPointer);
    unsigned counter = image[layout.logCounter];

    // Slots start at 512 and step by 8 up to 2040, so 1536 bytes hold 192 slots, the same as
    // kLogCapacity; a pointer such as 515 or 2048 names no slot and the ring restarts at 512.
    const bool inRing = pointer >= kLogStart && pointer <= kLogLastRecord && (pointer - kLogStart) % kLogRecordSize == 0;
    if (!inRing) {
        pointer = kLogStart;
    } else if (image[kMarkerOffset] == kSavedMarker) {
        const std::size_t previous = pointer == kLogStart ? kLogLastRecord : pointer - kLogRecordSize;
        if (image[previous] == 0xFF && image[previous + 1] == 0x0E && image[previous + 2] == 0x00) {
            pointer = previous;
            // The counter is taken back one here and raised one below, so replacing leaves it
            // unchanged; a zero counter stays 0 and ends at 1.
            if (counter != 0)
                --counter;
        }
    }

    const auto record = ProgrammingLogRecord(time);
    std::copy(record.begin(), record.end(), image.begin() + pointer);
    pointer += kLogRecordSize;
    // The last slot 2040 plus 8 gives 2048, which wraps back to 512.
    if (pointer >= kImageSize)
        pointer = kLogStart;
    writeWord(image, layout.logPointer, static_cast<std::uint16_t>(pointer));
    // The counter is capped at 192, the number of slots in the ring.
    image[layout.logCounter] = static_cast<std::uint8_t>(std::min<unsigned>(counter + 1, kLogCapacity));
}

TRange_ FieldRange(EFieldKind_ kind)
{
    // Minutes ends at 255 hours and 59 minutes, 255 * 60 + 59 = 15359; Tenths ends at 25 because
    // 250 is the largest multiple of ten a byte holds.
    switch (kind) {
    case EFieldKind_::Byte:
        return {0, 255};
    case EFieldKind_::Word:
        return {-32768, 32767};
    case EFieldKind_::Nibble:
        return {0, 15};
    case EFieldKind_::Minutes:
        return {0, 255 * 60 + 59};
    case EFieldKind_::Tenths:
        return {0, 25};
    }
    return {0, 0};
}

long ReadField(EFieldKind_ kind, const std::uint8_t* p, int nibble)
{
    switch (kind) {
    case EFieldKind_::Byte:
        return p[0];
    case EFieldKind_::Word:
        // The word is read as two's complement: 0xFF 0xFF shows -1 and 0x80 0x00 shows -32768.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] << 8 | p[1]));
    case EFieldKind_::Nibble:
        return nibble == 0 ? (p[0] & 0x0F) : (p[0] >> 4);
    case EFieldKind_::Minutes:
        // Hours 2 and minutes 5 read as 125.
        return p[0] * 60L + p[1];
    case EFieldKind_::Tenths:
        // Integer division: a stored 37 shows 3, and writing 3 back stores 30.
        return p[0] / 10;
    }
    return 0;
}

void WriteField(EFieldKind_ kind, std::uint8_t* p, long value, int nibble)
{
    // Word skips the range test, so a typed 0..65535 and a shown -32768..-1 are both stored by
    // their low 16 bits; every other kind leaves the bytes unchanged for a value outside its
    // range.
    if (kind != EFieldKind_::Word && !FieldRange(kind).contains(value))
        return;
    switch (kind) {
    case EFieldKind_::Byte:
        p[0] = static_cast<std::uint8_t>(value);
        break;
    case EFieldKind_::Word: {
        const auto word = static_cast<std::uint16_t>(value);
        p[0] = static_cast<std::uint8_t>(word >> 8);
        p[1] = static_cast<std::uint8_t>(word & 0xFF);
        break;
    }
    case EFieldKind_::Nibble:
        // The other nibble is kept: writing 7 into nibble 1 of 0x2A gives 0x7A, into nibble 0
        // gives 0x27.
        p[0] = nibble == 0 ? static_cast<std::uint8_t>((p[0] & 0xF0) | value)
                           : static_cast<std::uint8_t>((p[0] & 0x0F) | value << 4);
        break;
    case EFieldKind_::Minutes:
        // 125 minutes become hours 2 and minutes 5.
        p[0] = static_cast<std::uint8_t>(value / 60);
        p[1] = static_cast<std::uint8_t>(value % 60);
        break;
    case EFieldKind_::Tenths:
        p[0] = static_cast<std::uint8_t>(value * 10);
        break;
    }
}

bool ReadBit(const std::uint8_t* p, int bit) { return (p[0] >> bit & 1) != 0; }

void WriteBit(std::uint8_t* p, int bit, bool set)
{
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    p[0] = set ? static_cast<std::uint8_t>(p[0] | mask) : static_cast<std::uint8_t>(p[0] & ~mask);
}

std::u16string ReadCode(const std::uint8_t* p, std::size_t length)
{
    std::u16string text;
    // Bytes of 0x20 and above, the 0x20 padding included, are skipped rather than ending the text.
    for (std::size_t i = 0; i < length; ++i)
        if (p[i] < 0x20)
            text.push_back(static_cast<char16_t>(u'0' + p[i]));
    return text.substr(0, length);
}

void WriteCode(std::uint8_t* p, std::size_t length, std::u16string_view text)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (i >= text.size()) {
            p[i] = 0x20;
            continue;
        }
        const auto code = static_cast<std::uint8_t>(text[i] & 0xFF);
        // A digit '0'..'9' (0x30..0x39) becomes its value 0..9, and a blank 0x20 is stored as it
        // is.
        p[i] = static_cast<std::int8_t>(code) <= 0x20 ? code : static_cast<std::uint8_t>(code - 0x30);
    }
}

bool IsKeypadCode(std::u16string_view text)
{
    // An empty text fails, and so does a text of 7 digits.
    return !text.empty() && text.size() <= kCodeLength && std::all_of(text.begin(), text.end(), isDigit);
}

TCheck_ CheckPacksAndFrames(long packs, long frames)
{
    // Packs are tested first, so when both are out of range the refusal names packs and focuses
    // index 0.
    if (packs < 1 || packs > 10)
        return TRefusal_{"Количество пачек в посылке должно быть от 1 до 10.", 0};
    if (frames < 1 || frames > 15)
        return TRefusal_{"Количество кадров в пачке должно быть от 1 до 15.", 1};
    return std::nullopt;
}

std::string Subject(std::string_view caption, std::string_view suffix)
{
    // Newlines of a two-line caption become spaces: caption "A\nB" with suffix "x" gives "\"A B\"
    // x".
    std::string s = "\"";
    for (char c : caption)
        s.push_back(c == '\n' ? ' ' : c);
    s += "\"";
    if (!suffix.empty()) {
        s += ' ';
        s += suffix;
    }
    return s;
}

TCheck_ CheckRange(long value, TRange_ range, std::string_view subject, int focus)
{
    if (range.contains(value))
        return std::nullopt;
    return TRefusal_{"Значение " + std::string(subject) + " должно быть от " + decimal(range.low) + " до " +
                         decimal(range.high) + ".",
                     focus};
}

TCheck_ CheckWordValue(long value, std::string_view subject, int focus)
{
    // Anything from -32768 to 65535 passes; outside that the refusal quotes 0..65535, the range a
    // user types.
    if (value >= FieldRange(EFieldKind_::Word).low && value <= 0xFFFF)
        return std::nullopt;
    return CheckRange(value, {0, 0xFFFF}, subject, focus);
}

TCheck_ CheckArmedDisarmedOptions(bool indication, bool announcement)
{
    if (indication && announcement)
        return TRefusal_{"Для ОХРАНА/СНЯТ может быть выбрано или Индикация или Оповещение.", 0};
    return std::nullopt;
}

TCheck_ CheckCodes(std::u16string_view master, bool masterEnabled, std::u16string_view technician,
                   bool technicianEnabled)
{
    // The empty test comes before the digit rule, so an empty enabled code gets its own message; a
    // disabled code is never checked.
    if (masterEnabled && master.empty())
        return TRefusal_{"Необходимо задать главный код.", 0};
    if (masterEnabled && !IsKeypadCode(master))
        return TRefusal_{"Главный код может содержать только цифры, от 1 до 6.", 0};
    if (technicianEnabled && technician.empty())
        return TRefusal_{"Необходимо задать код техника.", 1};
    if (technicianEnabled && !IsKeypadCode(technician))
        return TRefusal_{"Код техника может содержать только цифры, от 1 до 6.", 1};
    return std::nullopt;
}

TCheck_ CheckPairedZones(const std::array<long, 6>& paired)
{
    // A zone may name itself; a zone that names another needs that zone to name it back. With {2,
    // 3, 3, 4, 5, 6} zone 1 names 2 but zone 2 names 3, so the refusal focuses index 1, zone 2's
    // edit.
    for (int z = 1; z <= 6; ++z) {
        const long p = paired[z - 1];
        // The range test comes first so that paired[p - 1] below is only read with p in 1..6.
        if (p < 1 || p > 6)
            return TRefusal_{"Номер парного шлейфа должен быть от 1 до 6.", z - 1};
        if (p != z && paired[p - 1] != z)
            return TRefusal_{"Для шлейфа " + decimal(p) + " в качестве парного должен быть указан шлейф " +
                                 decimal(z) + ".",
                             static_cast<int>(p - 1)};
    }
    return std::nullopt;
}

void WriteAreaFlag(const TLayout_& layout, std::span<std::uint8_t> image)
{
    // Example: areas 2..6 all 0 sets bit 6, and any zone bit in area 4 clears it; area 1 is never
    // looked at.
    bool empty = true;
    for (int n = 2; n <= 6; ++n)
        empty = empty && image[layout.area(n)] == 0;
    WriteBit(&image[kAreaFlags], kNoZonesBeyondArea1Bit, empty);
}

}  // namespace zelvar
