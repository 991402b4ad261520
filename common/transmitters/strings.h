#pragma once
// The library's own texts, by their resource numbers.
#include <QString>

enum : int {
    IDS_RetrainingNeededWarning = 12000,      // "%s": the frequency's text
    IDS_FrequencyInHertzFormat = 12001,       // "%ld": the frequency in Hz
    IDS_RasterFrequencyCalculationFailed = 12010,
};

// The text of a resource number; empty for a number the table does not hold.
QString TransmitterCommonString(int id);
