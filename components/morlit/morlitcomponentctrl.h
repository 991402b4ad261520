#pragma once
// The base Morlit control: the H-family transmitter's "Частоты", the device page "Прибор" and the
// zones page "Шлейфы" over the 256-byte image. The fourteen event codes of the image are decoded
// and encoded here as one series that names one object and one central-station format.
#include <array>
#include <memory>

#include "common/alarmpanels/csformat.h"
#include "common/alarmpanels/eventcodeedit.h"
#include "common/alarmpanels/eventhexcode.h"
#include "common/pindrelh/pindrelbasedctrlbase.h"
#include "morlitdevice.h"
#include "morlithexcodes.h"
#include "morlitmemorymap.h"
#include "morlitzones.h"

class CMorlitComponentCtrl_ : public CPindrelBasedComponentCtrlBase_, public IOldNewZMFSupportingDevice_ {
    Q_OBJECT
public:
    CMorlitComponentCtrl_();
    ~CMorlitComponentCtrl_() override;

    // Every event-code edit takes the format as its default; the host is told.
    void SetZMFFormatAsDefault() override;
    void SetNewZMFFormatAsDefault() override;
    void RestoreDefaultZMFEventCodes() override;
    void RestoreDefaultNewZMFEventCodes() override;

    TMorlitDevicePropertyPage_& DevicePage() { return m_devicePage; }
    TMorlitZonesPropertyPage_& ZonesPage() { return m_zonesPage; }
    TPindrelHAndPindrelUFrequenciesPropPage_& FrequencyPage() { return FrequenciesPage(); }

protected:
    // Frequencies, then the series of event codes (object number and format checked), then the
    // pages; false when any step failed, after its message.
    bool RepresentMemoryMap() override;
    // Frequencies and pages, then every event code with the page's object number and format.
    bool FormMemoryMap(EDestination_ destination) override;
    bool LoadFromParamVault(platform::com::IUnknown* set) override;
    // The radio base's entries, then "Transmitter" and the pages' keys; false when the set refused one.
    bool SaveToParamVault(platform::com::IUnknown* set) override;
    void LinkToMemoryMap() override;
    void AdjustMemoryMap() override;
    void InitProperiesPages() override;
    std::size_t MinimumMemoryMapSize() const override { return NMorlit_::ImageSize; }
    // A new auto-test code over bytes 120 (high) and 87 (low), owned by the caller.
    std::unique_ptr<IAutoTestIntervalHEXCode_> CreateAutoTestIntervalHEXCode() override;

private:
    TEventHEXCode_& ZoneCode(int zoneIndex, int slot) const
    {
        return *m_zoneCodes[static_cast<std::size_t>(zoneIndex)][static_cast<std::size_t>(slot)];
    }

    TMorlitZonesPropertyPage_ m_zonesPage;
    TMorlitDevicePropertyPage_ m_devicePage;
    std::unique_ptr<TCSFormatAndZMFVersionHEXCode_> m_csFormat;
    std::array<std::array<std::unique_ptr<TEventHEXCode_>, 2>, NMorlit_::Zones> m_zoneCodes;
    std::array<std::unique_ptr<TEventHEXCode_>, NMorlit_::DeviceCodes> m_deviceCodes;
    std::unique_ptr<TInitialStatesHEXCode_> m_initialStates;
};
