/*
 * Declares the stand-alone transmitter's two property pages and the group box for one zone. Both
 * pages derive from the platform property page and from a mix-in whose format operations work over
 * the event-code edits each page hands out through CodeEdits(). The device page hands out four
 * edits and the zones page two per zone. Each page owns one second-frequency HEX code in a
 * unique_ptr, which is replaced when a new one is set. The zones page owns its zone boxes on the
 * heap and reaches each zone's edits through them.
 */
#pragma once
// The stand-alone transmitter's pages "Прибор" (general parameters, traffic, central-station format
// and the four device event codes) and "Шлейфы" (the five zones).
#include <array>
#include <memory>
#include <span>

#include <QFont>
#include <QLabel>

#include "common/alarmpanels/eventcodeedit.h"
#include "common/alarmpanels/groups.h"
#include "common/alarmpanels/hexcodes.h"
#include "common/alarmpanels/valueedits.h"
#include "common/components/modification.h"
#include "platform/com/unknown.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/propertysheet.h"
#include "pindrelsamodel.h"

// The event-code edits of a page, for the format operations both pages share.
class TPindrelSAEventCodeEdits_ {
public:
    // These are non-virtual, so a page cannot override them; a page supplies its edits only
    // through CodeEdits().
    void SetZMFFormatAsDefault();
    void SetNewZMFFormatAsDefault();
    void RestoreDefaultZMFEventCodes();
    void RestoreDefaultNewZMFEventCodes();

protected:
    // The destructor is protected and non-virtual, so the mix-in can only be destroyed as part of
    // a page and never deleted through a pointer to it; that is why it needs no virtual
    // destructor.
    ~TPindrelSAEventCodeEdits_() = default;
    // The span holds const pointers, so callers can change the edits but cannot reseat the page's
    // array entries.
    virtual std::span<TEventCodeEdit_* const> CodeEdits() = 0;
};

class TPindrelSADevicePropPage_ : public platform::ui::PropertyPage, public TPindrelSAEventCodeEdits_ {
    Q_OBJECT
public:
    // Child-control ids 1 to 15, grouped per event-code row as label, edit, then combo; the
    // manual-test row has no combo.
    enum : int {
        IDC_OBJECTDEVICE = 1,
        IDC_TRAFFIC = 2,
        IDC_CSPROPERTIES = 3,
        IDC_EVENTCODES = 4,
        IDC_LABEL_BATTERYLOW = 5,
        IDC_EDIT_BATTERYLOW = 6,
        IDC_COMBO_BATTERYLOW = 7,
        IDC_LABEL_BLOCKING = 8,
        IDC_EDIT_BLOCKING = 9,
        IDC_COMBO_BLOCKING = 10,
        IDC_LABEL_AUTOTEST = 11,
        IDC_EDIT_AUTOTEST = 12,
        IDC_COMBO_TEST = 13,
        IDC_LABEL_MANUALTEST = 14,
        IDC_EDIT_MANUALTEST = 15,
    };
    static constexpr int HelpContext = 201;

    TPindrelSADevicePropPage_(IOldNewZMFSupportingDevice_& device, IModificationObserver_& observer);
    ~TPindrelSADevicePropPage_() override;

    // All taken over; the codes held before are destroyed.
    void SetHEXCodes(TSecondFrequencyCriterionHEXCode_* secondFrequency, std::uint8_t* frames, std::uint8_t* packages,
                     std::uint8_t* interval, IAutoTestIntervalHEXCode_* autoTest, std::uint8_t* blockingCriterion,
                     TCSFormatAndZMFVersionHEXCode_* csFormat);

    bool RepresentMemoryMap();
    bool FormMemoryMap();
    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

    // These return references into the page, valid only while the page lives.
    TEventCodeEdit_& BatteryLowEdit() { return m_batteryLow; }
    TEventCodeEdit_& BlockingEdit() { return m_blocking; }
    TEventCodeEdit_& AutoTestEdit() { return m_autoTest; }
    TEventCodeEdit_& ManualTestEdit() { return m_manualTest; }
    TFrequencyComboBox_& BatteryLowCombo() { return m_batteryLowFrequency; }
    TFrequencyComboBox_& BlockingCombo() { return m_blockingFrequency; }
    TFrequencyComboBox_& TestCombo() { return m_testFrequency; }
    TObjectDevicePropertiesEdit_& ObjectDeviceEdit() { return m_objectDevice; }
    TTrafficEdit_& TrafficEdit() { return m_traffic; }
    TCSPropertiesEdit_& CSPropertiesEdit() { return m_csProperties; }

protected:
    std::span<TEventCodeEdit_* const> CodeEdits() override { return m_codeEdits; }

private:
    // Places one row's label at labelRect and its edit at editAt with the given ids; the row's
    // frequency combo is not among its parameters.
    void PlaceRow(QLabel& label, int labelId, QRect labelRect, TEventCodeEdit_& edit, int editId, QPoint editAt);

    TObjectDevicePropertiesEdit_ m_objectDevice;
    TTrafficEdit_ m_traffic;
    TCSPropertiesEdit_ m_csProperties;
    platform::ui::GroupBox m_eventCodes;
    QLabel m_batteryLowLabel;
    TEventCodeEdit_ m_batteryLow;
    TFrequencyComboBox_ m_batteryLowFrequency;
    QLabel m_blockingLabel;
    TEventCodeEdit_ m_blocking;
    TFrequencyComboBox_ m_blockingFrequency;
    QLabel m_autoTestLabel;
    TEventCodeEdit_ m_autoTest;
    TFrequencyComboBox_ m_testFrequency;
    QLabel m_manualTestLabel;
    TEventCodeEdit_ m_manualTest;
    // Four entries, as many as the event-code edits above; CodeEdits() returns them all as one
    // span.
    std::array<TEventCodeEdit_*, 4> m_codeEdits;
    // Owned here and destroyed with the page, or when SetHEXCodes replaces it.
    std::unique_ptr<TSecondFrequencyCriterionHEXCode_> m_secondFrequency;
};

// One zone: its opening and closing codes and the frequency they are sent on.
class TPindrelSAZonePropertiesEdit_ : public platform::ui::GroupBox {
    Q_OBJECT
public:
    // Child ids inside the zone's box; sz_Control gives the box as width 234 and height 75.
    enum : int { IDC_LABEL_OPENING = 1, IDC_EDIT_OPENING = 2, IDC_COMBO_FREQUENCY = 3, IDC_LABEL_CLOSING = 4,
                 IDC_EDIT_CLOSING = 5 };
    static constexpr QSize sz_Control{234, 75};

    // zone: 0..4.
    TPindrelSAZonePropertiesEdit_(int zone, IModificationObserver_& observer);
    ~TPindrelSAZonePropertiesEdit_() override;
    bool Create(const QPoint& topLeft, QWidget* parent, int id);

    TEventCodeEdit_& ClosingEdit() { return m_closing; }
    TEventCodeEdit_& OpeningEdit() { return m_opening; }
    TFrequencyComboBox_& FrequencyCombo() { return m_frequency; }

    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

private:
    QLabel m_openingLabel;
    TEventCodeEdit_ m_opening;
    TFrequencyComboBox_ m_frequency;
    QLabel m_closingLabel;
    TEventCodeEdit_ m_closing;
};

class TPindrelSAZonesPropertyPage_ : public platform::ui::PropertyPage, public TPindrelSAEventCodeEdits_ {
    Q_OBJECT
public:
    explicit TPindrelSAZonesPropertyPage_(IModificationObserver_& observer);
    ~TPindrelSAZonesPropertyPage_() override;

    // Taken over; the code held before is destroyed.
    void SetHEXCode(TSecondFrequencyCriterionHEXCode_* secondFrequency);

    bool RepresentMemoryMap();
    bool FormMemoryMap();
    // Each zone's closing edit, opening edit and combo, zone 1 first.
    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

    // zone must be 0 to num_Zones - 1 and its box must already exist: the index is unchecked, and
    // a negative zone becomes a huge size_t.
    TPindrelSAZonePropertiesEdit_& Zone(int zone) { return *m_zones[static_cast<std::size_t>(zone)]; }

    bool onKillActive() override;

protected:
    std::span<TEventCodeEdit_* const> CodeEdits() override { return m_codeEdits; }

private:
    // One heap-allocated box per zone; Zone() dereferences these pointers.
    std::array<std::unique_ptr<TPindrelSAZonePropertiesEdit_>, pindrelsa::num_Zones> m_zones;
    // Value-initialized to null pointers, two entries per zone; CodeEdits() returns all of them at
    // once.
    std::array<TEventCodeEdit_*, 2 * pindrelsa::num_Zones> m_codeEdits{};
    std::unique_ptr<TSecondFrequencyCriterionHEXCode_> m_secondFrequency;
};
