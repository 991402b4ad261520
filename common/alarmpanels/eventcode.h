#pragma once
// Event codes: two capital Latin letters standing for a number 0..511 (first letter x 26 + second
// letter, "AA" = 0), in the two event-code formats of the central stations.
#include <cstdint>

#include <QString>

// The event-code format; the value is bit 7 of the byte that stores it.
enum TZMFVersion_ : std::uint8_t {
    fvZMF = 0,
    fvNewZMF = 128,
};

// An error carrying only its message.
class TErrorBase_ {
public:
    explicit TErrorBase_(const QString& message) : m_message(message) {}
    TErrorBase_(const TErrorBase_&) = default;
    TErrorBase_& operator=(const TErrorBase_&) = default;
    virtual const QString& Message() const { return m_message; }
    virtual ~TErrorBase_();

private:
    QString m_message;
};

class TEventCode_ {
public:
    class TEventCodeConversionError_ : public TErrorBase_ {
    public:
        using TErrorBase_::TErrorBase_;
        TEventCodeConversionError_(const TEventCodeConversionError_&) = default;
        ~TEventCodeConversionError_() override;
    };

    static constexpr int num_CapitalLatinLetters = 26;
    static constexpr unsigned num_EventCodes = 512;
    static QString BoundsErrorMessage();
    static QString SymbolsErrorMessage();

    // Both throw TEventCodeConversionError_ for a code they cannot stand for.
    explicit TEventCode_(unsigned number = 0);
    explicit TEventCode_(const QString& text);
    TEventCode_(const TEventCode_&) = default;
    TEventCode_& operator=(const TEventCode_&) = default;
    virtual ~TEventCode_();

    virtual operator std::uint16_t() const { return m_number; }
    // A text of two capital Latin letters whose number is below 512; the code is unchanged otherwise.
    virtual TEventCode_& operator=(const QString& text);
    // A number below 512; the code is unchanged otherwise.
    virtual TEventCode_& operator=(unsigned number);
    virtual operator QString() const;

    static bool isCapitalLatinLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
    // 0..25; throws with the symbols message for anything but "A".."Z".
    static int CapitalLatinLetter2Idx(QChar c);
    static QChar Idx2CapitalLatinLetter(int index) { return QChar(u'A' + index); }

private:
    std::uint16_t m_number = 0;
};
