#pragma once
// The library's own texts, by their resource numbers.
#include <QString>

enum : int {
    IDS_ReadMemoryMapErrorMessageHeader = 13002,
    IDS_FormMemoryMapErrorMessageHeader = 13003,
    IDS_ReadObjectNumberErrorMessage = 13004,
    IDS_ReadCSFormatErrorMessage = 13005,
    IDS_FormatPropertyIsWriteOnly = 13007,
    IDS_UnknownProtocolFormat = 13008,
    IDS_ParamVaultWriteError = 13009,
};

// The text of a resource number; empty for a number the table does not hold.
QString ComponentCommonString(int id);
