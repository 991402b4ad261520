/*
 * Declares the device page; the control calls SetHEXCodes once the image is linked and then reads,
 * forms, loads and saves through it.
 */
#pragma once
// The device page "Прибор": the central-station group and the traffic group.
#include <memory>

#include "common/alarmpanels/groups.h"
#include "morlit2mhexcodes.h"
#include "platform/ui/propertysheet.h"

class TMorlit2MDevicePropPage_ : public platform::ui::PropertyPage {
    Q_OBJECT
public:
    // The device reference and the observer go to the central-station group, and the observer also
    // to the traffic group.
    TMorlit2MDevicePropPage_(IOldNewZMFSupportingDevice_& device, IModificationObserver_& observer);
    ~TMorlit2MDevicePropPage_() override;

    void SetHEXCodes(std::uint8_t* frames, std::uint8_t* packages, std::uint8_t* interval,
                     std::unique_ptr<TMorlit2MAutoTestIntervalHEXCode_> autoTest,
                     std::unique_ptr<TMorlit2MCSFormatAndZMFVersionHEXCode_> csFormat);
    bool RepresentMemoryMap();
    bool FormMemoryMap();
    void LoadFromParamVault(platform::com::IUnknown* set);
    // Every key; false when the set refused one.
    bool SaveToParamVault(platform::com::IUnknown* set) const;

    TCSPropertiesEdit_& CSProperties() { return m_cs; }
    TTrafficEdit_& Traffic() { return m_traffic; }

private:
    TCSPropertiesEdit_ m_cs;
    TTrafficEdit_ m_traffic;
};
