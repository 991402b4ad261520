/*
 * Converts one five-byte event HEX code between its bytes and three fields: event number, object
 * number and central-station low byte. Codify checks and stores the fields, encodes them through
 * NEventHEXCodeRules_, writes bytes 1 to 4 and then the check value in byte 0; Decode runs the
 * other way. DecodeEventCode and CSFormatLoBytesMatch serve readers of a whole series.
 */
#include "common/alarmpanels/eventhexcode.h"

#include "common/alarmpanels/eventhexcoderules.h"
#include "common/alarmpanels/uisupport.h"
#include "common/alarmpanels/strings.h"

using Error = IHEXCode_::THEXCodeConversionError_;
namespace rules = NEventHEXCodeRules_;

namespace {

Error rangeError()
{
    return Error(QStringLiteral("Код события должен входить в диапазон \"AA\"-\"TQ\"."));
}

}  // namespace

TEventHEXCode_::TEventHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes) {}

TEventHEXCode_::~TEventHEXCode_() = default;

QString TEventHEXCode_::GetCode() const
{
    return EventNumber2EventCode(m_eventNumber);
}

void TEventHEXCode_::SetCode(const QString& code)
{
    m_eventNumber = EventCode2EventNumber(code);
}

void TEventHEXCode_::SetObjectNumber(std::uint16_t number)
{
    try {
        // Assigning to TObjectNumber_ is where the range is checked; its exception is rethrown as
        // THEXCodeConversionError_ so callers catch one type.
        m_objectNumber = number;
    } catch (const TInvalidValueException_& e) {
        throw Error(e.Message());
    }
}

void TEventHEXCode_::SetObjectParameters(std::uint16_t number, std::uint8_t loByte)
{
    SetObjectNumber(number);
    SetCSFormatLoByte(loByte);
}

void TEventHEXCode_::Codify(TZMFVersion_ format, std::uint16_t number, std::uint8_t loByte, const QString& code)
{
    SetObjectNumber(number);
    SetCSFormatLoByte(loByte);
    SetCode(code);
    // Fields set above stay changed if a later setter throws; the bytes are written only once all
    // three are accepted.
    Codify(format);
}

void TEventHEXCode_::Codify(TZMFVersion_ format)
{
    // The event number is taken back from the stored text, not from m_eventNumber.
    const std::uint16_t eventNumber = EventCode2EventNumber(GetCode());
    if (format == fvNewZMF)
        m_loByte = static_cast<std::uint8_t>(m_loByte & ~rules::mask_NewZMFClearedBit);
    const std::uint32_t plain = rules::PlainValue(eventNumber, m_objectNumber);
    // Example under ZMF with event 0, object 1 and low byte 0: plain 0x000800, encoded 0x800 x
    // 0x801 / 2 = 0x200400, bytes 1 to 4 = 20 00 04 00.
    const auto body = rules::LayOut(rules::Encode(format, m_loByte, plain), m_loByte);
    std::uint8_t* bytes = GetHEXCodeBytes();
    for (std::size_t i = 0; i < body.size(); ++i)
        bytes[i + 1] = body[i];
    // The check value covers bytes 1 to 4, so it must come after they are written.
    bytes[0] = CalculateCheckSum();
}

void TEventHEXCode_::Decode(TZMFVersion_ format)
{
    const std::uint8_t* bytes = GetHEXCodeBytes();
    if (CalculateCheckSum() != bytes[0])
        throw Error(AlarmPanelCommonString(IDS_CheckSumMismatch));
    m_loByte = rules::LoByteOf(bytes);
    const std::optional<std::uint32_t> plain = rules::Invert(format, m_loByte, rules::EncodedOf(bytes));
    if (!plain)
        throw Error(QStringLiteral("Неверный HEX-код события Orvenna."));
    SetObjectNumber(rules::ObjectNumberOf(*plain));
    // The event number has 9 bits, so it is below 512 and SetCode cannot refuse it.
    SetCode(EventNumber2EventCode(rules::EventNumberOf(*plain)));
}

bool TEventHEXCode_::DecodeEventCode(TEventHEXCode_* code, TZMFVersion_ format, QString& text, std::uint16_t& object,
                                     bool& objectSeen, bool& objectsAgree, std::uint8_t& loByte, bool& loByteSeen,
                                     bool& loBytesAgree, const QString& header)
{
    if (!code)
        return false;
    try {
        code->Decode(format);
    } catch (const Error& e) {
        alarmpanels::ShowValueError(nullptr, header, e.Message());
        return false;
    }
    text = code->GetCode();
    const std::uint16_t decodedObject = code->GetObjectNumber();
    // The first decoded code only marks the object as seen; a later one that differs clears the
    // agree flag, which nothing sets back.
    if (objectSeen && decodedObject != object)
        objectsAgree = false;
    else
        objectSeen = true;
    object = decodedObject;
    const std::uint8_t decodedLoByte = code->GetCSFormatLoByte();
    if (loByteSeen && decodedLoByte != loByte)
        loBytesAgree = false;
    else
        loByteSeen = true;
    loByte = decodedLoByte;
    return true;
}

bool TEventHEXCode_::CSFormatLoBytesMatch(TZMFVersion_ format, std::uint8_t codeLoByte, std::uint8_t formatLoByte)
{
    if (format == fvNewZMF)
        formatLoByte = static_cast<std::uint8_t>(formatLoByte & ~rules::mask_NewZMFClearedBit);
    return codeLoByte == formatLoByte;
}

std::uint16_t TEventHEXCode_::EventCode2EventNumber(const QString& code)
{
    if (code.size() != 2 || !TEventCode_::isCapitalLatinLetter(code[0]) || !TEventCode_::isCapitalLatinLetter(code[1]))
        throw Error(TEventCode_::SymbolsErrorMessage());
    // "TS" passes the letter test but gives 19 x 26 + 18 = 512 and throws the range error.
    const unsigned number = (code[0].unicode() - u'A') * num_LatinLetters + (code[1].unicode() - u'A');
    if (number >= TEventCode_::num_EventCodes)
        throw rangeError();
    return static_cast<std::uint16_t>(number);
}

QString TEventHEXCode_::EventNumber2EventCode(std::uint16_t number)
{
    // Checking first makes the error THEXCodeConversionError_ instead of the TEventCode_
    // constructor's own type.
    if (number >= TEventCode_::num_EventCodes)
        throw rangeError();
    return static_cast<QString>(TEventCode_(number));
}

std::uint8_t TEventHEXCode_::CalculateCheckSum() const
{
    return rules::CheckValue(GetHEXCodeBytes());
}
