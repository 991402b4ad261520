#pragma once
// The five-byte event HEX code of the base Morlit panel and the stand-alone transmitter: object
// number, event number and the central-station format's low byte, encoded by the rule of the
// event-code format and guarded by a 7-bit check value (eventhexcoderules.h has the arithmetic).
//   byte 0: check value; 1: E 23..16; 2: L 7..2 | E 9..8; 3: E 15..10 | L 1..0; 4: E 7..0.
#include <cstdint>

#include <QString>

#include "common/alarmpanels/eventcode.h"
#include "common/alarmpanels/objectnumber.h"
#include "common/components/hexcode.h"

class TEventHEXCode_ : public virtual THEXCodeBase_ {
public:
    static constexpr int num_LatinLetters = 26;
    static constexpr int sz_EventHEXCode = 5;

    explicit TEventHEXCode_(std::uint8_t* bytes);
    // Copies the fields; views the same bytes.
    TEventHEXCode_(const TEventHEXCode_&) = default;
    ~TEventHEXCode_() override;

    virtual QString GetCode() const;
    // Throws THEXCodeConversionError_ for a text that is no code "AA" .. "TR".
    virtual void SetCode(const QString& code);
    virtual TObjectNumber_ GetObjectNumber() const { return m_objectNumber; }
    // Throws THEXCodeConversionError_ with the object-number message outside 1..8150.
    virtual void SetObjectNumber(std::uint16_t number);
    virtual std::uint8_t GetCSFormatLoByte() const { return m_loByte; }
    virtual void SetCSFormatLoByte(std::uint8_t loByte) { m_loByte = loByte; }
    virtual void SetObjectParameters(std::uint16_t number, std::uint8_t loByte);
    // Sets the three fields, then writes the five bytes. NewZMF clears bit 2 of the low byte (in the
    // field too). Nothing is written when a field is refused.
    virtual void Codify(TZMFVersion_ format, std::uint16_t number, std::uint8_t loByte, const QString& code);

    // Reads the five bytes into the fields. Throws THEXCodeConversionError_ on a check-value
    // mismatch (before any field changes), for bytes no plain value encodes to, and for an object
    // number outside 1..8150 (the low byte is then already read).
    void Decode(TZMFVersion_ format);

    // Decodes one code of a series read from one image. A null code answers false; a code that does
    // not decode shows `header` and the error's message and answers false. Otherwise `text` gets its
    // code, and the seen and agree flags track whether every code of the series names the same object
    // and the same low byte (start with both seen flags false and both agree flags true).
    static bool DecodeEventCode(TEventHEXCode_* code, TZMFVersion_ format, QString& text, std::uint16_t& object,
                                bool& objectSeen, bool& objectsAgree, std::uint8_t& loByte, bool& loByteSeen,
                                bool& loBytesAgree, const QString& header);

    // Whether a low byte decoded from codes of `format` and the low byte of the image's
    // central-station format name the same format: ZMF codes keep the whole byte; NewZMF codes
    // clear bit 2, so they must equal the format's byte without it.
    static bool CSFormatLoBytesMatch(TZMFVersion_ format, std::uint8_t codeLoByte, std::uint8_t formatLoByte);

private:
    // Writes the five bytes from the fields.
    virtual void Codify(TZMFVersion_ format);
    static std::uint16_t EventCode2EventNumber(const QString& code);
    static QString EventNumber2EventCode(std::uint16_t number);
    std::uint8_t CalculateCheckSum() const;

    std::uint16_t m_eventNumber = 0;
    TObjectNumber_ m_objectNumber;
    std::uint8_t m_loByte = 0;
};
