#pragma once
// Reading and writing all event HEX codes of one image as a series: every code of an image must
// name one object and one central-station format. Header-only, so each control that keeps its
// event codes this way uses it without linking another component.
//
// Reading (in the order the codes are shown):
//   TEventHEXCodeSeriesReader_ reader(format, header);
//   for each code: if (const auto text = reader.Read(code)) edit.SetCode(*text);
//   reader.ObjectNumber()            -- none: no code decoded, or two codes name different objects
//   reader.LoBytesMatch(formatLo)    -- the codes' low bytes agree with each other and the format's
//                                       (pass none when the image's format cannot be read)
// Writing: TEventHEXCodeSeriesWriter_{format, object, loByte}.Write(code, text) for each code.
#include <cstdint>
#include <optional>

#include <QString>

#include "common/alarmpanels/eventhexcode.h"

class TEventHEXCodeSeriesReader_ {
public:
    // `header` precedes the message of a code that does not decode.
    TEventHEXCodeSeriesReader_(TZMFVersion_ format, const QString& header) : m_format(format), m_header(header) {}

    // The two letters of one code of the series; none when it does not decode (a message box has
    // said why) or when there is no code.
    std::optional<QString> Read(TEventHEXCode_* code)
    {
        QString text;
        if (!TEventHEXCode_::DecodeEventCode(code, m_format, text, m_object, m_objectSeen, m_objectsAgree, m_loByte,
                                             m_loByteSeen, m_loBytesAgree, m_header)) {
            m_allRead = false;
            return std::nullopt;
        }
        return text;
    }

    // Every code read so far decoded.
    bool AllRead() const { return m_allRead; }

    // The object number every decoded code names; none when no code decoded or two differ.
    std::optional<std::uint16_t> ObjectNumber() const
    {
        if (!m_objectSeen || !m_objectsAgree)
            return std::nullopt;
        return m_object;
    }

    // Some code gave a central-station low byte.
    bool LoByteSeen() const { return m_loByteSeen; }

    // The decoded low bytes agree with each other and name the format whose low byte is
    // `formatLoByte` (TEventHEXCode_::CSFormatLoBytesMatch under the series' event-code format);
    // without a format only the agreement counts. True when no code decoded.
    bool LoBytesMatch(std::optional<std::uint8_t> formatLoByte) const
    {
        if (!m_loByteSeen)
            return true;
        return m_loBytesAgree &&
               (!formatLoByte || TEventHEXCode_::CSFormatLoBytesMatch(m_format, m_loByte, *formatLoByte));
    }

private:
    TZMFVersion_ m_format;
    QString m_header;
    bool m_allRead = true;
    std::uint16_t m_object = 0;
    bool m_objectSeen = false;
    bool m_objectsAgree = true;
    std::uint8_t m_loByte = 0;
    bool m_loByteSeen = false;
    bool m_loBytesAgree = true;
};

// Writes every code of a series with one object number and one central-station low byte.
struct TEventHEXCodeSeriesWriter_ {
    TZMFVersion_ format = fvZMF;
    std::uint16_t objectNumber = 1;
    std::uint8_t loByte = 0;

    // Throws IHEXCode_::THEXCodeConversionError_ for a value the code refuses; codes written
    // before stay written.
    void Write(TEventHEXCode_& code, const QString& text) const { code.Codify(format, objectNumber, loByte, text); }
};
