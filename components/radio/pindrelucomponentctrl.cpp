/*
 * Binds the U transmitter's control to its memory image. Two U frequency codes at fixed offsets go
 * to the base's frequency page, and saving adds the device tag. The image adjustment and the
 * minimum image size come from the radio helpers and the module descriptor.
 */
#include "pindrelucomponentctrl.h"

#include "pindrelucode.h"
#include "radiocontrol.h"
#include "radiomodels.h"

CPindrelUComponentCtrl_::CPindrelUComponentCtrl_() : CRadioTransmitterComponentCtrlBase_(14, pindrelu::CorrectFrequency)
{
}

CPindrelUComponentCtrl_::~CPindrelUComponentCtrl_() = default;

bool CPindrelUComponentCtrl_::SaveToParamVault(platform::com::IUnknown* set)
{
    const bool saved = CRadioTransmitterComponentCtrlBase_::SaveToParamVault(set);
    return radio::SaveDeviceTag(set, radio::kPindrelUModule.tag, saved);
}

void CPindrelUComponentCtrl_::LinkToMemoryMap()
{
    std::uint8_t* image = GetMemoryMap().data();
    // The divider parts sit at 0 and 3 (3 bytes each) and the plain parts at 115 and 119 (4 bytes
    // each), so no two of them overlap.
    auto second = std::make_unique<TPindrelUFrequencyHEXCode_>(image + 3, image + 119);
    auto first = std::make_unique<TPindrelUFrequencyHEXCode_>(image + 0, image + 115);
    FrequenciesPage().SetHEXCodes(std::move(first), std::move(second));
}

void CPindrelUComponentCtrl_::AdjustMemoryMap()
{
    radio::AdjustPindrelUImage(GetMemoryMap());
}

std::size_t CPindrelUComponentCtrl_::MinimumMemoryMapSize() const
{
    return static_cast<std::size_t>(radio::kPindrelUModule.eepromImageSize);
}
