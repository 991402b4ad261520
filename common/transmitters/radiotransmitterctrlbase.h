#pragma once
// The control base of the radio transmitters whose two frequencies are HEX codes in the image: the
// device control base plus the page "Частоты", whose hooks it implements.
//
// A derived control adds:
// 1. LinkToMemoryMap: make the two frequency codes over the newly bound image and hand them over
//    with FrequenciesPage().SetHEXCodes(first, second), on every bind (RepresentMemoryMap and
//    FormMemoryMap rely on it).
// 2. AdjustMemoryMap, both RestoreDefault hooks and MinimumMemoryMapSize.
// 3. Its own pages after calling this InitProperiesPages (so "Частоты" is the first tab), and its
//    own keys after this LoadFromParamVault and SaveToParamVault.
#include <cstdint>

#include "common/components/devicecomponentctrlbase.h"
#include "common/transmitters/frequencyhexcode.h"
#include "common/transmitters/frequencypages.h"

class CRadioTransmitterComponentCtrlBase_ : public CDeviceComponentCtrlBase_ {
    Q_OBJECT
public:
    // `digits`: the number of HEX digits of each frequency's code; `correction`: maps a typed
    // frequency to the nearest one the model accepts.
    CRadioTransmitterComponentCtrlBase_(unsigned digits, TFrequencyCorrection_ correction);

protected:
    ~CRadioTransmitterComponentCtrlBase_() override;

    // Shows both frequencies; true.
    bool RepresentMemoryMap() override;
    // Both codes; false after a frequency group refused its value (it showed why).
    bool FormMemoryMap(EDestination_ destination) override;
    // The page's keys, inside the internal-changes guard; true. A null set or one without
    // IParamVault_ changes nothing.
    bool LoadFromParamVault(platform::com::IUnknown* set) override;
    // The device base's entries, then the page's keys; false when either failed.
    bool SaveToParamVault(platform::com::IUnknown* set) override;
    // Adds "Частоты".
    void InitProperiesPages() override;

    TPindrelHAndPindrelUFrequenciesPropPage_& FrequenciesPage() { return m_frequenciesPage; }

private:
    TPindrelHAndPindrelUFrequenciesPropPage_ m_frequenciesPage;
};
