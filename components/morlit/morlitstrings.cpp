/*
 * Maps the module's resource numbers to their Russian texts: the warning on differing
 * central-station formats, the event-codes caption and the six device event-code labels.
 */
#include "morlitstrings.h"

QString MorlitComponentString(int id)
{
    // One case per value of the enum in morlitstrings.h.
    switch (id) {
    case IDS_MorlitCSFormatsDiffer:
        return QStringLiteral("В разных местах карты памяти используются различные форматы центральной станции.");
    case IDS_MorlitEventCodesCaption:
        return QStringLiteral("Коды событий:");
    case IDS_MorlitArmingLabel:
        return QStringLiteral("Код \"Постановка на охрану\":");
    case IDS_MorlitDisarmingLabel:
        return QStringLiteral("Код \"Снятие с охраны\":");
    case IDS_MorlitBatteryLowLabel:
        return QStringLiteral("Код \"Разряд АКБ\":");
    case IDS_MorlitBlockingLabel:
        return QStringLiteral("Код \"Блокировка входа\":");
    case IDS_MorlitAutoTestLabel:
        return QStringLiteral("Код \"Автоматический тест\":");
    case IDS_MorlitManualTestLabel:
        return QStringLiteral("Код \"Ручной тест\":");
    // Any other number returns an empty QString.
    default:
        return {};
    }
}
