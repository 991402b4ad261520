#pragma once
// The module's own texts, by their resource numbers.
#include <QString>

enum : int {
    IDS_MorlitCSFormatsDiffer = 3,
    IDS_MorlitEventCodesCaption = 17,
    IDS_MorlitArmingLabel = 18,
    IDS_MorlitDisarmingLabel = 19,
    IDS_MorlitBatteryLowLabel = 20,
    IDS_MorlitBlockingLabel = 21,
    IDS_MorlitAutoTestLabel = 22,
    IDS_MorlitManualTestLabel = 23,
};

// The text of a resource number; empty for a number the table does not hold.
QString MorlitComponentString(int id);
