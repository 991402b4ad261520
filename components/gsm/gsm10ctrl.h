/*
 * The control owns its page by value and passes itself to it as modification observer. Page()
 * gives access to that page, and both ZMF event-code restores do nothing.
 */
#pragma once
// The control of the GSM transmitter 1.0: one page with four telephone numbers.
#include "common/components/devicecomponentctrlbase.h"
#include "components/gsm/gsm10page.h"

class CPindrelGSM10ComponentCtrl : public CDeviceComponentCtrlBase_ {
    Q_OBJECT
public:
    CPindrelGSM10ComponentCtrl();

    CPindrelGSM10PropPage& Page() { return m_page; }

protected:
    bool RepresentMemoryMap() override;
    bool FormMemoryMap(EDestination_ destination) override;
    bool LoadFromParamVault(platform::com::IUnknown* set) override;
    bool SaveToParamVault(platform::com::IUnknown* set) override;
    void LinkToMemoryMap() override;
    void AdjustMemoryMap() override;
    void InitProperiesPages() override;
    void RestoreDefaultZMFEventCodes() override {}
    void RestoreDefaultNewZMFEventCodes() override {}
    std::size_t MinimumMemoryMapSize() const override;

private:
    // Built in the constructor from *this, so the page reports its changes to this control.
    CPindrelGSM10PropPage m_page;
};
