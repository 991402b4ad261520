/*
 * Converts event codes between two capital Latin letters and their number below 512, kept in
 * m_number. Both constructors assign through the operators, so every way into a code runs the same
 * letter and bound checks and throws TEventCodeConversionError_ with the symbols or the bounds
 * message.
 */
#include "common/alarmpanels/eventcode.h"

TErrorBase_::~TErrorBase_() = default;

TEventCode_::TEventCodeConversionError_::~TEventCodeConversionError_() = default;

QString TEventCode_::BoundsErrorMessage()
{
    return QStringLiteral("Код события должен быть из диапазона AA-TQ!!!");
}

QString TEventCode_::SymbolsErrorMessage()
{
    return QStringLiteral("Код события должен состоять из двух заглавных латинских букв!!!");
}

TEventCode_::TEventCode_(unsigned number)
{
    *this = number;
}

TEventCode_::TEventCode_(const QString& text)
{
    *this = text;
}

TEventCode_::~TEventCode_() = default;

TEventCode_& TEventCode_::operator=(const QString& text)
{
    // The length is checked before the two characters are indexed.
    if (text.size() != 2)
        throw TEventCodeConversionError_(SymbolsErrorMessage());
    const int first = CapitalLatinLetter2Idx(text[0]);
    const int second = CapitalLatinLetter2Idx(text[1]);
    // Valid letters can still exceed 511: "ZZ" gives 25 x 26 + 25 = 675, and the number assignment
    // throws the bounds message.
    return *this = static_cast<unsigned>(first * num_CapitalLatinLetters + second);
}

TEventCode_& TEventCode_::operator=(unsigned number)
{
    if (number >= num_EventCodes)
        throw TEventCodeConversionError_(BoundsErrorMessage());
    m_number = static_cast<std::uint16_t>(number);
    return *this;
}

TEventCode_::operator QString() const
{
    // Division splits the number back into letters: 511 gives 19 and 17, "TR".
    const QChar letters[2] = {Idx2CapitalLatinLetter(m_number / num_CapitalLatinLetters),
                              Idx2CapitalLatinLetter(m_number % num_CapitalLatinLetters)};
    return QString(letters, 2);
}

int TEventCode_::CapitalLatinLetter2Idx(QChar c)
{
    if (!isCapitalLatinLetter(c))
        throw TEventCodeConversionError_(SymbolsErrorMessage());
    return c.unicode() - u'A';
}
