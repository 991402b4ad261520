#pragma once
// The control of the old V transmitter: the H-family base's "Частоты" page; every byte outside the
// frequencies and the event codes holds the factory contents.
#include "common/pindrelh/pindrelbasedctrlbase.h"

class CPindrelComponentCtrl_ : public CPindrelBasedComponentCtrlBase_ {
    Q_OBJECT
public:
    CPindrelComponentCtrl_();
    ~CPindrelComponentCtrl_() override;

protected:
    // The radio base's keys, then "Transmitter" = "Pindrel".
    bool SaveToParamVault(platform::com::IUnknown* set) override;
    void AdjustMemoryMap() override;
    void RestoreDefaultZMFEventCodes() override {}
    void RestoreDefaultNewZMFEventCodes() override {}
    std::size_t MinimumMemoryMapSize() const override;
};
