/*
 * Declares the Qt group boxes and page that edit the Morlit-2M zone settings and move them between
 * their controls, HEX-code objects over the memory map, and a parameter vault. An event-code edit
 * pairs a two-letter code edit and a frequency combo with one owned TMorlit2MEventHEXCode_. A zone
 * edit holds four such edits beside its state, criterion, 24-hour, delay and filter controls, and
 * owns the zone's delay, filter and register codes. The zones page holds four zone edits plus the
 * arm/disarm filter and criterion and builds them on demand: its accessors call EnsureMade()
 * first, and zone codes handed over before then wait in m_zoneCodes.
 */
#pragma once
// The event-code edit of the Morlit-2M (a code and its frequency), the zone edit and the zones
// page "Шлейфы".
#include <array>
#include <memory>
#include <optional>

#include <QCheckBox>

#include "common/alarmpanels/eventcodeedit.h"
#include "common/alarmpanels/valueedits.h"
#include "common/components/modification.h"
#include "morlit2mdeferredpage.h"
#include "morlit2mhexcodes.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/propertysheet.h"

class QLabel;

// A 203 x 47 group: "Код события:", the two-letter edit and the frequency combo.
class TMorlit2MEventCodeEdit_ : public platform::ui::GroupBox {
    Q_OBJECT
public:
    // Observer and both keys may be left empty here and supplied later through SetObserver and
    // SetParameterNames.
    TMorlit2MEventCodeEdit_(IModificationObserver_* observer = nullptr, const TParameterName_& codeKey = {},
                            const TParameterName_& frequencyKey = {});
    ~TMorlit2MEventCodeEdit_() override;

    bool Create(const QString& caption, const QPoint& topLeft, QWidget* parent, int id);
    void SetParameterNames(const TParameterName_& codeKey, const TParameterName_& frequencyKey);
    // This and the other m_code forwarders below touch only the code edit; the frequency combo and
    // the HEX code are left as they are.
    void SetDefaultCodes(const QString& zmf, const QString& newZMF) { m_code->SetDefaultCodes(zmf, newZMF); }
    void SetObserver(IModificationObserver_* observer) { m_observer = observer; }
    void SetZMFFormatAsDefault() { m_code->SetZMFFormatAsDefault(); }
    void SetNewZMFFormatAsDefault() { m_code->SetNewZMFFormatAsDefault(); }
    void RestoreDefaultZMFEventCode() { m_code->RestoreDefaultZMFEventCode(); }
    void RestoreDefaultNewZMFEventCode() { m_code->RestoreDefaultNewZMFEventCode(); }
    // Takes ownership: a code set earlier is destroyed when replaced, and an empty pointer leaves
    // the edit with no code.
    void SetHEXCode(std::unique_ptr<TMorlit2MEventHEXCode_> code) { m_hex = std::move(code); }

    bool RepresentMemoryMap();
    bool FormMemoryMap();
    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

    // Plain pointers for callers to reach the inner controls; no ownership passes.
    TEventCodeEdit_* CodeEdit() const { return m_code; }
    TFrequencyComboBox_* FrequencyCombo() const { return m_frequency; }

private:
    void Notify();

    // May be null, as the constructor's default allows.
    IModificationObserver_* m_observer;
    QLabel* m_label = nullptr;
    TEventCodeEdit_* m_code;
    TFrequencyComboBox_* m_frequency;
    // Empty until SetHEXCode is called.
    std::unique_ptr<TMorlit2MEventHEXCode_> m_hex;
};

// One zone: initial state, four event codes, blocking criterion, 24-hour flag, delays and filter.
class TMorlit2MZonePropertiesEdit_ : public platform::ui::GroupBox {
    Q_OBJECT
public:
    // The values run 0 to 3, the only indexes Event() can take.
    enum EEvent_ { evAlarm, evRestore, evBlocking, evUnblocking };

    explicit TMorlit2MZonePropertiesEdit_(IModificationObserver_* observer = nullptr);
    ~TMorlit2MZonePropertiesEdit_() override;

    bool Create(const QString& caption, const QPoint& topLeft, QWidget* parent, int id);
    // The zone's keys: the ordinal ("First" .. "Fourth") followed by "Zone" and each suffix.
    void SetParameterNames(const QString& prefix);
    void SetDefaultCodes(const std::array<QString, 8>& codes);
    void SetObserver(IModificationObserver_* observer);
    // Every code but the criterion is moved in and owned by the edit; the criterion is a plain
    // byte pointer, so that byte stays owned elsewhere and must outlive the edit's use of it.
    void SetHEXCodes(std::uint8_t* criterion, std::unique_ptr<TMorlit2MEntranceOrExitDelayHEXCode_> entrance,
                     std::unique_ptr<TMorlit2MEntranceOrExitDelayHEXCode_> exit, std::unique_ptr<TFilterHEXCode_> filter,
                     std::unique_ptr<TMorlit2MZoneConfigurationRegisterHEXCode_> reg,
                     std::array<std::unique_ptr<TMorlit2MEventHEXCode_>, 4> events);
    void SetZMFFormatAsDefault();
    void SetNewZMFFormatAsDefault();
    void RestoreDefaultZMFEventCodes();
    void RestoreDefaultNewZMFEventCodes();

    bool RepresentMemoryMap();
    bool FormMemoryMap();
    void LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

    // No range check: std::array::operator[] with i outside 0..3 is undefined behaviour.
    TMorlit2MEventCodeEdit_* Event(int i) const { return m_events[static_cast<std::size_t>(i)]; }
    TInitialStateComboBox_* InitialState() const { return m_initialState; }
    TSmartPositiveByteValueEdit_* Criterion() const { return m_criterion; }
    QCheckBox* Hour24() const { return m_24hour; }
    TSmartIntegerValueEdit_* Entrance() const { return m_entrance; }
    TSmartIntegerValueEdit_* Exit() const { return m_exit; }
    TSmartIntegerValueEdit_* Filter() const { return m_filter; }

private:
    void On24HourClicked();
    void Notify();

    IModificationObserver_* m_observer;
    TInitialStateComboBox_* m_initialState;
    // Null until the event edits are created.
    std::array<TMorlit2MEventCodeEdit_*, 4> m_events{};
    TSmartPositiveByteValueEdit_* m_criterion;
    QCheckBox* m_24hour = nullptr;
    TSmartIntegerValueEdit_* m_entrance;
    TSmartIntegerValueEdit_* m_exit;
    TSmartIntegerValueEdit_* m_filter;
    std::array<QLabel*, 2> m_delayLabels{};
    // Not owned; null until a criterion byte is supplied.
    std::uint8_t* m_criterionByte = nullptr;
    std::unique_ptr<TMorlit2MEntranceOrExitDelayHEXCode_> m_entranceCode;
    std::unique_ptr<TMorlit2MEntranceOrExitDelayHEXCode_> m_exitCode;
    std::unique_ptr<TFilterHEXCode_> m_filterCode;
    std::unique_ptr<TMorlit2MZoneConfigurationRegisterHEXCode_> m_register;
    QString m_24hourKey;
};

// Per zone, in the order of the zones page's binding.
struct TMorlit2MZoneHEXCodes_ {
    // Not owned, unlike the other members, whose ownership moves along with the struct.
    std::uint8_t* criterion = nullptr;
    std::unique_ptr<TMorlit2MEntranceOrExitDelayHEXCode_> entrance;
    std::unique_ptr<TMorlit2MEntranceOrExitDelayHEXCode_> exit;
    std::unique_ptr<TFilterHEXCode_> filter;
    std::unique_ptr<TMorlit2MZoneConfigurationRegisterHEXCode_> reg;
    // Four codes, one per event edit of the zone.
    std::array<std::unique_ptr<TMorlit2MEventHEXCode_>, 4> events;
};

// Zones page on the deferred base: Make() is the override that builds its controls, and the
// accessors below call EnsureMade() before returning them.
class TMorlit2MZonesPropertyPage_ : public TMorlit2MDeferredPage_ {
    Q_OBJECT
public:
    explicit TMorlit2MZonesPropertyPage_(IModificationObserver_* observer);
    ~TMorlit2MZonesPropertyPage_() override;

    // The zone array holds unique_ptrs and is taken by value, so callers must move it in; the
    // arm/disarm criterion byte is not owned.
    void SetHEXCodes(std::array<TMorlit2MZoneHEXCodes_, 4> zones, std::unique_ptr<TFilterHEXCode_> armDisarmFilter,
                     std::uint8_t* armDisarmCriterion);
    void SetZMFFormatAsDefault();
    void SetNewZMFFormatAsDefault();
    void RestoreDefaultZMFEventCodes();
    void RestoreDefaultNewZMFEventCodes();
    // Goes through the base's Represent(); the page's own work is in the RepresentNow override.
    bool RepresentMemoryMap() { return Represent(); }
    bool FormMemoryMap();
    void LoadFromParamVault(platform::com::IUnknown* set);
    // Every key; false when the set refused one.
    bool SaveToParamVault(platform::com::IUnknown* set) const;

    // Zones are numbered from 1: Zone(1) returns m_zones[0] and Zone(4) m_zones[3], while 0 or 5
    // would index outside the array.
    TMorlit2MZonePropertiesEdit_* Zone(int zone) const
    {
        EnsureMade();
        return m_zones[static_cast<std::size_t>(zone - 1)];
    }
    TSmartIntegerValueEdit_* ArmDisarmFilter() const
    {
        EnsureMade();
        return m_armFilter;
    }
    TSmartPositiveByteValueEdit_* ArmDisarmCriterion() const
    {
        EnsureMade();
        return m_armCriterion;
    }

    QStringList ParameterNames() const override;

protected:
    void Make() override;
    bool RepresentNow() override;
    bool ReadsCleanly() const override;

private:
    // Null until Make() creates the zone edits.
    std::array<TMorlit2MZonePropertiesEdit_*, 4> m_zones{};
    TSmartIntegerValueEdit_* m_armFilter = nullptr;
    TSmartPositiveByteValueEdit_* m_armCriterion = nullptr;
    std::unique_ptr<TFilterHEXCode_> m_armFilterCode;
    // Not owned, like the zones' criterion bytes.
    std::uint8_t* m_armCriterionByte = nullptr;
    // The zones' codes, until the zone edits are made.
    std::optional<std::array<TMorlit2MZoneHEXCodes_, 4>> m_zoneCodes;
};
