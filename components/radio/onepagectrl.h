#pragma once
// The control of a radio model with one page of its own ("Частоты"), on the device control base:
// the page shows, forms and loads; the model's forced bytes are written on every bind. The model
// adds the binding of its codes and its parameter-set keys.
#include <cstdint>
#include <span>

#include "common/components/devicecomponentctrlbase.h"
#include "common/components/paramvaultof.h"
#include "common/components/module/devicemoduletable.h"
#include "radiocontrol.h"

template <class TPage>
class TOnePageRadioCtrl_ : public CDeviceComponentCtrlBase_ {
public:
    TPage& Page() { return m_page; }

protected:
    using TAdjust_ = void (*)(std::span<std::uint8_t>);

    TOnePageRadioCtrl_(const TDeviceModuleTable_& table, TAdjust_ adjust)
        : m_page(*this), m_table(table), m_adjust(adjust)
    {
    }

    bool RepresentMemoryMap() override { return m_page.RepresentMemoryMap(); }
    bool FormMemoryMap(EDestination_ destination) override { return m_page.FormMemoryMap(destination); }
    bool LoadFromParamVault(platform::com::IUnknown* set) override
    {
        TInternalChangesMode_ guard(*this);
        if (const auto vault = ParamVaultOf(set))
            m_page.LoadFromParamVault(vault.get());
        return true;
    }
    void AdjustMemoryMap() override { m_adjust(GetMemoryMap()); }
    void InitProperiesPages() override { Sheet().addPage(&m_page, m_page.windowTitle()); }
    void RestoreDefaultZMFEventCodes() override {}
    void RestoreDefaultNewZMFEventCodes() override {}
    std::size_t MinimumMemoryMapSize() const override { return static_cast<std::size_t>(m_table.eepromImageSize); }

    TPage m_page;

private:
    const TDeviceModuleTable_& m_table;
    TAdjust_ m_adjust;
};
