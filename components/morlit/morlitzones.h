#pragma once
// The zones page "Шлейфы" of the base Morlit panel: four zone groups (zones 1, 2, 3 and 5) and the
// panel's exit time. The page owns the zone-flag codes; the control decodes and encodes the
// zones' event codes through the groups' edits.
#include <array>
#include <cstdint>
#include <memory>

#include <QCheckBox>
#include <QLabel>

#include "common/alarmpanels/eventcodeedit.h"
#include "common/alarmpanels/hexcodes.h"
#include "common/alarmpanels/valueedits.h"
#include "morlithexcodes.h"
#include "morlitmemorymap.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/propertysheet.h"

// Told when a zone's "24-х часовой шлейф:" changes.
class I24HourZonesObserver_ {
public:
    virtual ~I24HourZonesObserver_() = default;
    virtual void On24HourZoneChanged() = 0;
};

// The keys of one zone group.
struct TMorlitZoneKeys_ {
    TParameterKey_ alarmCode;
    TParameterKey_ restoreCode;
    TParameterKey_ frequency;
    TParameterKey_ initialState;  // "True": "Замкнут"
    TParameterKey_ hour24;        // inverted: "True" is not a 24-hour zone
    TParameterKey_ entranceDelay;
    TParameterKey_ exitDelay;
    TParameterKey_ filter;
};

// One zone: initial state, alarm and restore codes with their frequency, the 24-hour and
// exit-delay flags, the entrance delay and the filter time. A group box of 218 x 317 pixels.
class TMorlitZonePropertiesEdit_ : public platform::ui::GroupBox {
    Q_OBJECT
public:
    enum {
        IDC_LABEL_INITIALSTATE = 1,
        IDC_COMBO_INITIALSTATE = 2,
        IDC_GROUP_EVENTS = 3,
        IDC_LABEL_ALARM = 4,
        IDC_EDIT_ALARM = 5,
        IDC_LABEL_RESTORE = 6,
        IDC_EDIT_RESTORE = 7,
        IDC_LABEL_FREQUENCY = 8,
        IDC_COMBO_FREQUENCY = 9,
        IDC_CHECK_24HOUR = 10,
        IDC_LABEL_ENTRANCEDELAY = 11,
        IDC_EDIT_ENTRANCEDELAY = 12,
        IDC_CHECK_EXITDELAY = 13,
        IDC_GROUP_DELAYS = 14,
        IDC_LABEL_FILTER = 15,
        IDC_EDIT_FILTER = 16,
    };
    static constexpr QSize sz_Control{218, 317};

    TMorlitZonePropertiesEdit_();
    ~TMorlitZonePropertiesEdit_() override;

    // Both observers are the page's to set, before Create.
    void SetObservers(IModificationObserver_* observer, I24HourZonesObserver_* hour24Observer);
    void SetKeys(const TMorlitZoneKeys_& keys);
    void SetDefaultCodes(const NMorlit_::TDefaultCodes_& alarm, const NMorlit_::TDefaultCodes_& restore);
    virtual bool Create(const QString& caption, const QPoint& topLeft, QWidget* parent, int id);

    // The zone's entrance-delay byte and filter code (taken over; the one held before is deleted).
    void SetHEXCodes(std::uint8_t* entranceDelay, std::unique_ptr<TFilterHEXCode_> filter);

    QString GetAlarmCode() const { return m_alarm.GetCode(); }
    void SetAlarmCode(const QString& code) { m_alarm.SetCode(code); }
    QString GetRestoreCode() const { return m_restore.GetCode(); }
    void SetRestoreCode(const QString& code) { m_restore.SetCode(code); }
    // 1 "Разомкнут" (open at rest), 0 "Замкнут"; anything but "Замкнут" reads as 1.
    int GetInitialState() const;
    void SetInitialState(int state);
    bool Get24HourFlag() const { return m_24hour.checkState() == Qt::Checked; }
    // Runs the 24-hour reaction.
    void Set24HourFlag(bool hour24);
    bool GetExitDelayFlag() const { return m_exitDelay.checkState() == Qt::Checked; }
    void SetExitDelayFlag(bool on) { m_exitDelay.setChecked(on); }

    // Runs `operation` on the alarm-code edit, then on the restore-code edit.
    void ForBothEdits(void (TEventCodeEdit_::*operation)());

    // The entrance delay and the filter time from the image.
    virtual bool RepresentMemoryMap();
    // The entrance delay (0..255) and the filter time into the image.
    virtual bool FormMemoryMap();
    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

    TInitialStateComboBox_& InitialStateCombo() { return m_initialState; }
    TEventCodeEdit_& AlarmEdit() { return m_alarm; }
    TEventCodeEdit_& RestoreEdit() { return m_restore; }
    TFrequencyComboBox_& FrequencyCombo() { return m_frequency; }
    QCheckBox& Hour24CheckBox() { return m_24hour; }
    QCheckBox& ExitDelayCheckBox() { return m_exitDelay; }
    TSmartByteValueEdit_& EntranceDelayEdit() { return m_entranceDelay; }
    QLabel& EntranceDelayLabel() { return m_entranceDelayLabel; }
    TSmartIntegerValueEdit_& FilterEdit() { return m_filter; }

private:
    // Checked disables the entrance delay and the exit-delay flag; then both observers are told.
    void On24HourClicked();
    void Notify();

    QLabel m_initialStateLabel;
    TInitialStateComboBox_ m_initialState;
    platform::ui::GroupBox m_eventsBox;
    QLabel m_alarmLabel;
    TEventCodeEdit_ m_alarm;
    QLabel m_restoreLabel;
    TEventCodeEdit_ m_restore;
    QLabel m_frequencyLabel;
    TFrequencyComboBox_ m_frequency;
    platform::ui::GroupBox m_delaysBox;
    QCheckBox m_24hour;
    QLabel m_entranceDelayLabel;
    TSmartByteValueEdit_ m_entranceDelay;
    QCheckBox m_exitDelay;
    QLabel m_filterLabel;
    TSmartIntegerValueEdit_ m_filter;
    std::uint8_t* m_entranceDelayByte = nullptr;
    std::unique_ptr<TFilterHEXCode_> m_filterCode;
    TParameterName_ m_initialStateKey;
    TParameterName_ m_hour24Key;
    TParameterName_ m_exitDelayKey;
    IModificationObserver_* m_observer = nullptr;
    I24HourZonesObserver_* m_hour24Observer = nullptr;
};

// The zone-flag codes and bytes of the zones page over one image.
struct TMorlitZonesHEXCodes_ {
    std::uint8_t* exitTime = nullptr;
    std::unique_ptr<TSecondFrequencyCriterionHEXCode_> secondFrequency;
    std::unique_ptr<T24HourZonesHEXCode_> hour24;
    std::unique_ptr<TInitialStatesHEXCode_> initialStates;
    std::unique_ptr<TExitDelaysHEXCode_> exitDelays;
    std::array<std::uint8_t*, NMorlit_::Zones> entranceDelays{};
    std::array<std::unique_ptr<TFilterHEXCode_>, NMorlit_::Zones> filters;
};

class TMorlitZonesPropertyPage_ : public platform::ui::PropertyPage, public I24HourZonesObserver_ {
    Q_OBJECT
public:
    enum { IDC_ZONE_FIRST = 240, IDC_EXITDELAY_GROUP = 244, IDC_EXITDELAY_LABEL = 245, IDC_EXITDELAY_EDIT = 246 };
    static constexpr int ExitTimeHelpContext = 211;

    explicit TMorlitZonesPropertyPage_(IModificationObserver_& observer);
    ~TMorlitZonesPropertyPage_() override;

    // Takes over the codes of the newly bound image; those held before are deleted.
    void SetHEXCodes(TMorlitZonesHEXCodes_ codes);

    // Zone groups by zone index 0..3 (zones 1, 2, 3, 5).
    TMorlitZonePropertiesEdit_& Zone(int zoneIndex) { return m_zones[static_cast<std::size_t>(zoneIndex)]; }
    const TMorlitZonePropertiesEdit_& Zone(int zoneIndex) const { return m_zones[static_cast<std::size_t>(zoneIndex)]; }

    void SetZMFFormatAsDefault() { ForEachEdit(&TEventCodeEdit_::SetZMFFormatAsDefault); }
    void SetNewZMFFormatAsDefault() { ForEachEdit(&TEventCodeEdit_::SetNewZMFFormatAsDefault); }
    void RestoreDefaultZMFEventCodes() { ForEachEdit(&TEventCodeEdit_::RestoreDefaultZMFEventCode); }
    void RestoreDefaultNewZMFEventCodes() { ForEachEdit(&TEventCodeEdit_::RestoreDefaultNewZMFEventCode); }

    // Every zone group is shown; false when one failed.
    virtual bool RepresentMemoryMap();
    // The first zone group that fails stops with false.
    virtual bool FormMemoryMap();
    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

    // All four zones 24-hour: the exit time is disabled; otherwise enabled.
    void On24HourZoneChanged() override;
    bool onKillActive() override;

    TSmartByteValueEdit_& ExitTimeEdit() { return m_exitTime; }
    platform::ui::GroupBox& ExitDelayBox() { return m_exitDelayBox; }

private:
    bool Create();
    // Both code edits of every zone group, zone groups in order.
    void ForEachEdit(void (TEventCodeEdit_::*operation)());

    IModificationObserver_& m_observer;
    TMorlitZonesHEXCodes_ m_codes;
    std::array<TMorlitZonePropertiesEdit_, NMorlit_::Zones> m_zones;
    platform::ui::GroupBox m_exitDelayBox;
    QLabel m_exitTimeLabel;
    TSmartByteValueEdit_ m_exitTime;
};
