/*
 * Fans the memory-map and parameter-set calls of the 3.0, 2.0, 1.2 and 1.1 transmitter controls
 * out to their SIM pages. Each derived constructor hands its page members to the base in tab
 * order: two pages for 3.0 and 2.0, one for 1.2 and 1.1. Saving to the image or to the set goes
 * through OnEachPage, which shows each page while it is processed. Loading and representing visit
 * the pages without switching tabs.
 */
#include "components/gsm/gsmsimctrl.h"

#include <QTabWidget>

#include "components/gsm/gsmctrlsupport.h"
#include "components/gsm/gsmmodules.h"

using gsm::EGsmModel_;
using gsm::ESim_;

CPindrelGsmSimComponentCtrlBase_::CPindrelGsmSimComponentCtrlBase_(EGsmModel_ model) : m_model(model) {}

bool CPindrelGsmSimComponentCtrlBase_::RepresentMemoryMap()
{
    bool ok = true;
    // The page call comes before `&& ok`, so a page that fails does not keep the later pages from
    // being shown; `ok` only records that one failed.
    for (TGsmSimPage_* page : m_pages)
        ok = page->RepresentMemoryMap() && ok;
    return ok;
}

template <class Step>
bool CPindrelGsmSimComponentCtrlBase_::OnEachPage(Step step)
{
    // With one page there are no tabs to switch, and that page's step gives the answer.
    if (m_pages.size() == 1)
        return step(*m_pages.front());
    const int active = Sheet().activePageIndex();
    for (TGsmSimPage_* page : m_pages) {
        Sheet().setActivePage(page);
        if (!step(*page))
            return false;
    }
    // This is reached only when every step passed. A failing step returns early and leaves its own
    // page showing beside the message it raised.
    Sheet().setActivePage(active);
    return true;
}

bool CPindrelGsmSimComponentCtrlBase_::FormMemoryMap(EDestination_)
{
    return OnEachPage([](TGsmSimPage_& page) { return page.FormMemoryMap(); });
}

bool CPindrelGsmSimComponentCtrlBase_::LoadFromParamVault(platform::com::IUnknown* set)
{
    // The guard is held until return, across every page load and the tab naming.
    TInternalChangesMode_ guard(*this);
    const auto vault = gsm::ParamVaultOf(set);
    // When no parameter set stands behind the pointer, nothing is loaded and the pages keep their
    // values, yet the load counts as a success.
    if (!vault)
        return true;
    for (TGsmSimPage_* page : m_pages)
        page->LoadFromParamVault(*vault);
    NameTabs();
    return true;
}

bool CPindrelGsmSimComponentCtrlBase_::SaveToParamVault(platform::com::IUnknown* set)
{
    // The base save runs first but its answer is checked last, so a failing base save still lets
    // the pages write. A page that fails short-circuits the rest, and the Transmitter key is then
    // not written.
    const bool answer = CDeviceComponentCtrlBase_::SaveToParamVault(set);
    const auto vault = gsm::ParamVaultOf(set);
    if (!vault)
        return answer;
    return OnEachPage([&vault](TGsmSimPage_& page) { return page.SaveToParamVault(*vault); }) &&
           gsm::PutParamValue(*vault, NParameterKeys_::Transmitter, gsm::ToQString(gsm::ModelInfo(m_model).tag)) &&
           answer;
}

void CPindrelGsmSimComponentCtrlBase_::LinkToMemoryMap()
{
    for (TGsmSimPage_* page : m_pages)
        page->LinkToMemoryMap(GetMemoryMap());
}

void CPindrelGsmSimComponentCtrlBase_::AdjustMemoryMap()
{
    gsm::AdjustImage(m_model, GetMemoryMap());
}

void CPindrelGsmSimComponentCtrlBase_::InitProperiesPages()
{
    for (TGsmSimPage_* page : m_pages)
        Sheet().addPage(page, page->windowTitle());
    NameTabs();
}

// Both SIM pages come from one dialog captioned "SIM1": their tabs are named by their SIM.
void CPindrelGsmSimComponentCtrlBase_::NameTabs()
{
    if (m_pages.size() != 2)
        return;
    Sheet().tabWidget()->setTabText(0, QStringLiteral("SIM1"));
    Sheet().tabWidget()->setTabText(1, QStringLiteral("SIM2"));
}

std::size_t CPindrelGsmSimComponentCtrlBase_::MinimumMemoryMapSize() const
{
    return gsm::kImageSize;
}

CPindrelGsm30ComponentCtrl::CPindrelGsm30ComponentCtrl()
    : CPindrelGsmSimComponentCtrlBase_(EGsmModel_::Gsm30),
      m_sim1(*this, EGsmModel_::Gsm30, ESim_::Sim1),
      m_sim2(*this, EGsmModel_::Gsm30, ESim_::Sim2)
{
    // The pages are members built before this body runs, so the base only borrows their addresses.
    // SIM1 is listed first and becomes tab 0.
    SetPages({&m_sim1, &m_sim2});
}

CPindrelGsm20ComponentCtrl::CPindrelGsm20ComponentCtrl()
    : CPindrelGsmSimComponentCtrlBase_(EGsmModel_::Gsm20),
      m_sim1(*this, EGsmModel_::Gsm20, ESim_::Sim1),
      m_sim2(*this, EGsmModel_::Gsm20, ESim_::Sim2)
{
    SetPages({&m_sim1, &m_sim2});
}

CPindrelGsm12ComponentCtrl::CPindrelGsm12ComponentCtrl()
    : CPindrelGsmSimComponentCtrlBase_(EGsmModel_::Gsm12), m_page(*this)
{
    SetPages({&m_page});
}

CPindrelGsm11ComponentCtrl::CPindrelGsm11ComponentCtrl()
    : CPindrelGsmSimComponentCtrlBase_(EGsmModel_::Gsm11), m_page(*this)
{
    SetPages({&m_page});
}
