#pragma once
// The control of the V transmitter: its one page "Частоты" over the V code.
#include "onepagectrl.h"
#include "pindrelvproppage.h"

class CPindrelVComponentCtrl_ : public TOnePageRadioCtrl_<TPindrelVFrequenciesPropPage_> {
    Q_OBJECT
public:
    CPindrelVComponentCtrl_();
    ~CPindrelVComponentCtrl_() override;

protected:
    // The common keys, the page's keys and "Transmitter" = "Pindrel-V".
    bool SaveToParamVault(platform::com::IUnknown* set) override;
    void LinkToMemoryMap() override;
};
