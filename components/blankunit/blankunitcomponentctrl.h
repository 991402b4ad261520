#pragma once
// The control of the placeholder device: it accepts any image, edits nothing and shows one page.
#include "blankunitproppage.h"
#include "common/components/devicecomponentctrlbase.h"

class CBlankUnitComponentCtrl_ : public CDeviceComponentCtrlBase_ {
    Q_OBJECT
public:
    CBlankUnitComponentCtrl_();

protected:
    bool RepresentMemoryMap() override { return true; }
    bool FormMemoryMap(EDestination_) override { return true; }
    bool LoadFromParamVault(platform::com::IUnknown*) override { return true; }
    void LinkToMemoryMap() override {}
    void AdjustMemoryMap() override {}
    void InitProperiesPages() override;
    void RestoreDefaultZMFEventCodes() override {}
    void RestoreDefaultNewZMFEventCodes() override {}
    std::size_t MinimumMemoryMapSize() const override;

private:
    TBlankUnitPropPage_ m_page;
};
