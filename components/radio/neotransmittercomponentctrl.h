#pragma once
// The control of the NeoTransmitter: its one page "Частоты" with the band combo.
#include "neoproppage.h"
#include "onepagectrl.h"

class CNeoTransmitterComponentCtrl_ : public TOnePageRadioCtrl_<TNeoTransmitterFrequenciesPropPage_> {
    Q_OBJECT
public:
    CNeoTransmitterComponentCtrl_();
    ~CNeoTransmitterComponentCtrl_() override;

protected:
    // The common keys, then the page's keys with the band's tag; refused (set untouched) when no
    // band is chosen.
    bool SaveToParamVault(platform::com::IUnknown* set) override;
    void LinkToMemoryMap() override;
};
