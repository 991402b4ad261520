#pragma once
// The control of the U transmitter: the radio control base's "Частоты" page over the U code
// (fourteen HEX digits, 400 to 500 MHz on a 12.5 kHz step).
#include "common/transmitters/radiotransmitterctrlbase.h"

class CPindrelUComponentCtrl_ : public CRadioTransmitterComponentCtrlBase_ {
    Q_OBJECT
public:
    CPindrelUComponentCtrl_();
    ~CPindrelUComponentCtrl_() override;

protected:
    // The radio base's keys, then "Transmitter" = "Pindrel-U".
    bool SaveToParamVault(platform::com::IUnknown* set) override;
    void LinkToMemoryMap() override;
    void AdjustMemoryMap() override;
    void RestoreDefaultZMFEventCodes() override {}
    void RestoreDefaultNewZMFEventCodes() override {}
    std::size_t MinimumMemoryMapSize() const override;
};
