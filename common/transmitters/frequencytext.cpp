#include "common/transmitters/frequencytext.h"

#include <algorithm>

QString FrequencyDigits(std::int32_t frequency)
{
    return QStringLiteral("%1").arg(std::clamp<std::int32_t>(frequency, 0, MaxEditableFrequency), 9, 10,
                                    QLatin1Char('0'));
}

QString FrequencyKilohertzText(std::int32_t frequency)
{
    const QString digits = FrequencyDigits(frequency);
    return digits.left(6) + QLatin1Char(',') + digits.right(3);
}

std::optional<std::int32_t> ParseFrequencyKilohertz(const QString& text)
{
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    qsizetype i = 0;
    std::int64_t kilohertz = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        kilohertz = kilohertz * 10 + (text[i].unicode() - u'0');
        if (kilohertz > MaxEditableFrequency / 1000)
            return std::nullopt;
    }
    if (i == 0)
        return std::nullopt;
    std::int64_t hertz = kilohertz * 1000;
    if (i < text.size()) {
        if (text[i] != QLatin1Char(',') && text[i] != QLatin1Char('.'))
            return std::nullopt;
        const qsizetype decimals = text.size() - i - 1;
        if (decimals < 1 || decimals > 3)
            return std::nullopt;
        std::int64_t scale = 100;
        for (++i; i < text.size(); ++i, scale /= 10) {
            if (!isDigit(text[i]))
                return std::nullopt;
            hertz += (text[i].unicode() - u'0') * scale;
        }
    }
    return static_cast<std::int32_t>(hertz);
}
