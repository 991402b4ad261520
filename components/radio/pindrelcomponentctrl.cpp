/*
 * Binds the old V transmitter's control to its module entry: saving adds the device tag after the
 * radio base's keys, and the image adjustment and minimum size come from the model.
 */
#include "pindrelcomponentctrl.h"

#include "radiocontrol.h"
#include "radiomodels.h"

CPindrelComponentCtrl_::CPindrelComponentCtrl_() = default;

CPindrelComponentCtrl_::~CPindrelComponentCtrl_() = default;

bool CPindrelComponentCtrl_::SaveToParamVault(platform::com::IUnknown* set)
{
    const bool saved = CRadioTransmitterComponentCtrlBase_::SaveToParamVault(set);
    return radio::SaveDeviceTag(set, radio::kPindrelModule.tag, saved);
}

void CPindrelComponentCtrl_::AdjustMemoryMap()
{
    radio::AdjustPindrelImage(GetMemoryMap());
}

std::size_t CPindrelComponentCtrl_::MinimumMemoryMapSize() const
{
    return static_cast<std::size_t>(radio::kPindrelModule.eepromImageSize);
}
