/*
 * Runs the five Zelvar pages as one control over the panel image. The pages are added as tabs,
 * bound to the image, shown from it, formed back into it and exchanged with a parameter set,
 * always in the same fixed order. At every save the control writes a programming record to the
 * panel's event log and the fixed service bytes before the pages write their own fields. The 2.0
 * and 1.5 controls differ only in the layout and module table they pass to the shared base.
 */
#include "components/zelvar/zelvarcomponentctrl.h"

#include "common/components/paramvaultof.h"
#include "components/zelvar/zelvarmodule.h"
#include "interfaces/parameterkeys.h"
#include "platform/base/clock.h"
#include "platform/base/debug.h"

using namespace platform::com;

namespace {

// Local time to the minute, which is all a programming log record holds.
zelvar::TLocalTime_ now()
{
    const platform::LocalDateTime t = platform::localDateTime();
    return {t.year, t.month, t.day, t.hour, t.minute};
}

}  // namespace

// Each page gets the control and the same layout, so every page reads this variant's offsets.
TZelvarComponentCtrl_::TZelvarComponentCtrl_(const zelvar::TLayout_& layout, const TDeviceModuleTable_& table)
    : m_layout(layout),
      m_table(table),
      m_general(*this, layout),
      m_partition(*this, layout),
      m_zoneFeatures(*this, layout),
      m_zoneReaction(*this, layout),
      m_otherReaction(*this, layout)
{
}

std::array<TZelvarPage_*, 5> TZelvarComponentCtrl_::Pages()
{
    return {&m_general, &m_partition, &m_zoneFeatures, &m_zoneReaction, &m_otherReaction};
}

void TZelvarComponentCtrl_::InitProperiesPages()
{
    for (TZelvarPage_* page : Pages())
        Sheet().addPage(page, page->windowTitle());
}

void TZelvarComponentCtrl_::LinkToMemoryMap()
{
    for (TZelvarPage_* page : Pages())
        page->BindToMemoryMap(GetMemoryMap());
}

void TZelvarComponentCtrl_::AdjustMemoryMap()
{
    // The result is ignored. An image with 0x55 at 166 keeps its bytes, and any other image gets
    // the variant's default image.
    zelvar::ApplyDefaultMemoryMap(m_layout, GetMemoryMap());
}

bool TZelvarComponentCtrl_::RepresentMemoryMap()
{
    // Stops at the first page that fails, and later pages are not refreshed.
    for (TZelvarPage_* page : Pages())
        if (!page->RepresentMemoryMap())
            return false;
    return true;
}

bool TZelvarComponentCtrl_::FormMemoryMap(EDestination_)
{
    const int active = Sheet().activePageIndex();
    // This must run before WriteFixedServiceBlocks. That call sets the 0xAA marker at 165, which
    // the log record reads, so a save after an earlier one replaces the earlier record instead of
    // adding another.
    zelvar::AppendProgrammingLogRecord(m_layout, GetMemoryMap(), now());
    zelvar::WriteFixedServiceBlocks(m_layout, GetMemoryMap());
    for (TZelvarPage_* page : Pages()) {
        // Each page is made active before it forms, so a page that fails is left on show. Only a
        // full run brings back the tab that was open.
        Sheet().setActivePage(page);
        if (!page->FormMemoryMap())
            return false;
    }
    Sheet().setActivePage(active);
    return true;
}

bool TZelvarComponentCtrl_::LoadFromParamVault(IUnknown* set)
{
    TInternalChangesMode_ guard(*this);
    const ComPtr<IParamVault_> vault = ParamVaultOf(set);
    if (!vault)
        return true;
    // The pages' panels in page order: general, partition, zone features, zone alarm and fault
    // reactions, other-reaction faults and arming.
    if (!zelvarui::AllSucceed(Pages(), [&vault](TZelvarPage_* p) { return p->LoadFromParamVault(vault.get()); }))
        platform::debugOutput("zelvar control: the parameter set failed to answer a key\n");
    return true;
}

bool TZelvarComponentCtrl_::SaveToParamVault(IUnknown* set)
{
    const bool result = CDeviceComponentCtrlBase_::SaveToParamVault(set);
    const ComPtr<IParamVault_> vault = ParamVaultOf(set);
    if (!vault)
        return result;
    bool written = zelvarui::AllSucceed(Pages(), [&vault](TZelvarPage_* p) { return p->SaveToParamVault(vault.get()); });
    // The put comes before && written, so the transmitter tag is stored even when a page failed to
    // save.
    written = SUCCEEDED(vault->put_ParameterValue(NParameterKeys_::Transmitter, BStr(std::u16string(m_table.tag)))) &&
              written;
    return result && written;
}

CZelvar20ComponentCtrl::CZelvar20ComponentCtrl()
    : TZelvarComponentCtrl_(zelvar::Layout(zelvar::EVariant_::Zelvar20), kZelvar20Module)
{
}

CZelvar15ComponentCtrl::CZelvar15ComponentCtrl()
    : TZelvarComponentCtrl_(zelvar::Layout(zelvar::EVariant_::Zelvar15), kZelvar15Module)
{
}
