/*
 * Ties the V page control to kPindrelVModule and AdjustPindrelVImage, saves its keys into a
 * parameter set and, on each link, hands the page a new code object over the memory map.
 */
#include "pindrelvcomponentctrl.h"

#include "common/components/paramvaultof.h"
#include "radiomodels.h"

CPindrelVComponentCtrl_::CPindrelVComponentCtrl_()
    : TOnePageRadioCtrl_(radio::kPindrelVModule, radio::AdjustPindrelVImage)
{
}

CPindrelVComponentCtrl_::~CPindrelVComponentCtrl_() = default;

bool CPindrelVComponentCtrl_::SaveToParamVault(platform::com::IUnknown* set)
{
    const bool saved = CDeviceComponentCtrlBase_::SaveToParamVault(set);
    const auto vault = ParamVaultOf(set);
    // Without a vault the page's keys are skipped and count as saved.
    const bool keys = !vault || m_page.SaveToParamVault(vault.get());
    return radio::SaveDeviceTag(set, radio::kPindrelVModule.tag, keys && saved);
}

void CPindrelVComponentCtrl_::LinkToMemoryMap()
{
    m_page.SetHEXCode(std::make_unique<TPindrelVFrequenciesHEXCode_>(GetMemoryMap().data()));
}
