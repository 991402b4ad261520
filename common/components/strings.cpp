/*
 * Returns the fixed text for each resource number in the enum of strings.h. The two memory-map
 * headers end in a newline so that a caller can append the detail after them, as the refused-value
 * test does with "300".
 */
#include "common/components/strings.h"

QString ComponentCommonString(int id)
{
    switch (id) {
    case IDS_ReadMemoryMapErrorMessageHeader:
        return QStringLiteral("Ошибка считывания карты памяти:\n");
    case IDS_FormMemoryMapErrorMessageHeader:
        return QStringLiteral("Ошибка формирования карты памяти:\n");
    case IDS_ReadObjectNumberErrorMessage:
        return QStringLiteral("Не удалось считать номер объекта!");
    case IDS_ReadCSFormatErrorMessage:
        return QStringLiteral("Не удалось считать формат центральной станции!");
    case IDS_FormatPropertyIsWriteOnly:
        return QStringLiteral("Свойство Format доступно только для записи!");
    case IDS_UnknownProtocolFormat:
        return QStringLiteral("Неизвестный формат протокола!");
    case IDS_ParamVaultWriteError:
        return QStringLiteral("Не удалось записать параметры устройства в набор параметров.");
    // 13006, the number the enum skips, lands here too. So does any other unlisted number, and
    // each of them gives an empty string, not an error.
    default:
        return QString();
    }
}
