#pragma once
// The control of the stand-alone transmitter: the H-family base's "Частоты", then "Прибор" and
// "Шлейфы". Its fourteen event codes carry the object number and the central-station format's low
// byte; reading an image checks that they all agree.
#include <array>
#include <memory>

#include "common/alarmpanels/csformat.h"
#include "common/alarmpanels/eventcodeedit.h"
#include "common/alarmpanels/eventhexcode.h"
#include "common/pindrelh/pindrelbasedctrlbase.h"
#include "pindrelsapages.h"

class CPindrelSAComponentCtrl_ : public CPindrelBasedComponentCtrlBase_, public IOldNewZMFSupportingDevice_ {
    Q_OBJECT
public:
    static constexpr std::size_t num_EventCodes = 14;

    CPindrelSAComponentCtrl_();
    ~CPindrelSAComponentCtrl_() override;

    TPindrelSADevicePropPage_& DevicePage() { return m_devicePage; }
    TPindrelSAZonesPropertyPage_& ZonesPage() { return m_zonesPage; }

    // IOldNewZMFSupportingDevice_: the edits of both pages take the format as their default, and
    // the host is told (WM_EVENT_FORMAT_CHANGED, 1 ZMF, 2 NewZMF).
    void SetZMFFormatAsDefault() override;
    void SetNewZMFFormatAsDefault() override;
    void RestoreDefaultZMFEventCodes() override;
    void RestoreDefaultNewZMFEventCodes() override;

protected:
    bool RepresentMemoryMap() override;
    bool FormMemoryMap(EDestination_ destination) override;
    bool LoadFromParamVault(platform::com::IUnknown* set) override;
    bool SaveToParamVault(platform::com::IUnknown* set) override;
    void LinkToMemoryMap() override;
    void AdjustMemoryMap() override;
    void InitProperiesPages() override;
    std::size_t MinimumMemoryMapSize() const override;

private:
    // The edits in the order of the codes: zone 1 closing, zone 1 opening, .., zone 5 opening,
    // battery low, blocking, automatic test, manual test.
    std::array<TEventCodeEdit_*, num_EventCodes> CodeEdits();
    std::array<TEventHEXCode_*, num_EventCodes> Codes();

    TPindrelSAZonesPropertyPage_ m_zonesPage;
    TPindrelSADevicePropPage_ m_devicePage;
    std::unique_ptr<TCSFormatAndZMFVersionHEXCode_> m_csFormat;
    std::array<std::unique_ptr<TEventHEXCode_>, 5> m_closingCodes;
    std::array<std::unique_ptr<TEventHEXCode_>, 5> m_openingCodes;
    std::unique_ptr<TEventHEXCode_> m_batteryLowCode;
    std::unique_ptr<TEventHEXCode_> m_blockingCode;
    std::unique_ptr<TEventHEXCode_> m_autoTestCode;
    std::unique_ptr<TEventHEXCode_> m_manualTestCode;
};
