#pragma once
// The GSM transmitters 3.0, 2.0, 1.2, 1.1 and 1.0 at byte level: the per-model table, the SIM block
// layout, the field codecs, the default writer and the 1.0 normaliser, recognition, the transmit
// modes with the enable matrix, and the checks that run before the groups write their fields.
// Plain logic over byte spans and value structs: no widget.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <QString>

#include "interfaces/parameterkeys.h"

namespace gsm {

enum class EGsmModel_ { Gsm30, Gsm20, Gsm12, Gsm11, Gsm10 };

inline constexpr std::size_t kImageSize = 512;
inline constexpr std::size_t kBlockSize = 256;
inline constexpr std::size_t kSim2Offset = 256;
inline constexpr std::size_t kSignatureOffset = 510;
inline constexpr std::uint8_t kSignatureMarker = 0xAA;

// The 1.0 telephone fields: four blank-padded texts of 16 bytes.
inline constexpr std::size_t kGsm10PhoneOffset = 256;
inline constexpr std::size_t kPhoneWidth = 16;

enum class ESim_ { Sim1 = 1, Sim2 = 2 };

struct TGsmModelInfo_ {
    EGsmModel_ model;
    std::u16string_view title;    // DeviceTitle
    std::u16string_view tag;      // value of "Transmitter"; also the voice group's message caption
    std::uint8_t modelByte;       // image byte 511
    int simCount;                 // 0 for 1.0
    bool hasCsd;                  // the CSD receipt interval and modes 5 to 7
    bool hasSimSwitch;            // the forced switch interval of the two-SIM models
    bool hasDns;                  // the DNS address row of the GPRS group
    std::span<const int> modes;   // combo order
    int modeDropDownBottom;       // bottom edge of the combo rectangle
    std::u16string_view voiceCaption;
    std::u16string_view phoneRequiredMessage;
    std::u16string_view autotestMessage;
};

const TGsmModelInfo_& ModelInfo(EGsmModel_ model);

inline QString ToQString(std::u16string_view s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// --- Image ---

// Bytes 510 and 511 hold 0xAA and the model byte; false for a shorter image.
bool HasSignature(EGsmModel_ model, std::span<const std::uint8_t> image);
// The default writer (3.0 to 1.1): an image without the model's signature gets the default blocks,
// the blank filler of the one-SIM models and the signature; an image with it is left alone.
// The 1.0 normaliser: every byte but the telephone numbers (256-319) is rewritten.
// The image holds at least kImageSize bytes.
void AdjustImage(EGsmModel_ model, std::span<std::uint8_t> image);
// The default SIM block of a model (3.0 to 1.1); for the SIM2 block of 3.0 and 2.0 bytes 254-255
// are the signature.
std::array<std::uint8_t, kBlockSize> DefaultSimBlock(EGsmModel_ model, ESim_ sim);

// --- Fields of a SIM block ---

enum class EGsmField_ : int {
    TransmitterMode,
    SimSwitchInterval,
    // voice group, row order
    Phone1,
    Phone2,
    Phone3,
    Phone4,
    MoveSuccessNumber,
    RingCount,
    RingInterval,
    HandshakeInterval,
    KissOffInterval,
    NoKissOffRetry,
    CsdAckInterval,
    // GPRS group, row order
    Apn,
    Login,
    Password,
    DnsAddress,
    SessionInterval,
    ServerHost,
    ServerPort,
    AckInterval,
    SendRetry,
    TestInterval,
    ObjectNumber,
    Count
};
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(EGsmField_::Count);
using TGsmFieldSet_ = std::bitset<kFieldCount>;
constexpr std::size_t Index(EGsmField_ f) { return static_cast<std::size_t>(f); }

enum class EGsmEncoding_ {
    ModeByte,      // unsigned byte
    Byte,          // signed byte
    Word,          // signed 16-bit little-endian
    Flag,          // 0 off, else on; written 1 or 0
    PaddedText,    // characters then blanks, no terminator
    ZeroText,      // characters, a NUL, then blanks
    ObjectNumber,  // four hexadecimal digits, blank-padded
};

struct TGsmField_ {
    EGsmField_ field;
    std::uint8_t offset;
    std::uint8_t width;
    EGsmEncoding_ encoding;
    TParameterKey_ key1;  // SIM1 (and the one-SIM models)
    TParameterKey_ key2;  // SIM2
    std::u16string_view label;
    long defaultNumber;              // numbers, flag, mode
    std::u16string_view defaultText; // texts
};

const TGsmField_& Field(EGsmField_ field);
// The fields a model has (none for 1.0).
bool HasField(EGsmModel_ model, EGsmField_ field);
TParameterKey_ Key(EGsmField_ field, ESim_ sim);
// Characters an edit takes by typing: integer edits as the groups give them; texts as their
// fields hold them (width minus 1 for zero-terminated texts).
int CharLimit(EGsmModel_ model, ESim_ sim, EGsmField_ field);
bool IsNumeric(EGsmField_ field);
bool IsText(EGsmField_ field);
// The largest value the field's bytes hold: 127 for a signed byte, 32767 for a word.
long MaximumValue(EGsmField_ field);

// --- Codecs ---

// Bytes 0x00..0xFF as the system's code page (Windows-1251) and back; a character without a byte
// is written as "?".
QString DecodeText(std::span<const std::uint8_t> bytes);
std::optional<std::uint8_t> EncodeChar(QChar c);

// The field's bytes up to the first NUL, never beyond the field.
QString ReadText(std::span<const std::uint8_t> field);
// What a text edit shows of a text: zero-terminated fields show it whole; blank-padded ones cut it
// before its first blank within the width, or else to the width.
QString ShowFieldText(const QString& text, bool zeroTerminated, std::size_t width);
// Every byte of the field: the text's characters, a NUL (zero-terminated), blanks. A text longer
// than the field is cut to the width.
void WriteText(std::span<std::uint8_t> field, const QString& text, bool zeroTerminated);
// Leading "0" characters dropped.
QString ReadObjectNumber(std::span<const std::uint8_t> field);
// Upper case, "0"s in front up to four characters, the first four written.
void WriteObjectNumber(std::span<std::uint8_t> field, const QString& text);
// Signed byte (size 1) or signed little-endian word (size 2).
long ReadNumber(std::span<const std::uint8_t> field);
// The low 8 or 16 bits.
void WriteNumber(std::span<std::uint8_t> field, long value);

// Strict parsing: the whole text (no blanks, no sign for hexadecimal) must be the number.
std::optional<long> ParseDecimal(const QString& text);
std::optional<long> ParseHex(const QString& text);

// --- Transmit modes ---

QString ModeText(int mode);
bool OffersMode(EGsmModel_ model, int mode);
// The mode a byte or a parameter value selects: the value when the model offers it, else 3.
int EffectiveMode(EGsmModel_ model, long value);
// Is the edit of `field` enabled in `mode`? Fields outside the matrix (the mode and the switch
// interval) are always enabled.
bool IsFieldEnabled(EGsmModel_ model, int mode, EGsmField_ field);

// --- Values and checks ---

// What the edits of one SIM page hold: texts as shown, numbers as the integer edits answer, the
// check box as 1 or 0, the mode as selected.
struct TGsmSimValues_ {
    std::array<QString, kFieldCount> text{};
    std::array<long, kFieldCount> number{};
    // Texts as the program last put them into their edits (read from the image or a set, or shown
    // as written), not edited since.
    TGsmFieldSet_ asLoaded;

    QString& Text(EGsmField_ f) { return text[Index(f)]; }
    const QString& Text(EGsmField_ f) const { return text[Index(f)]; }
    long& Number(EGsmField_ f) { return number[Index(f)]; }
    long Number(EGsmField_ f) const { return number[Index(f)]; }
};

struct TGsmCheckResult_ {
    bool accepted = true;
    QString message;          // the refusal's message
    EGsmField_ focus{};       // the edit to focus on refusal
    TGsmFieldSet_ corrected;  // values the check put back (they go into the edits)
};

// The conditions of one check run: which edits are enabled, which are hidden.
struct TGsmFieldStates_ {
    TGsmFieldSet_ enabled;
    TGsmFieldSet_ hidden;
    bool Enabled(EGsmField_ f) const { return enabled[Index(f)] && !hidden[Index(f)]; }
    // Shown, but disabled by the transmit mode.
    bool Disabled(EGsmField_ f) const { return !enabled[Index(f)] && !hidden[Index(f)]; }
};
// The states the page gives its edits in `mode`: the matrix, and the hidden SIM2 subscriber number.
TGsmFieldStates_ FieldStates(EGsmModel_ model, ESim_ sim, int mode);

// The transmit-mode group: the switch interval is 0 or 10 to 99.
TGsmCheckResult_ CheckTransmitMode(EGsmModel_ model, const TGsmSimValues_& values);
// The GPRS group, then the field limits of its texts (their code page too) and numbers.
TGsmCheckResult_ CheckGprs(EGsmModel_ model, TGsmSimValues_& values, const TGsmFieldStates_& states);
// Before a group saves to a parameter set: the corrections CheckGprs makes to the fields hidden on
// the page (the SIM2 copy of the subscriber number), never refused, so the set gets them as the
// image does; then each telephone number, its edit enabled or not, has to read back as shown
// (PhoneReadBackMessage).
TGsmCheckResult_ CheckForParamSet(EGsmModel_ model, TGsmSimValues_& values, const TGsmFieldStates_& states);
// The voice group, then its telephone numbers, their code page and the number limits. A telephone
// in an edit the mode disabled is not checked as a number to dial, but refused when it would not
// read back as shown.
TGsmCheckResult_ CheckVoice(EGsmModel_ model, TGsmSimValues_& values, const TGsmFieldStates_& states);
// The four telephone numbers, in the order of the 1.0 page.
inline constexpr EGsmField_ kPhones[] = {EGsmField_::Phone1, EGsmField_::Phone2, EGsmField_::Phone3,
                                         EGsmField_::Phone4};

// Where a save goes: the image (the .dmp file, the device, the programmer) or a parameter set.
enum class ESaveTo_ { Image, ParamSet };

// The 1.0 page: each telephone text without leading and trailing white space has its bytes in the
// code page, reads back as shown (PhoneReadBackMessage) and, for the image, fits its field. Accepted,
// the texts are put so (corrections that go into the edits).
TGsmCheckResult_ CheckGsm10Phones(TGsmSimValues_& values, ESaveTo_ to = ESaveTo_::Image);

// The message naming a telephone field whose text, as written (TextAsWritten) into its blank-padded
// field, would not come back as shown: a blank inside it (the field is read up to its first blank)
// or a NUL (read up to it too); none when it comes back whole. Other control characters are written
// and read back as they are.
std::optional<QString> PhoneReadBackMessage(EGsmField_ field, const QString& text);

// A telephone still as loaded (TGsmSimValues_::asLoaded) is written as it is but for leading and
// trailing blanks: one read from the image goes back byte for byte.
bool KeepsLoadedText(EGsmField_ field);
// The text without leading and trailing white space, or only without leading and trailing blanks.
QString WithoutOuterSpace(const QString& text, bool blanksOnly);
// A text as it is written and reads back: without leading and trailing white space (a telephone
// still as loaded: blanks); a subscriber number that its field holds (1 to FFFF, at most four
// digits) in upper case, without leading zeros ("00a1" is written "00A1" and reads back "A1").
QString TextAsWritten(EGsmField_ field, const QString& text, bool asLoaded = false);
// A group that writes its fields shows its texts as written (TextAsWritten). Answers the fields
// whose text changed.
TGsmFieldSet_ ShowTextsAsWritten(TGsmSimValues_& values, std::span<const EGsmField_> rows);

// A refusal of a field whose edit the transmit mode disabled: the message and how to reach the field
// (the first transmit mode, in the order offered, that enables it).
QString DisabledFieldMessage(EGsmModel_ model, EGsmField_ field, const QString& message);

// The message naming the field and the first character of `text` that has no byte in the code
// page of the image and of a parameter set (Windows-1251); none when every character has one. The
// checks refuse such a text before it is written, so no text is ever written with "?" in its place.
std::optional<QString> CodePageMessage(EGsmField_ field, const QString& text);
// Why a parameter set refuses the text of a field: a line break, or a character the code page of
// the set lacks; a general message for a value refused otherwise.
QString RefusedValueMessage(EGsmField_ field, const QString& text);

// The fields of a group in row order (the model's own).
std::span<const EGsmField_> GprsRows();
std::span<const EGsmField_> VoiceRows();

}  // namespace gsm
