/*
 * Maps each resource number declared in the header to its Russian text for field labels, captions
 * and error messages, returned by value on each call.
 */
#include "common/alarmpanels/strings.h"

QString AlarmPanelCommonString(int id)
{
    switch (id) {
    case IDS_CSFormatLabel:
        return QStringLiteral("Формат:");
    case IDS_ZMFVersionLabel:
        return QStringLiteral("Версия ZMF:");
    case IDS_CSPropertiesCaption:
        return QStringLiteral("Центральная станция:");
    case IDS_ReadMemoryMapErrorHeader:
        // Ends in a newline so a detail message can follow it on its own line; the decoding tests
        // build a box text as this header plus the check-sum message.
        return QStringLiteral("Ошибка считывания карты памяти:\n");
    case IDS_FormMemoryMapErrorHeader:
        return QStringLiteral("Ошибка формирования карты памяти:\n");
    case IDS_FramesNumberLabel:
        return QStringLiteral("Количество кадров:");
    case IDS_PackagesNumberLabel:
        return QStringLiteral("Количество посылок:");
    case IDS_CSFormatRangeError:
        // The station format accepts only numbers from 1792 to 2048, both ends included.
        return QStringLiteral("Формат станции должен быть числом из диапазона 1792-2048.");
    case IDS_PackagesIntervalLabel:
        return QStringLiteral("Интервал между посылками (сек.):");
    case IDS_AutoTestIntervalLabel:
        return QStringLiteral("Интервал автотеста (мин.):");
    case IDS_TrafficCaption:
        return QStringLiteral("Параметры трафика:");
    case IDS_ObjectDevicePropertiesCaption:
        return QStringLiteral("Общие параметры:");
    case IDS_ObjectNumberLabel:
        return QStringLiteral("Номер объекта:");
    case IDS_BlockingCriterionLabel:
        return QStringLiteral("Критерий блокировки:");
    case IDS_CheckSumMismatch:
        return QStringLiteral("Несовпадение контрольной суммы.");
    // Any number outside the table, including zero and negative values, gives an empty string
    // rather than an error.
    default:
        return QString();
    }
}
