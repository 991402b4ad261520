#pragma once
// The controls of the Zelvar 2.0 and 1.5 panels: five pages over the 2048-byte image, a record
// of every programming in the panel's event log and the fixed service bytes at every save.
#include <array>

#include "common/components/devicecomponentctrlbase.h"
#include "common/components/module/devicemoduletable.h"
#include "components/zelvar/zelvarmodel.h"
#include "components/zelvar/zelvarpages.h"

class TZelvarComponentCtrl_ : public CDeviceComponentCtrlBase_ {
    Q_OBJECT
public:
    const zelvar::TLayout_& Layout() const { return m_layout; }

    CGeneralPropPage& GeneralPage() { return m_general; }
    CPartitionPropPage& PartitionPage() { return m_partition; }
    CZoneFeaturesPropPage& ZoneFeaturesPage() { return m_zoneFeatures; }
    CZoneReactionPropPage& ZoneReactionPage() { return m_zoneReaction; }
    COtherReactionPropPage& OtherReactionPage() { return m_otherReaction; }

protected:
    TZelvarComponentCtrl_(const zelvar::TLayout_& layout, const TDeviceModuleTable_& table);

    bool RepresentMemoryMap() override;
    bool FormMemoryMap(EDestination_ destination) override;
    bool LoadFromParamVault(platform::com::IUnknown* set) override;
    bool SaveToParamVault(platform::com::IUnknown* set) override;
    void LinkToMemoryMap() override;
    void AdjustMemoryMap() override;
    void InitProperiesPages() override;
    void RestoreDefaultZMFEventCodes() override {}
    void RestoreDefaultNewZMFEventCodes() override {}
    std::size_t MinimumMemoryMapSize() const override { return zelvar::kImageSize; }

private:
    // In page order: tabs, binding, showing, forming and the parameter set.
    std::array<TZelvarPage_*, 5> Pages();

    const zelvar::TLayout_& m_layout;
    const TDeviceModuleTable_& m_table;
    CGeneralPropPage m_general;
    CPartitionPropPage m_partition;
    CZoneFeaturesPropPage m_zoneFeatures;
    CZoneReactionPropPage m_zoneReaction;
    COtherReactionPropPage m_otherReaction;
};

class CZelvar20ComponentCtrl : public TZelvarComponentCtrl_ {
    Q_OBJECT
public:
    CZelvar20ComponentCtrl();
};

class CZelvar15ComponentCtrl : public TZelvarComponentCtrl_ {
    Q_OBJECT
public:
    CZelvar15ComponentCtrl();
};
