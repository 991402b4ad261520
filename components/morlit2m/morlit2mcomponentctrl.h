#pragma once
// The Morlit-2M control: the device, zones and areas pages over the 256-byte image.
#include "common/alarmpanels/eventcodeedit.h"
#include "common/components/devicecomponentctrlbase.h"
#include "morlit2mareas.h"
#include "morlit2mdevice.h"
#include "morlit2mserialportselector.h"
#include "morlit2mzones.h"

class CMorlit2MComponentCtrl_ : public CDeviceComponentCtrlBase_,
                               public ISerialPortSelector_,
                               public IOldNewZMFSupportingDevice_ {
    Q_OBJECT
public:
    CMorlit2MComponentCtrl_();
    ~CMorlit2MComponentCtrl_() override;

    // Asks the host (WM_GET_SERIAL_PORT); 0 when none is chosen.
    int GetSerialPortNumber() override;

    void SetZMFFormatAsDefault() override;
    void SetNewZMFFormatAsDefault() override;
    void RestoreDefaultZMFEventCodes() override;
    void RestoreDefaultNewZMFEventCodes() override;

    TMorlit2MDevicePropPage_& DevicePage() { return m_devicePage; }
    TMorlit2MZonesPropertyPage_& ZonesPage() { return m_zonesPage; }
    TMorlit2MAreasPropPage_& AreasPage() { return m_areasPage; }

protected:
    bool RepresentMemoryMap() override;
    bool FormMemoryMap(EDestination_ destination) override;
    bool LoadFromParamVault(platform::com::IUnknown* set) override;
    // Clears the set and writes "DeviceType" first, then the pages; no "Date", no "ProgMode". A
    // failure of the set or of the key table is shown and answered false.
    bool SaveToParamVault(platform::com::IUnknown* set) override;
    void LinkToMemoryMap() override;
    void AdjustMemoryMap() override;
    void InitProperiesPages() override;
    std::size_t MinimumMemoryMapSize() const override;

private:
    TMorlit2MDevicePropPage_ m_devicePage;
    TMorlit2MZonesPropertyPage_ m_zonesPage;
    TMorlit2MAreasPropPage_ m_areasPage;
};
