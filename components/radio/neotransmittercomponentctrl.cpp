/*
 * Ties the one-page radio control to the NeoTransmitter module, binding image byte 0 to the band
 * and the bytes from 1 onward to the frequency words.
 */
#include "neotransmittercomponentctrl.h"

#include "common/components/paramvaultof.h"
#include "radiomodels.h"

CNeoTransmitterComponentCtrl_::CNeoTransmitterComponentCtrl_()
    : TOnePageRadioCtrl_(radio::kNeoTransmitterModule, radio::AdjustNeoTransmitterImage)
{
}

CNeoTransmitterComponentCtrl_::~CNeoTransmitterComponentCtrl_() = default;

bool CNeoTransmitterComponentCtrl_::SaveToParamVault(platform::com::IUnknown* set)
{
    const auto vault = ParamVaultOf(set);
    // Refused before the base writes the common keys, so the set stays untouched.
    if (vault && m_page.BandComboBox().GetBand() == 0)
        return m_page.SaveToParamVault(vault.get());  // refuses with its message
    const bool saved = CDeviceComponentCtrlBase_::SaveToParamVault(set);
    // When ParamVaultOf yields nothing, only the common keys are saved.
    if (!vault)
        return saved;
    return m_page.SaveToParamVault(vault.get()) && saved;
}

void CNeoTransmitterComponentCtrl_::LinkToMemoryMap()
{
    const auto image = GetMemoryMap();
    m_page.SetHEXCodes(&image[0], &image[1]);
}
