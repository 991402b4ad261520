#pragma once
// The library's own texts, by their resource numbers.
#include <QString>

enum : int {
    IDS_CSFormatLabel = 3,
    IDS_ZMFVersionLabel = 4,
    IDS_CSPropertiesCaption = 5,
    IDS_ReadMemoryMapErrorHeader = 6,
    IDS_FormMemoryMapErrorHeader = 7,
    IDS_FramesNumberLabel = 8,
    IDS_PackagesNumberLabel = 9,
    IDS_CSFormatRangeError = 10,
    IDS_PackagesIntervalLabel = 11,
    IDS_AutoTestIntervalLabel = 12,
    IDS_TrafficCaption = 13,
    IDS_ObjectDevicePropertiesCaption = 14,
    IDS_ObjectNumberLabel = 15,
    IDS_BlockingCriterionLabel = 16,
    IDS_CheckSumMismatch = 17,
};

// The text of a resource number; empty for a number the table does not hold.
QString AlarmPanelCommonString(int id);
