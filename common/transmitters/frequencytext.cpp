/*
 * Formats frequencies in Hz as nine zero-padded digits and as kilohertz text, and parses kilohertz
 * text back into Hz. The parser keeps the mantissa's significant digits as text with a power of
 * ten. Hertz are then built by shifting digits, with no floating-point arithmetic.
 */
#include "common/transmitters/frequencytext.h"

#include <algorithm>

QString FrequencyDigits(std::int32_t frequency)
{
    // Clamped, then zero-padded to nine digits: 5 000 gives "000005000" and -1 gives "000000000".
    return QStringLiteral("%1").arg(std::clamp<std::int32_t>(frequency, 0, MaxEditableFrequency), 9, 10,
                                    QLatin1Char('0'));
}

QString FrequencyKilohertzText(std::int32_t frequency)
{
    const QString digits = FrequencyDigits(frequency);
    // Six kilohertz digits, then the three hertz digits: 433 925 000 gives "433925,000", and 5 000
    // keeps its leading zeros as "000005,000".
    return digits.left(6) + QLatin1Char(',') + digits.right(3);
}

std::optional<std::int32_t> ParseFrequencyKilohertz(const QString& text)
{
    const auto isDigit = [&text](qsizetype i) {
        return i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
    };
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // The significant digits of the mantissa and the power of ten of its last digit.
    QString digits;
    std::int64_t exponent = 0;
    bool any = false;
    for (; isDigit(i); ++i) {
        any = true;
        // Leading zeros are skipped, so "0,5" keeps only "5", with exponent -1 from the fraction
        // digit.
        if (!digits.isEmpty() || text[i] != u'0')
            digits += text[i];
    }
    if (i < text.size() && (text[i] == u',' || text[i] == u'.')) {
        for (++i; isDigit(i); ++i) {
            any = true;
            if (!digits.isEmpty() || text[i] != u'0')
                digits += text[i];
            --exponent;
        }
    }
    if (!any)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            negativeExponent = text[j++] == u'-';
        // Without a digit the "e" is not part of the number.
        const qsizetype first = j;
        std::int64_t power = 0;
        for (; isDigit(j); ++j)
            power = std::min<std::int64_t>(power * 10 + (text[j].unicode() - u'0'), 1'000'000'000);
        if (j > first)
            exponent += negativeExponent ? -power : power;
    }
    // An all-zero mantissa gives 0 and is checked before the sign, so "-0" yields 0 rather than
    // nothing.
    if (digits.isEmpty())
        return 0;
    if (negative)
        return std::nullopt;
    // Kilohertz to hertz; the whole part has `whole` digits.
    const std::int64_t whole = static_cast<std::int64_t>(digits.size()) + exponent + 3;
    if (whole > 9)
        return std::nullopt;
    std::int32_t hertz = 0;
    for (std::int64_t k = 0; k < whole; ++k)
        hertz = hertz * 10 + (k < digits.size() ? digits[k].unicode() - u'0' : 0);
    return hertz;
}
