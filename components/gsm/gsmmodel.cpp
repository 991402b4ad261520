/*
 * Describes the GSM transmitter models and the fields of a SIM block. Each field has an offset,
 * width, byte encoding, two parameter keys (SIM1, SIM2), a label and a default. Image functions
 * build default SIM blocks and stamp the model signature, and the codecs move texts, subscriber
 * numbers and one- or two-byte numbers between edits and bytes through Windows-1251. Enablement by
 * model and transmit mode gives the field states the checks need. CheckTransmitMode, CheckGprs,
 * CheckVoice and CheckForParamSet report the first refusal; the last three work through a
 * TCheckRun_, which puts defaults or cut texts back into the values and can add to a refusal a
 * mode that would enable its field.
 */
#include "components/gsm/gsmmodel.h"

#include <algorithm>
#include <cstring>

#include <QList>

#include "paramvault/windows1251.h"

namespace gsm {

namespace K = NParameterKeys_;

namespace {

// Transmit modes each model offers, in the order DisabledFieldMessage searches them. By ModeText,
// 1 is voice only, 2 GPRS only, 3 and 4 GPRS and voice as main and backup, and 5 to 7 the CSD
// variants.
constexpr int kModes30[] = {1, 2, 3, 4, 5, 6, 7};
constexpr int kModes20[] = {1, 2, 3, 4};
// Mode 3 is listed before 2, so for this model DisabledFieldMessage suggests mode 3 whenever it
// enables the field.
constexpr int kModes11[] = {3, 2};

constexpr std::u16string_view kPhoneRequired = u"Должен быть задан хотя бы один номер телефона.";
constexpr std::u16string_view kAutotest =
    u"Интервал собственных автотестов должен быть больше или равен 30 и больше, чем интервал ожидания "
    u"подтверждения от сервера Orvenna.";

// Indexed by the model's enum value in ModelInfo, so the rows must follow the enum's order. The
// last row's SIM count of 0 makes HasField deny every field to that model. Its mode list is empty,
// so EffectiveMode always gives it 3.
const TGsmModelInfo_ kModels[] = {
    {EGsmModel_::Gsm30, u"Pindrel GSM 3.0 (Брондал)", u"Pindrel GSM 3.0", 0x30, 2, true, true, false, kModes30, 177,
     u"Голос / CSD", kPhoneRequired, kAutotest},
    {EGsmModel_::Gsm20, u"Pindrel GSM 2.0 (Брондал)", u"Pindrel GSM 2.0", 0x20, 2, false, true, false, kModes20, 108,
     u"Голос", kPhoneRequired, kAutotest},
    {EGsmModel_::Gsm12, u"Pindrel GSM 1.2 (Брондал)", u"Pindrel GSM 1.2", 0x12, 1, false, false, true, kModes20, 108,
     u"Голос", u"Должен быть задан хотя бы один номера телефона.", kAutotest},
    {EGsmModel_::Gsm11, u"Pindrel GSM 1.1 (Брондал)", u"Pindrel GSM 1.1", 0x11, 1, false, false, true, kModes11, 85,
     u"Голос", kPhoneRequired,
     u"Интервал собственных автотестов должен быть больше или равен 30 и больше, чем интервал получения "
     u"квитанции."},
    {EGsmModel_::Gsm10, u"Pindrel GSM 1.0 (Брондал)", u"Pindrel GSM 1.0", 0x10, 0, false, false, false, {}, 0, {},
     {}, {}},
};

using E = EGsmEncoding_;
using F = EGsmField_;

// Indexed by the field's enum value in Field, so the rows must follow EGsmField_ order. Offsets
// and widths here are the ones DefaultSimBlock fills: for example the telephones take 16
// blank-padded bytes each from 16 to 79, and the port takes 6 bytes from 186 with a NUL after its
// text.
const TGsmField_ kFields[] = {
    {F::TransmitterMode, 0, 1, E::ModeByte, K::TransmitterMode, K::TransmitterMode2, u"Канал передачи", 3, {}},
    {F::SimSwitchInterval, 87, 2, E::Word, K::PindrelSIMSwitchInterval, K::PindrelSIMSwitchInterval2,
     u"Интервал принудительного переключения на другую SIM (мин.)", 0, {}},
    {F::Phone1, 16, 16, E::PaddedText, K::PhoneNumber1, K::PhoneNumber12, u"Телефон 1", 0, {}},
    {F::Phone2, 32, 16, E::PaddedText, K::PhoneNumber2, K::PhoneNumber22, u"Телефон 2", 0, {}},
    {F::Phone3, 48, 16, E::PaddedText, K::PhoneNumber3, K::PhoneNumber32, u"Телефон 3", 0, {}},
    {F::Phone4, 64, 16, E::PaddedText, K::PhoneNumber4, K::PhoneNumber42, u"Телефон 4", 0, {}},
    {F::MoveSuccessNumber, 3, 1, E::Flag, K::VoiceMoveSuccessNumber, K::VoiceMoveSuccessNumber2,
     u"При успешной передаче переставлять номер в начало списка", 1, {}},
    {F::RingCount, 1, 1, E::Byte, K::VoiceRingCount, K::VoiceRingCount2, u"Количество попыток дозвона в круге", 1, {}},
    {F::RingInterval, 2, 1, E::Byte, K::VoiceRingInterval, K::VoiceRingInterval2,
     u"Интервал между кругами дозвона (мин.)", 2, {}},
    {F::HandshakeInterval, 4, 1, E::Byte, K::VoiceHandshakeInterval, K::VoiceHandshakeInterval2,
     u"Интервал ожидания HANDSHAKE (сек.)", 5, {}},
    {F::KissOffInterval, 5, 1, E::Byte, K::VoiceKissOffInterval, K::VoiceKissOffInterval2,
     u"Интервал ожидания KISSOFF (сек.)", 2, {}},
    {F::NoKissOffRetry, 6, 1, E::Byte, K::VoiceNoKissOffRetry, K::VoiceNoKissOffRetry2,
     u"Количество повторов при отсутсвии KISSOFF", 3, {}},
    {F::CsdAckInterval, 7, 1, E::Byte, K::VoiceCsdAckInterval, K::VoiceCsdAckInterval2,
     u"Интервал ожидания квитанции (сек.)", 60, {}},
    {F::Apn, 96, 32, E::ZeroText, K::GprsAPN, K::GprsAPN2, u"Название точки доступа (APN)", 0, {}},
    {F::Login, 128, 16, E::ZeroText, K::GprsLogin, K::GprsLogin2, u"Имя пользователя", 0, {}},
    {F::Password, 144, 16, E::ZeroText, K::GprsPassword, K::GprsPassword2, u"Пароль", 0, {}},
    {F::DnsAddress, 224, 16, E::ZeroText, K::GprsDNSAddress, K::GprsDNSAddress2, u"IP-адрес DNS-сервера", 0, {}},
    {F::SessionInterval, 84, 1, E::Byte, K::GprsSessionInterval, K::GprsSessionInterval2,
     u"Интервал между попытками восстановить GPRS-сессию (мин.)", 5, {}},
    {F::ServerHost, 160, 26, E::ZeroText, K::GprsServerHost, K::GprsServerHost2, u"Адрес сервера", 0, {}},
    {F::ServerPort, 186, 6, E::ZeroText, K::GprsServerPort, K::GprsServerPort2, u"Порт сервера", 0, u"10100"},
    {F::AckInterval, 80, 1, E::Byte, K::GprsAckInterval, K::GprsAckInterval2, u"Интервал получения квитанции (сек.)",
     20, {}},
    {F::SendRetry, 81, 1, E::Byte, K::GprsSendRetry, K::GprsSendRetry2, u"Количество попыток передачи", 3, {}},
    {F::TestInterval, 82, 2, E::Word, K::GprsTestInterval, K::GprsTestInterval2,
     u"Интервал собственных автотестов (сек.)", 90, {}},
    {F::ObjectNumber, 249, 4, E::ObjectNumber, K::GprsObjectNumber, K::GprsObjectNumber2,
     u"Абонентский номер передатчика", 0, u"7777"},
};
// Only checks the count; a row out of order would still compile.
static_assert(std::size(kFields) == kFieldCount);

// Row order of the GPRS group. Limits and ShowWritten walk it in this order, so the first refused
// field in it decides the message and focus.
constexpr EGsmField_ kGprsRows[] = {F::Apn,        F::Login,       F::Password,    F::DnsAddress,
                                    F::SessionInterval, F::ServerHost, F::ServerPort, F::AckInterval,
                                    F::SendRetry,  F::TestInterval, F::ObjectNumber};
// Row order of the voice group, walked the same way by CheckVoice's Limits and ShowWritten.
constexpr EGsmField_ kVoiceRows[] = {F::Phone1,       F::Phone2,           F::Phone3,          F::Phone4,
                                     F::MoveSuccessNumber, F::RingCount,   F::RingInterval,    F::HandshakeInterval,
                                     F::KissOffInterval,   F::NoKissOffRetry, F::CsdAckInterval};

QString q(std::u16string_view s)
{
    return ToQString(s);
}

// Only these two models have a second SIM block, a SIM-switch interval and a hidden SIM2
// subscriber number.
bool isTwoSim(EGsmModel_ m) { return m == EGsmModel_::Gsm30 || m == EGsmModel_::Gsm20; }

// "символ", "символа" or "символов" after a number.
QString characters(long n)
{
    // Russian plural after a number: ones 1 except teens gives the singular, ones 2 to 4 except 12
    // to 14 the second form, all others the third. For example 1 and 31 take the first, 3 and 22
    // the second, and 11, 13, 15 and 25 the third.
    const long tens = n % 100;
    const long ones = n % 10;
    if (ones == 1 && tens != 11)
        return QStringLiteral("символ");
    if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        return QStringLiteral("символа");
    return QStringLiteral("символов");
}

// Used for a text longer than its capacity, for example APN at 31 characters.
QString tooLongMessage(EGsmField_ f, int limit)
{
    return QStringLiteral("Длина поля \"%1\" не должна превышать %2 %3.")
        .arg(q(Field(f).label))
        .arg(limit)
        .arg(characters(limit));
}

// Names MaximumValue, so a one-byte field reports 127 and a two-byte one 32767.
QString tooLargeMessage(EGsmField_ f)
{
    return QStringLiteral("Значение поля \"%1\" не должно превышать %2.").arg(q(Field(f).label)).arg(MaximumValue(f));
}

QString undiallableMessage(EGsmField_ f)
{
    return QStringLiteral("Поле \"%1\" может содержать только цифры и знаки \"+\", \"*\", \"#\".").arg(q(Field(f).label));
}

// A subscriber number as its field reads back: upper case, without leading zeros.
QString objectNumberAsRead(const QString& text)
{
    // Upper case before the zeros are counted, so "00ab" becomes "AB", the same as
    // WriteObjectNumber then ReadObjectNumber would show.
    QString read = text.toUpper();
    qsizetype zeros = 0;
    while (zeros < read.size() && read[zeros] == u'0')
        ++zeros;
    return read.mid(zeros);
}

QString controlCharacterMessage(EGsmField_ field, char32_t c)
{
    return QStringLiteral("Поле \"%1\" содержит управляющий символ %2.")
        .arg(q(Field(field).label), QString::fromLatin1(paramvault::codePointText(c)));
}

// One check run: refusals stop it at the first, corrections go on.
class TCheckRun_ {
public:
    // Holds references to the caller's values and states, so it must not outlive them. Every Put
    // changes the caller's values directly.
    TCheckRun_(EGsmModel_ model, TGsmSimValues_& values, const TGsmFieldStates_& states)
        : m_model(model), m_values(values), m_states(states)
    {
    }

    // Refuse does not test this, so each step must check Stopped before refusing to keep the first
    // refusal.
    bool Stopped() const { return !m_result.accepted; }
    bool Enabled(EGsmField_ f) const { return m_states.Enabled(f); }
    TGsmCheckResult_ Result() const { return m_result; }

    // A disabled edit whose value the run did not mend: the message says how to reach it.
    void Refuse(EGsmField_ f, const QString& message)
    {
        // A field the run already put a value back into counts as mended, so its message gets no
        // mode hint. For example, CheckGprs puts the session-interval default back before
        // refusing, so that refusal stays plain even in a disabled edit.
        const bool unreachable = m_states.Disabled(f) && !m_result.corrected[Index(f)];
        m_result.accepted = false;
        m_result.message = unreachable ? DisabledFieldMessage(m_model, f, message) : message;
        m_result.focus = f;
    }
    void Put(EGsmField_ f, long value)
    {
        // Each Put marks the field in `corrected`, so the group copies the value back into its
        // edit.
        m_values.Number(f) = value;
        m_result.corrected.set(Index(f));
    }
    void Put(EGsmField_ f, const QString& text)
    {
        m_values.Text(f) = text;
        m_result.corrected.set(Index(f));
    }
    // The text without what is not written around it (TextAsWritten).
    QString Trimmed(EGsmField_ f) const { return WithoutOuterSpace(m_values.Text(f), BlanksOnly(f)); }
    // The text a field will be written with: in an edit the installer cannot reach, a text longer
    // than the field is cut to the field's width.
    QString AsWritten(EGsmField_ f) const
    {
        // Enabled edits keep their whole text, because Limits refuses an overlong one instead. For
        // example, a disabled Login of 20 characters (width 16) is written with its first 16, with
        // outer space trimmed again.
        const QString text = Trimmed(f);
        if (Enabled(f) || text.size() <= Field(f).width)
            return text;
        return WithoutOuterSpace(text.left(Field(f).width), BlanksOnly(f));
    }
    // A text passes a check only as loaded and as it will be written.
    template <class Valid>
    bool Passes(EGsmField_ f, Valid valid) const
    {
        // For a disabled overlong field both the loaded text and the cut one must pass. Otherwise
        // a cut could turn an invalid value into a valid one, or the other way round.
        return valid(Trimmed(f)) && valid(AsWritten(f));
    }
    // A text longer than its field in an edit the installer cannot reach is cut to the field's
    // width: it is written so and the edit shows it.
    void CutToField(EGsmField_ f)
    {
        // Compares with the width, not with TextCapacity, in the same way as AsWritten.
        if (Enabled(f) || Trimmed(f).size() <= Field(f).width)
            return;
        QString cut = AsWritten(f);
        // A cut subscriber number is shown as it reads back: upper case, without leading zeros.
        if (Field(f).encoding == EGsmEncoding_::ObjectNumber)
            cut = objectNumberAsRead(cut);
        Put(f, cut);
    }

    // A telephone, dialled or not, has to come back from its field as shown.
    void ReadsBack(EGsmField_ f)
    {
        if (Stopped())
            return;
        // The telephones are blank-padded, so a blank inside a number would end it on reading
        // back. Trimmed keeps non-blank white space of a loaded telephone, so that is checked too.
        if (const auto message = PhoneReadBackMessage(f, Trimmed(f)))
            Refuse(f, *message);
    }

    // A number below `minimum`: enabled, the default goes back and the save stops; disabled, the
    // default goes back silently.
    void AtLeast(EGsmField_ f, long minimum, long value, std::u16string_view message)
    {
        // The default goes into the values before the refusal, so the edit shows it even when the
        // save stops.
        if (Stopped() || value >= minimum)
            return;
        Put(f, Field(f).defaultNumber);
        if (Enabled(f))
            Refuse(f, q(message));
    }

    // The limits of the fields' bytes, in row order.
    void Limits(EGsmModel_ model, std::span<const EGsmField_> rows)
    {
        // Fields the model lacks are skipped. Numbers are checked against MaximumValue and texts
        // against the code page, NUL and capacity, in that order for each field.
        for (const EGsmField_ f : rows) {
            if (Stopped())
                return;
            if (!HasField(model, f))
                continue;
            // A number above its maximum gets its default back; only an enabled edit refuses, so a
            // disabled one is mended silently.
            if (IsNumeric(f)) {
                if (m_values.Number(f) <= MaximumValue(f))
                    continue;
                Put(f, Field(f).defaultNumber);
                if (Enabled(f))
                    Refuse(f, tooLargeMessage(f));
            } else if (IsText(f)) {
                // Capacity, not width: a NUL-ended field keeps one byte for its terminator, so APN
                // (width 32) takes 31 characters.
                const int limit = TextCapacity(f);
                // A character without a byte in the code page: in an edit or not, it never turns
                // into "?" in the image.
                if (const auto message = CodePageMessage(f, AsWritten(f))) {
                    Refuse(f, *message);
                } else if (AsWritten(f).contains(QChar(0))) {
                    // The field is read up to its first NUL.
                    Refuse(f, controlCharacterMessage(f, 0));
                } else if (Trimmed(f).size() > limit) {
                    // An enabled edit stops the save; a disabled one is cut instead.
                    if (Enabled(f))
                        Refuse(f, tooLongMessage(f, limit));
                    else
                        CutToField(f);
                }
            }
        }
    }

    // An accepted group shows its texts as it writes them.
    void ShowWritten(std::span<const EGsmField_> rows)
    {
        // Marks the fields whose text TextAsWritten changes, such as trimmed blanks or a
        // subscriber number losing its leading zeros. This happens only when no refusal stopped
        // the run.
        if (!Stopped())
            m_result.corrected |= ShowTextsAsWritten(m_values, rows);
    }

    // The character limit of a text: width minus the terminator for NUL-ended fields, the full
    // width for padded texts and the subscriber number. CharLimit also uses it for edits.
    static int TextCapacity(EGsmField_ f)
    {
        const TGsmField_& d = Field(f);
        return d.encoding == EGsmEncoding_::ZeroText ? d.width - 1 : d.width;
    }

    TGsmSimValues_& Values() { return m_values; }

private:
    // Only a telephone as loaded is trimmed of blanks alone. Typed texts and all other fields lose
    // all outer white space.
    bool BlanksOnly(EGsmField_ f) const { return m_values.asLoaded[Index(f)] && KeepsLoadedText(f); }

    EGsmModel_ m_model;
    TGsmSimValues_& m_values;
    const TGsmFieldStates_& m_states;
    TGsmCheckResult_ m_result;
};

// Leading "0"s dropped, a decimal number from 1 to 65535.
bool validPort(const QString& text)
{
    // Leading zeros are dropped before parsing, so "080" passes as 80. "0" and "000" become empty
    // and fail, and so do "+80" (no sign is allowed) and "65536".
    qsizetype zeros = 0;
    while (zeros < text.size() && text[zeros] == u'0')
        ++zeros;
    const QString port = text.mid(zeros);
    const auto value = ParseDecimal(port);
    const bool digitsOnly = std::all_of(port.begin(), port.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return !port.isEmpty() && digitsOnly && value && *value >= 1 && *value <= 65535;
}

// A hexadecimal number from 1 to FFFF.
bool validSubscriberNumber(const QString& text)
{
    // ParseHex takes either case, so "1ab" gives 0x1AB and passes, while "0" fails the lower
    // bound.
    const auto v = ParseHex(text);
    return v && *v >= 1 && *v <= 0xFFFF;
}

// A subscriber number that fails its check becomes "7777": refused in an enabled edit, silently in a
// disabled or hidden one.
void CheckSubscriberNumber(TCheckRun_& run)
{
    if (run.Stopped() || run.Passes(F::ObjectNumber, validSubscriberNumber))
        return;
    // The default text from the field table, which DefaultSimBlock also writes at offset 249.
    run.Put(F::ObjectNumber, q(Field(F::ObjectNumber).defaultText));
    if (run.Enabled(F::ObjectNumber))
        run.Refuse(F::ObjectNumber, QStringLiteral("Абонентский номер передатчика должен быть в интервале 1-FFFF."));
}

}  // namespace

const TGsmModelInfo_& ModelInfo(EGsmModel_ model)
{
    // Relies on kModels listing the models in enum order.
    return kModels[static_cast<int>(model)];
}

// --- Image ---

bool HasSignature(EGsmModel_ model, std::span<const std::uint8_t> image)
{
    // The signature is a marker byte followed by the model byte, so an image for another model is
    // not recognised as this model's. An image shorter than kImageSize never has one.
    return image.size() >= kImageSize && image[kSignatureOffset] == kSignatureMarker &&
           image[kSignatureOffset + 1] == ModelInfo(model).modelByte;
}

std::array<std::uint8_t, kBlockSize> DefaultSimBlock(EGsmModel_ model, ESim_ sim)
{
    std::array<std::uint8_t, kBlockSize> b;
    // Bytes no field sets stay blanks, for example 8 to 15 and the four telephones from 16 to 79,
    // which read back empty.
    b.fill(0x20);
    const auto put = [&b](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    };
    const auto zeros = [&b](std::size_t from, std::size_t to) {
        std::fill(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to) + 1, 0);
    };
    // Defaults in field order: mode 3, ring count 1, ring interval 2, move-number flag 1,
    // HANDSHAKE 5, KISSOFF 2, KISSOFF retries 3. These match the defaults in kFields.
    put(0, {3, 1, 2, 1, 5, 2, 3});
    if (model == EGsmModel_::Gsm30)
        b[7] = 60;
    // Receipt interval 20, send retries 3, the autotest word 90 stored low byte first as (90, 0),
    // and session interval 5.
    put(80, {20, 3, 90, 0, 5});
    if (model != EGsmModel_::Gsm11)
        put(85, {0x68, 0x01});
    if (isTwoSim(model))
        put(87, {0, 0});
    // APN, login, password and server host are all NUL-filled from 96 to 185, so each reads back
    // empty.
    zeros(96, 185);
    // Port "10100" followed by its terminator, filling the 6-byte field.
    put(186, {'1', '0', '1', '0', '0', 0});
    zeros(224, 247);
    put(249, {'7', '7', '7', '7'});
    // Only the SIM2 block of a two-SIM model carries the marker and model byte in its own last two
    // bytes; all others get zeros.
    if (isTwoSim(model) && sim == ESim_::Sim2)
        put(254, {kSignatureMarker, ModelInfo(model).modelByte});
    else
        put(254, {0, 0});
    return b;
}

void AdjustImage(EGsmModel_ model, std::span<std::uint8_t> image)
{
    // A short image is left untouched; callers get no sign of this.
    if (image.size() < kImageSize)
        return;
    const std::uint8_t modelByte = ModelInfo(model).modelByte;
    // This model is always reset, with no look at its signature: its fields become 0xFF apart from
    // two zero bytes at 254 and 255.
    if (model == EGsmModel_::Gsm10) {
        std::fill(image.begin(), image.begin() + 254, 0xFF);
        image[254] = 0;
        image[255] = 0;
        std::fill(image.begin() + 320, image.begin() + 510, 0xFF);
    } else {
        // An image already signed for this model keeps its settings. Only an unsigned or foreign
        // one gets the defaults below.
        if (HasSignature(model, image))
            return;
        const auto sim1 = DefaultSimBlock(model, ESim_::Sim1);
        std::copy(sim1.begin(), sim1.end(), image.begin());
        if (isTwoSim(model)) {
            const auto sim2 = DefaultSimBlock(model, ESim_::Sim2);
            // Only the first 254 bytes of the SIM2 default are copied, so its last two bytes are
            // not written.
            std::copy(sim2.begin(), sim2.begin() + 254, image.begin() + kSim2Offset);
        } else {
            // One-SIM models blank the second-block area up to the signature.
            std::fill(image.begin() + kSim2Offset, image.begin() + kSignatureOffset, 0x20);
        }
    }
    // Reached only after defaults were written or for the model reset above, so the signature is
    // stamped on every image this function changed.
    image[kSignatureOffset] = kSignatureMarker;
    image[kSignatureOffset + 1] = modelByte;
}

// --- Fields ---

const TGsmField_& Field(EGsmField_ field)
{
    return kFields[Index(field)];
}

bool HasField(EGsmModel_ model, EGsmField_ field)
{
    const TGsmModelInfo_& m = ModelInfo(model);
    // A model with no SIMs has none of the fields.
    if (m.simCount == 0)
        return false;
    switch (field) {
    case F::CsdAckInterval:
        return m.hasCsd;
    case F::SimSwitchInterval:
        return m.hasSimSwitch;
    case F::DnsAddress:
        return m.hasDns;
    // Every other field belongs to all models that have SIMs. Count is the enum's end marker, not
    // a field.
    default:
        return field != F::Count;
    }
}

TParameterKey_ Key(EGsmField_ field, ESim_ sim)
{
    return sim == ESim_::Sim2 ? Field(field).key2 : Field(field).key1;
}

int CharLimit(EGsmModel_ model, ESim_ sim, EGsmField_ field)
{
    switch (field) {
    case F::SimSwitchInterval:
    case F::SessionInterval:
    case F::AckInterval:
    case F::HandshakeInterval:
        return 2;
    case F::TestInterval:
        // Only SIM1 of a two-SIM model gets 5 digits for the autotest interval; every other edit
        // gets 3.
        return isTwoSim(model) && sim == ESim_::Sim1 ? 5 : 3;
    case F::CsdAckInterval:
        return 3;
    case F::RingCount:
    case F::RingInterval:
    case F::KissOffInterval:
    case F::NoKissOffRetry:
    case F::SendRetry:
    case F::TransmitterMode:
    case F::MoveSuccessNumber:
        return 1;
    default:
        // The text fields take their capacity, for example 16 for a telephone, 5 for the port and
        // 4 for the subscriber number.
        return TCheckRun_::TextCapacity(field);
    }
}

bool IsNumeric(EGsmField_ field)
{
    const auto e = Field(field).encoding;
    return e == E::Byte || e == E::Word;
}

bool IsText(EGsmField_ field)
{
    const auto e = Field(field).encoding;
    return e == E::PaddedText || e == E::ZeroText || e == E::ObjectNumber;
}

long MaximumValue(EGsmField_ field)
{
    // Matches the signed reading in ReadNumber: a byte holds at most 127, two bytes at most 32767.
    return Field(field).width == 1 ? 127 : 32767;
}

// --- Codecs ---

QString DecodeText(std::span<const std::uint8_t> bytes)
{
    QString s;
    s.reserve(static_cast<qsizetype>(bytes.size()));
    for (const std::uint8_t b : bytes)
        s.append(QChar(paramvault::windows1251ToUnicode(b)));
    return s;
}

std::optional<std::uint8_t> EncodeChar(QChar c)
{
    const auto b = paramvault::unicodeToWindows1251(c.unicode());
    if (!b)
        return std::nullopt;
    return *b;
}

QString ReadText(std::span<const std::uint8_t> field)
{
    // A field with no NUL is read to its end; bytes after the first NUL are ignored.
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return DecodeText(field.first(static_cast<std::size_t>(end - field.begin())));
}

QString ShowFieldText(const QString& text, bool zeroTerminated, std::size_t width)
{
    if (zeroTerminated)
        return text;
    // A padded field is shown up to its first blank within the width. For example "+7901" followed
    // by blanks in a 16-byte field shows as "+7901", so a blank inside a number cuts it.
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0 && static_cast<std::size_t>(blank) < width)
        return text.left(blank);
    return text.left(static_cast<qsizetype>(width));
}

void WriteText(std::span<std::uint8_t> field, const QString& text, bool zeroTerminated)
{
    const std::size_t n = static_cast<std::size_t>(text.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A character without a byte in the code page is written as '?'. After the text, a
        // NUL-ended field gets one NUL and the rest are blanks, and a text longer than the field
        // is cut without notice.
        if (i < n)
            field[i] = EncodeChar(text[static_cast<qsizetype>(i)]).value_or(std::uint8_t('?'));
        else if (i == n && zeroTerminated)
            field[i] = 0;
        else
            field[i] = 0x20;
    }
}

QString ReadObjectNumber(std::span<const std::uint8_t> field)
{
    QString s = ReadText(field);
    qsizetype zeros = 0;
    while (zeros < s.size() && s[zeros] == u'0')
        ++zeros;
    return s.mid(zeros);
}

void WriteObjectNumber(std::span<std::uint8_t> field, const QString& text)
{
    // Left-padded with zeros to 4 characters, so "ab" is written as "00AB". Only the first 4
    // characters of a longer text are written.
    QString t = text.trimmed().toUpper();
    while (t.size() < 4)
        t.prepend(u'0');
    for (std::size_t i = 0; i < field.size() && i < 4; ++i)
        field[i] = EncodeChar(t[static_cast<qsizetype>(i)]).value_or(std::uint8_t('?'));
}

long ReadNumber(std::span<const std::uint8_t> field)
{
    // One byte is read signed: 0x80 reads as -128.
    if (field.size() == 1)
        return static_cast<std::int8_t>(field[0]);
    // Two bytes, low byte first and signed: (90, 0) reads 90, (0xFF, 0xFF) reads -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(field[0] | (field[1] << 8)));
}

void WriteNumber(std::span<std::uint8_t> field, long value)
{
    // Only the low one or two bytes are kept, so -1 writes 0xFF (and 0xFF).
    const auto v = static_cast<std::uint32_t>(value);
    field[0] = static_cast<std::uint8_t>(v & 0xFF);
    if (field.size() > 1)
        field[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

std::optional<long> ParseDecimal(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // A text that is empty or only a sign gives no value.
    if (i == text.size())
        return std::nullopt;
    long value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Stops before the next multiplication could leave a 32-bit long. The largest value
        // accepted is about 1,000,000,009.
        if (value > 100'000'000)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

std::optional<long> ParseHex(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    long value = 0;
    for (const QChar c : text) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        // A non-hex character fails the whole text. The bound is tested before shifting so that
        // the value stays in range.
        if (digit < 0 || value > 0x1000000)
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

// --- Transmit modes ---

QString ModeText(int mode)
{
    switch (mode) {
    case 1:
        return QStringLiteral("Только голосовой канал");
    case 2:
        return QStringLiteral("Только канал GPRS");
    case 3:
        return QStringLiteral("Канал GPRS - основной, голосовой - резервный");
    case 4:
        return QStringLiteral("Голосовой канал - основной, GPRS - резервный");
    case 5:
        return QStringLiteral("Только CSD канал");
    case 6:
        return QStringLiteral("Канал GPRS - основной, CSD - резервный");
    case 7:
        return QStringLiteral("CSD канал - основной, GPRS - резервный");
    default:
        return {};
    }
}

bool OffersMode(EGsmModel_ model, int mode)
{
    const auto modes = ModelInfo(model).modes;
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

int EffectiveMode(EGsmModel_ model, long value)
{
    // Values outside 1 to 7 or not offered by the model fall back to 3. For example, mode 5 on a
    // model offering modes 1 to 4 gives 3, as does any value for the model with an empty list.
    return value >= 1 && value <= 7 && OffersMode(model, static_cast<int>(value)) ? static_cast<int>(value) : 3;
}

bool IsFieldEnabled(EGsmModel_ model, int mode, EGsmField_ field)
{
    const bool m30 = model == EGsmModel_::Gsm30;
    const bool m11 = model == EGsmModel_::Gsm11;
    switch (field) {
    case F::Phone1:
    case F::Phone2:
    case F::Phone3:
    case F::Phone4:
    case F::MoveSuccessNumber:
    case F::RingCount:
    case F::RingInterval:
        // Telephone and ring fields: the model offering modes 3 and 2 enables them only in mode 3;
        // other models in every mode except 2 (GPRS only).
        return m11 ? mode == 3 : mode != 2;
    case F::HandshakeInterval:
    case F::KissOffInterval:
    case F::NoKissOffRetry:
        // On the CSD-capable model the handshake fields serve only the voice modes 1, 3 and 4.
        if (m30)
            return mode == 1 || mode == 3 || mode == 4;
        return m11 ? mode == 3 : mode != 2;
    case F::CsdAckInterval:
        return m30 && (mode == 5 || mode == 6 || mode == 7);
    case F::Apn:
    case F::Login:
    case F::Password:
    case F::DnsAddress:
    case F::SessionInterval:
    case F::ServerHost:
    case F::ServerPort:
    case F::AckInterval:
    case F::SendRetry:
    case F::TestInterval:
    case F::ObjectNumber:
        // The model offering modes 3 and 2 keeps the GPRS fields enabled in every mode. The
        // CSD-capable model disables them in modes 1 and 5 (voice only, CSD only), and all other
        // models only in mode 1.
        if (m11)
            return true;
        if (m30)
            return mode != 1 && mode != 5;
        return mode != 1;
    default:
        return true;
    }
}

TGsmFieldStates_ FieldStates(EGsmModel_ model, ESim_ sim, int mode)
{
    TGsmFieldStates_ s;
    for (std::size_t i = 0; i < kFieldCount; ++i)
        s.enabled[i] = HasField(model, static_cast<EGsmField_>(i)) && IsFieldEnabled(model, mode, static_cast<EGsmField_>(i));
    // The SIM2 subscriber number is hidden but keeps its enabled state. The checks then treat a
    // hidden field as they would a disabled edit.
    if (isTwoSim(model) && sim == ESim_::Sim2)
        s.hidden.set(Index(F::ObjectNumber));
    return s;
}

// --- Checks ---

std::span<const EGsmField_> GprsRows() { return kGprsRows; }
std::span<const EGsmField_> VoiceRows() { return kVoiceRows; }

TGsmCheckResult_ CheckTransmitMode(EGsmModel_ model, const TGsmSimValues_& values)
{
    TGsmCheckResult_ r;
    // Only models with a SIM-switch interval are checked; the values are never changed.
    if (!ModelInfo(model).hasSimSwitch)
        return r;
    const long v = values.Number(F::SimSwitchInterval);
    // 0 or 10 to 99: for example 0 and 45 pass, while 5 and 100 stop the save.
    if (v != 0 && (v < 10 || v > 99)) {
        r.accepted = false;
        r.focus = F::SimSwitchInterval;
        r.message = QStringLiteral(
            "Интервал принудительного переключения на другую SIM должен быть равен нулю, либо находиться в интервале "
            "от 10 до 99.");
    }
    return r;
}

TGsmCheckResult_ CheckGprs(EGsmModel_ model, TGsmSimValues_& values, const TGsmFieldStates_& states)
{
    TCheckRun_ run(model, values, states);
    // Emptiness here ignores all outer white space, even for a loaded text.
    const auto emptyText = [&](EGsmField_ f) { return values.Text(f).trimmed().isEmpty(); };
    // 1. APN.
    if (emptyText(F::Apn) && run.Enabled(F::Apn))
        run.Refuse(F::Apn, QStringLiteral("Необходимо задать название точки доступа (APN)."));
    // 2. Session interval: refused whether or not its edit is enabled.
    if (!run.Stopped() && values.Number(F::SessionInterval) < 1) {
        // The default goes back and the save stops even for a disabled edit, so the message gets
        // no mode hint.
        run.Put(F::SessionInterval, Field(F::SessionInterval).defaultNumber);
        run.Refuse(F::SessionInterval,
                   QStringLiteral("Интервал между попытками восстановить GPRS-сессию должен быть больше 0."));
    }
    // 3. Server address.
    if (!run.Stopped() && emptyText(F::ServerHost) && run.Enabled(F::ServerHost))
        run.Refuse(F::ServerHost, QStringLiteral("Необходимо задать адрес сервера Orvenna."));
    // 4. Port.
    if (!run.Stopped() && !run.Passes(F::ServerPort, validPort)) {
        run.Put(F::ServerPort, q(Field(F::ServerPort).defaultText));
        if (run.Enabled(F::ServerPort))
            run.Refuse(F::ServerPort, QStringLiteral("Номер порта сервера Orvenna должен быть в интервале 1-65535."));
    }
    // 5, 6. Receipt interval and send retries.
    run.AtLeast(F::AckInterval, 15, values.Number(F::AckInterval),
                u"Интервал получения квитанции должен быть больше или равен 15.");
    run.AtLeast(F::SendRetry, 1, values.Number(F::SendRetry), u"Количество попыток передачи должно быть больше 0.");
    // 7, 8. Autotest interval.
    const long autotest = values.Number(F::TestInterval);
    // Compared with the receipt interval after AtLeast, which may have put its default 20 back.
    // For example, receipt 20 and autotest 20 are refused and the autotest becomes 90.
    if (!run.Stopped() && (autotest < 30 || autotest <= values.Number(F::AckInterval))) {
        run.Put(F::TestInterval, Field(F::TestInterval).defaultNumber);
        if (run.Enabled(F::TestInterval))
            run.Refuse(F::TestInterval, q(ModelInfo(model).autotestMessage));
    }
    // Uses the value as loaded: 400 in a disabled edit passes the check above and is silently set
    // to 90 here.
    if (!run.Stopped() && autotest > 300) {
        run.Put(F::TestInterval, Field(F::TestInterval).defaultNumber);
        if (run.Enabled(F::TestInterval))
            run.Refuse(F::TestInterval,
                       QStringLiteral("Интервал собственных автотестов должен быть меньше или равен 300."));
    }
    // 9. Subscriber number (the hidden SIM2 copy is a disabled edit).
    CheckSubscriberNumber(run);
    run.Limits(model, GprsRows());
    run.ShowWritten(GprsRows());
    return run.Result();
}

TGsmCheckResult_ CheckForParamSet(EGsmModel_ model, TGsmSimValues_& values, const TGsmFieldStates_& states)
{
    TCheckRun_ run(model, values, states);
    // Only the hidden SIM2 copy of the subscriber number is checked here, with its limits. The
    // telephones of any model are checked only for reading back.
    if (states.hidden[Index(F::ObjectNumber)]) {
        CheckSubscriberNumber(run);
        constexpr EGsmField_ rows[] = {F::ObjectNumber};
        run.Limits(model, rows);
    }
    for (const EGsmField_ f : kPhones)
        run.ReadsBack(f);
    return run.Result();
}

TGsmCheckResult_ CheckVoice(EGsmModel_ model, TGsmSimValues_& values, const TGsmFieldStates_& states)
{
    TCheckRun_ run(model, values, states);
    constexpr EGsmField_ phones[] = {F::Phone1, F::Phone2, F::Phone3, F::Phone4};
    // 1. At least one telephone number.
    if (run.Enabled(F::Phone1) &&
        std::all_of(std::begin(phones), std::end(phones), [&](EGsmField_ f) { return values.Text(f).trimmed().isEmpty(); }))
        run.Refuse(F::Phone1, q(ModelInfo(model).phoneRequiredMessage));
    // 2 to 7.
    run.AtLeast(F::RingCount, 1, values.Number(F::RingCount), u"Количество попыток дозвона в круге должно быть больше 0.");
    // Each AtLeast does nothing once the run has stopped, so the first failing field in this order
    // gives the message.
    run.AtLeast(F::RingInterval, 1, values.Number(F::RingInterval), u"Интервал между кругами дозвона должен быть больше 0.");
    run.AtLeast(F::HandshakeInterval, 1, values.Number(F::HandshakeInterval),
                u"Интервал ожидания HANDSHAKE должен быть больше 0.");
    run.AtLeast(F::KissOffInterval, 1, values.Number(F::KissOffInterval),
                u"Интервал ожидания KISSOFF должен быть больше 0.");
    run.AtLeast(F::NoKissOffRetry, 1, values.Number(F::NoKissOffRetry),
                u"Количество повторов при отсутствии KISSOFF должно быть больше 0.");
    // Only the CSD-capable model has this field; for the others its value is not checked.
    if (ModelInfo(model).hasCsd)
        run.AtLeast(F::CsdAckInterval, 1, values.Number(F::CsdAckInterval),
                    u"Интервал ожидания квитанции должно быть больше 0.");
    // Telephone numbers that can be dialled (white space around them aside); every telephone, dialled
    // or not, comes back as shown.
    for (const EGsmField_ f : phones) {
        if (run.Stopped())
            break;
        const QString t = values.Text(f).trimmed();
        // An empty telephone counts as dialable, so only a filled one with other characters is
        // refused. The read-back check follows in either case.
        const bool dialable = std::all_of(t.begin(), t.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || c == u'+' || c == u'*' || c == u'#';
        });
        if (run.Enabled(f) && !dialable)
            run.Refuse(f, undiallableMessage(f));
        run.ReadsBack(f);
    }
    run.Limits(model, VoiceRows());
    run.ShowWritten(VoiceRows());
    return run.Result();
}

std::optional<QString> CodePageMessage(EGsmField_ field, const QString& text)
{
    // Walks code points, so a character outside the basic plane is reported once rather than as
    // two halves.
    for (const char32_t c : text.toUcs4())
        if (!paramvault::unicodeToWindows1251(c))
            return QStringLiteral("Поле \"%1\" содержит символ %2, которого нет в кодировке Windows-1251.")
                .arg(q(Field(field).label), QString::fromLatin1(paramvault::codePointText(c)));
    return std::nullopt;
}

QString RefusedValueMessage(EGsmField_ field, const QString& text)
{
    const QString label = q(Field(field).label);
    // A line break is named before the code-page check; any other refusal gets the general
    // message.
    if (text.contains(u'\n'))
        return QStringLiteral("Поле \"%1\" содержит перевод строки, который нельзя сохранить в наборе параметров.")
            .arg(label);
    if (const auto message = CodePageMessage(field, text))
        return *message;
    return QStringLiteral("Значение поля \"%1\" не удалось сохранить в наборе параметров.").arg(label);
}

std::optional<QString> PhoneReadBackMessage(EGsmField_ field, const QString& text)
{
    for (const QChar c : text) {
        // The first blank or NUL decides the message; other characters pass here.
        if (c == u' ')
            return QStringLiteral("Поле \"%1\" не может содержать пробелы внутри номера.").arg(q(Field(field).label));
        if (c.isNull())
            return controlCharacterMessage(field, 0);
    }
    return std::nullopt;
}

TGsmCheckResult_ CheckGsm10Phones(TGsmSimValues_& values, ESaveTo_ to)
{
    TGsmCheckResult_ r;
    for (const EGsmField_ f : kPhones) {
        // The model without fields has only its telephones checked, each as it will be written and
        // in kPhones order. Checking stops at the first message.
        const QString text = TextAsWritten(f, values.Text(f), values.asLoaded[Index(f)]);
        std::optional<QString> message = CodePageMessage(f, text);
        if (!message)
            message = PhoneReadBackMessage(f, text);
        // A set holds a number of any length; the image refuses one longer than its field.
        if (!message && to == ESaveTo_::Image && static_cast<std::size_t>(text.size()) > kPhoneWidth)
            message = tooLongMessage(f, static_cast<int>(kPhoneWidth));
        if (message) {
            r.accepted = false;
            r.focus = f;
            r.message = *message;
            return r;
        }
    }
    // The telephones are shown as written only when all of them passed.
    r.corrected = ShowTextsAsWritten(values, kPhones);
    return r;
}

bool KeepsLoadedText(EGsmField_ field)
{
    return std::find(std::begin(kPhones), std::end(kPhones), field) != std::end(kPhones);
}

QString WithoutOuterSpace(const QString& text, bool blanksOnly)
{
    if (!blanksOnly)
        return text.trimmed();
    qsizetype from = 0;
    qsizetype to = text.size();
    // Strips only ' ', so " \t12 " becomes "\t12", while trimmed() would give "12".
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

QString TextAsWritten(EGsmField_ field, const QString& text, bool asLoaded)
{
    const QString trimmed = WithoutOuterSpace(text, asLoaded && KeepsLoadedText(field));
    // A subscriber number that fits and is valid is shown as it reads back, for example "0aB" as
    // "AB"; other texts stay as trimmed.
    if (Field(field).encoding == EGsmEncoding_::ObjectNumber && trimmed.size() <= Field(field).width &&
        validSubscriberNumber(trimmed))
        return objectNumberAsRead(trimmed);
    return trimmed;
}

TGsmFieldSet_ ShowTextsAsWritten(TGsmSimValues_& values, std::span<const EGsmField_> rows)
{
    TGsmFieldSet_ changed;
    for (const EGsmField_ f : rows) {
        if (!IsText(f))
            continue;
        const QString written = TextAsWritten(f, values.Text(f), values.asLoaded[Index(f)]);
        if (written == values.Text(f))
            continue;
        values.Text(f) = written;
        changed.set(Index(f));
    }
    return changed;
}

QString DisabledFieldMessage(EGsmModel_ model, EGsmField_ field, const QString& message)
{
    // Names the first mode in the model's list that enables the field. If none does, the message
    // is returned unchanged.
    for (const int mode : ModelInfo(model).modes)
        if (IsFieldEnabled(model, mode, field))
            return QStringLiteral("%1 Чтобы изменить поле \"%2\", выберите канал передачи \"%3\".")
                .arg(message, q(Field(field).label), ModeText(mode));
    return message;
}

}  // namespace gsm
