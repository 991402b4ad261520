/*
 * Maps the library's resource numbers to fixed Russian texts with printf-style placeholders; an
 * unlisted number yields an empty string.
 */
#include "common/transmitters/strings.h"

QString TransmitterCommonString(int id)
{
    switch (id) {
    case IDS_RetrainingNeededWarning:
        return QStringLiteral("Возможно, потребуется ручная подстройка радиопередатчика\nдля точной работы на частоте %s.");
    case IDS_FrequencyInHertzFormat:
        return QStringLiteral("%ld Гц");
    case IDS_RasterFrequencyCalculationFailed:
        return QStringLiteral("Частоты должны иметь общий шаг: 5 или 6,25 кГц!");
    default:
        return QString();
    }
}
