/*
 * Gives the 1.0 transmitter's control, which hands all of its work to its single page m_page.
 * LinkToMemoryMap cuts four consecutive phone-width slices from the image and gives them to the
 * page. Represent, form, load and save then go through those slices and the parameter set. Saving
 * runs the base class first, then the page, then stores the transmitter tag. The result is false
 * if any of the three fails.
 */
#include "components/gsm/gsm10ctrl.h"

#include "components/gsm/gsmctrlsupport.h"
#include "components/gsm/gsmmodel.h"
#include "components/gsm/gsmmodules.h"

CPindrelGSM10ComponentCtrl::CPindrelGSM10ComponentCtrl() : m_page(*this) {}

bool CPindrelGSM10ComponentCtrl::RepresentMemoryMap()
{
    return m_page.RepresentMemoryMap();
}

bool CPindrelGSM10ComponentCtrl::FormMemoryMap(EDestination_)
{
    return m_page.FormMemoryMap();
}

bool CPindrelGSM10ComponentCtrl::LoadFromParamVault(platform::com::IUnknown* set)
{
    // The guard lives for the whole load, so every setText the page makes runs inside
    // TInternalChangesMode_.
    TInternalChangesMode_ guard(*this);
    if (const auto vault = gsm::ParamVaultOf(set))
        m_page.LoadFromParamVault(*vault);
    return true;
}

bool CPindrelGSM10ComponentCtrl::SaveToParamVault(platform::com::IUnknown* set)
{
    // The base save runs before anything else, even when the set has no vault. Its result is all
    // that is returned in that case.
    const bool answer = CDeviceComponentCtrlBase_::SaveToParamVault(set);
    const auto vault = gsm::ParamVaultOf(set);
    if (!vault)
        return answer;
    // A refusal from the page skips writing the tag. The base result is ANDed last, so a base
    // failure does not stop the page from saving.
    return m_page.SaveToParamVault(*vault) &&
           gsm::PutParamValue(*vault, NParameterKeys_::Transmitter, gsm::ToQString(gsm::kGsm10Module.tag)) && answer;
}

void CPindrelGSM10ComponentCtrl::LinkToMemoryMap()
{
    const auto image = GetMemoryMap();
    std::array<std::span<std::uint8_t>, 4> fields;
    // Slice i starts at kGsm10PhoneOffset + i * kPhoneWidth. With a width w, slice 2 starts 2w
    // bytes past the offset.
    for (std::size_t i = 0; i < 4; ++i)
        fields[i] = image.subspan(gsm::kGsm10PhoneOffset + i * gsm::kPhoneWidth, gsm::kPhoneWidth);
    m_page.LinkToMemoryMap(fields);
}

void CPindrelGSM10ComponentCtrl::AdjustMemoryMap()
{
    gsm::AdjustImage(gsm::EGsmModel_::Gsm10, GetMemoryMap());
}

void CPindrelGSM10ComponentCtrl::InitProperiesPages()
{
    Sheet().addPage(&m_page, m_page.windowTitle());
}

std::size_t CPindrelGSM10ComponentCtrl::MinimumMemoryMapSize() const
{
    return gsm::kImageSize;
}
