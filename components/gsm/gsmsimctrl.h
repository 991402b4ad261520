#pragma once
// The controls of the GSM transmitters 3.0, 2.0 (two SIM pages), 1.2 and 1.1 (one page).
#include <vector>

#include "common/components/devicecomponentctrlbase.h"
#include "components/gsm/gsmmodel.h"
#include "components/gsm/gsmsimpage.h"

class CPindrelGsmSimComponentCtrlBase_ : public CDeviceComponentCtrlBase_ {
    Q_OBJECT
public:
    gsm::EGsmModel_ Model() const { return m_model; }
    TGsmSimPage_& Page(int index) { return *m_pages[static_cast<std::size_t>(index)]; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }

protected:
    explicit CPindrelGsmSimComponentCtrlBase_(gsm::EGsmModel_ model);
    // The derived control hands over its page members in tab order.
    void SetPages(std::vector<TGsmSimPage_*> pages) { m_pages = std::move(pages); }

    bool RepresentMemoryMap() override;
    bool FormMemoryMap(EDestination_ destination) override;
    bool LoadFromParamVault(platform::com::IUnknown* set) override;
    // False, after the page's message, when the set refuses a value.
    bool SaveToParamVault(platform::com::IUnknown* set) override;
    void LinkToMemoryMap() override;
    void AdjustMemoryMap() override;
    void InitProperiesPages() override;
    void RestoreDefaultZMFEventCodes() override {}
    void RestoreDefaultNewZMFEventCodes() override {}
    std::size_t MinimumMemoryMapSize() const override;

private:
    void NameTabs();
    // `step` on each page in tab order, the first false stopping the rest. Two pages: each is made
    // the active one while its step runs; the page that fails stays active, else the page active
    // before comes back.
    template <class Step>
    bool OnEachPage(Step step);

    gsm::EGsmModel_ m_model;
    std::vector<TGsmSimPage_*> m_pages;
};

class CPindrelGsm30ComponentCtrl : public CPindrelGsmSimComponentCtrlBase_ {
    Q_OBJECT
public:
    CPindrelGsm30ComponentCtrl();

private:
    CSimPropPage m_sim1;
    CSimPropPage m_sim2;
};

class CPindrelGsm20ComponentCtrl : public CPindrelGsmSimComponentCtrlBase_ {
    Q_OBJECT
public:
    CPindrelGsm20ComponentCtrl();

private:
    CSimPropPage m_sim1;
    CSimPropPage m_sim2;
};

class CPindrelGsm12ComponentCtrl : public CPindrelGsmSimComponentCtrlBase_ {
    Q_OBJECT
public:
    CPindrelGsm12ComponentCtrl();

private:
    CPindrelGsm12PropPage m_page;
};

class CPindrelGsm11ComponentCtrl : public CPindrelGsmSimComponentCtrlBase_ {
    Q_OBJECT
public:
    CPindrelGsm11ComponentCtrl();

private:
    CPindrelGsm11PropPage m_page;
};
