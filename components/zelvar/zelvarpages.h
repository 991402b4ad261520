/*
 * Declares the panels of the Zelvar controls and the five property pages that hold them. Each
 * group or matrix derives from TZelvarPanel_, whose FormMemoryMap calls the CheckBeforeForming
 * override first and lets its elements write bytes only when that returns true. Panels without an
 * override keep the default, which accepts every value. A page constructor creates its panels
 * through Place, which parents them to the page and appends them to its list, and the page's
 * operations then walk that list. The image span given to BindToMemoryMap is kept by reference,
 * not copied, in each panel.
 */
#pragma once
// The five pages of the Zelvar controls and the groups and matrices on them.
#include <array>
#include <vector>

#include "common/components/modification.h"
#include "components/zelvar/zelvarpanel.h"
#include "platform/ui/propertysheet.h"

// --- the groups of "Общие" ---

class CGeneralPropPageIntervalEdit : public TZelvarGroup_ {
public:
    CGeneralPropPageIntervalEdit(IModificationObserver_& observer, const zelvar::TLayout_& layout);

protected:
    // Called by the inherited FormMemoryMap before any element writes; a false return makes that
    // call fail with no byte of this group written.
    bool CheckBeforeForming() override;

private:
    // These are non-owning pointers to edits that Add has parented to this group. They are
    // value-initialized to null, so they stay null until the constructor fills them.
    std::array<TZelvarIntegerEdit_*, 6> m_edits{};
};

class CGeneralPropPageTransmitEdit : public TZelvarGroup_ {
public:
    CGeneralPropPageTransmitEdit(IModificationObserver_& observer, const zelvar::TLayout_& layout);

protected:
    bool CheckBeforeForming() override;

private:
    TZelvarIntegerEdit_* m_format = nullptr;
    TZelvarIntegerEdit2_* m_packs = nullptr;
    TZelvarIntegerEdit2_* m_frames = nullptr;
};

class CGeneralPropPageAutoTestEdit : public TZelvarGroup_ {
public:
    CGeneralPropPageAutoTestEdit(IModificationObserver_& observer, const zelvar::TLayout_& layout);

protected:
    bool CheckBeforeForming() override;

private:
    TZelvarIntegerEdit3_* m_armed = nullptr;
    TZelvarIntegerEdit3_* m_disarmed = nullptr;
    TZelvarIntegerEdit2_* m_packs = nullptr;
    TZelvarIntegerEdit2_* m_frames = nullptr;
};

class CGeneralPropPageMiscEdit : public TZelvarGroup_ {
public:
    CGeneralPropPageMiscEdit(IModificationObserver_& observer, const zelvar::TLayout_& layout);
    // Writes every box; then, in 2.0, refuses indication together with announcement.
    bool FormMemoryMap() override;

private:
    // Kept apart from the element list so FormMemoryMap can read both boxes after they are
    // written.
    TZelvarCheckBox_* m_indication = nullptr;
    TZelvarCheckBox_* m_announcement = nullptr;
};

class CGeneralPropPageCodeEdit : public TZelvarGroup_ {
public:
    CGeneralPropPageCodeEdit(IModificationObserver_& observer, const zelvar::TLayout_& layout);

protected:
    bool CheckBeforeForming() override;

private:
    TZelvarTextEdit2_* m_master = nullptr;
    TZelvarTextEdit2_* m_technician = nullptr;
};

class CGeneralPropPageExceptEdit : public TZelvarGroup_ {
public:
    CGeneralPropPageExceptEdit(IModificationObserver_& observer, const zelvar::TLayout_& layout);
};

// --- the matrices ---

class CPartitionEdit : public TZelvarMatrix_ {
public:
    CPartitionEdit(IModificationObserver_& observer, const zelvar::TLayout_& layout);
    // Writes every box and number, then the flag of byte 37 (areas 2..6 empty).
    bool FormMemoryMap() override;

protected:
    bool CheckBeforeForming() override;

private:
    // One object-number edit per area, six in all. CheckBeforeForming runs only if the
    // FormMemoryMap override still goes through the inherited one, since the base calls the check
    // inside its own FormMemoryMap.
    std::array<TZelvarIntegerEdit_*, 6> m_objectNumbers{};
};

class CZoneFeaturesEdit : public TZelvarMatrix_ {
public:
    CZoneFeaturesEdit(IModificationObserver_& observer, const zelvar::TLayout_& layout);

protected:
    bool CheckBeforeForming() override;

private:
    std::array<TZelvarIntegerEdit_*, 6> m_sensitivity{};
    std::array<TZelvarIntegerEdit4_*, 6> m_paired{};
};

class CZoneAlarmReactionEdit : public TZelvarMatrix_ {
public:
    CZoneAlarmReactionEdit(IModificationObserver_& observer, const zelvar::TLayout_& layout);
};

class CZoneFaultReactionEdit : public TZelvarMatrix_ {
public:
    CZoneFaultReactionEdit(IModificationObserver_& observer, const zelvar::TLayout_& layout);
};

class COtherReactionFaultEdit : public TZelvarMatrix_ {
public:
    COtherReactionFaultEdit(IModificationObserver_& observer, const zelvar::TLayout_& layout);

protected:
    bool CheckBeforeForming() override;

private:
    std::array<TZelvarIntegerEdit_*, 4> m_intervals{};
};

class COtherReactionArmEdit : public TZelvarMatrix_ {
public:
    COtherReactionArmEdit(IModificationObserver_& observer, const zelvar::TLayout_& layout);
};

// --- the pages ---

// A page holding panels; every operation runs over them in order and stops at a refusal.
class TZelvarPage_ : public platform::ui::PropertyPage, public TModifiableBase_ {
    Q_OBJECT
public:
    // The page keeps no image of its own; each panel holds the span, so the buffer must stay alive
    // and in place while the page is used.
    void BindToMemoryMap(std::span<std::uint8_t> image);
    bool RepresentMemoryMap();
    bool FormMemoryMap();
    // Within one panel, every element still loads or saves after another fails, because
    // TZelvarElements_ uses AllSucceed.
    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set);

    // The pointers are non-owning and come in placement order, which is also the order of every
    // operation.
    const std::vector<IZelvarPanel_*>& Panels() const { return m_panels; }

protected:
    // Protected, so only the derived pages can construct it.
    TZelvarPage_(IModificationObserver_& observer, const QString& caption, int dialogId);
    // Places the panel at `topLeft` with `id`, in the order of the operations.
    template <class TPanel>
    TPanel* Place(TPanel* panel, const QPoint& topLeft, int id)
    {
        // Parents the panel to this page, so Qt deletes it with the page; m_panels only points at
        // it.
        panel->Create(topLeft, this, id);
        // Placement order decides which panel's check runs, and which refusal shows, first.
        m_panels.push_back(panel);
        return panel;
    }
    void FitToPanels();

private:
    std::vector<IZelvarPanel_*> m_panels;
};

class CGeneralPropPage : public TZelvarPage_ {
    Q_OBJECT
public:
    CGeneralPropPage(IModificationObserver_& observer, const zelvar::TLayout_& layout);
};

class CPartitionPropPage : public TZelvarPage_ {
    Q_OBJECT
public:
    CPartitionPropPage(IModificationObserver_& observer, const zelvar::TLayout_& layout);
    // The matrix is a Qt child of the page; the pointer is valid only while the page lives.
    CPartitionEdit* Matrix() const { return m_matrix; }

private:
    CPartitionEdit* m_matrix;
};

class CZoneFeaturesPropPage : public TZelvarPage_ {
    Q_OBJECT
public:
    CZoneFeaturesPropPage(IModificationObserver_& observer, const zelvar::TLayout_& layout);
    CZoneFeaturesEdit* Matrix() const { return m_matrix; }

private:
    CZoneFeaturesEdit* m_matrix;
};

class CZoneReactionPropPage : public TZelvarPage_ {
    Q_OBJECT
public:
    CZoneReactionPropPage(IModificationObserver_& observer, const zelvar::TLayout_& layout);
    CZoneAlarmReactionEdit* AlarmMatrix() const { return m_alarm; }
    CZoneFaultReactionEdit* FaultMatrix() const { return m_fault; }

private:
    CZoneAlarmReactionEdit* m_alarm;
    CZoneFaultReactionEdit* m_fault;
};

class COtherReactionPropPage : public TZelvarPage_ {
    Q_OBJECT
public:
    COtherReactionPropPage(IModificationObserver_& observer, const zelvar::TLayout_& layout);
    COtherReactionFaultEdit* FaultMatrix() const { return m_fault; }
    COtherReactionArmEdit* ArmMatrix() const { return m_arm; }

private:
    COtherReactionArmEdit* m_arm;
    COtherReactionFaultEdit* m_fault;
};
