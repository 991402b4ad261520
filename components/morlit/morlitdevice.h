#pragma once
// The device page "Прибор" of the base Morlit panel: the object, central-station and traffic groups,
// and the six event codes of the panel itself with the frequency each group of them is sent on.
// The control decodes and encodes the event codes and the object number through this page.
#include <array>
#include <cstdint>
#include <memory>

#include <QLabel>

#include "common/alarmpanels/eventcodeedit.h"
#include "common/alarmpanels/groups.h"
#include "common/alarmpanels/hexcodes.h"
#include "common/alarmpanels/valueedits.h"
#include "morlithexcodes.h"
#include "morlitmemorymap.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/propertysheet.h"

class TMorlitDevicePropertyPage_ : public platform::ui::PropertyPage {
    Q_OBJECT
public:
    enum { IDC_OBJECT_GROUP = 1, IDC_CS_GROUP = 2, IDC_TRAFFIC_GROUP = 3, IDC_EVENTCODES_GROUP = 4 };
    static constexpr int HelpContext = 201;

    TMorlitDevicePropertyPage_(IOldNewZMFSupportingDevice_& device, IModificationObserver_& observer);
    ~TMorlitDevicePropertyPage_() override;

    // The page's codes over the newly bound image (the codes are taken over; those held before are
    // deleted): the second-frequency byte 88, the traffic bytes 84..86 with the auto-test code,
    // the blocking-criterion byte 90 and the central-station code over 121..122.
    void SetHEXCodes(std::unique_ptr<TSecondFrequencyCriterionHEXCode_> secondFrequency, std::uint8_t* frames,
                     std::uint8_t* packages, std::uint8_t* interval, std::unique_ptr<IAutoTestIntervalHEXCode_> autoTest,
                     std::uint8_t* blockingCriterion, std::unique_ptr<TCSFormatAndZMFVersionHEXCode_> csFormat);

    // The six event codes, by NMorlit_::EDeviceCode_.
    QString GetCode(int code) const { return Edit(code).GetCode(); }
    void SetCode(int code, const QString& text) { Edit(code).SetCode(text); }
    long GetObjectNumber() { return m_object.GetObjectNumber(); }
    void SetObjectNumber(long number) { m_object.SetObjectNumber(number); }
    std::uint8_t GetCSFormatLoByte() { return m_cs.GetCSFormatLoByte(); }
    TZMFVersion_ GetZMFVersion() const { return m_cs.GetZMFVersion(); }

    void SetZMFFormatAsDefault() { ForEachEdit(&TEventCodeEdit_::SetZMFFormatAsDefault); }
    void SetNewZMFFormatAsDefault() { ForEachEdit(&TEventCodeEdit_::SetNewZMFFormatAsDefault); }
    void RestoreDefaultZMFEventCodes() { ForEachEdit(&TEventCodeEdit_::RestoreDefaultZMFEventCode); }
    void RestoreDefaultNewZMFEventCodes() { ForEachEdit(&TEventCodeEdit_::RestoreDefaultNewZMFEventCode); }

    // The combos from the second-frequency code, then the object, central-station and traffic
    // groups; the first group that fails stops with false.
    bool RepresentMemoryMap();
    // The three groups (the first failure stops with false), then the second-frequency code.
    bool FormMemoryMap();
    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

    // Asks whether to leave a page whose check failed.
    bool onKillActive() override;

    TObjectDevicePropertiesEdit_& ObjectGroup() { return m_object; }
    TCSPropertiesEdit_& CSGroup() { return m_cs; }
    TTrafficEdit_& TrafficGroup() { return m_traffic; }
    TEventCodeEdit_& Edit(int code) { return m_edits[static_cast<std::size_t>(code)]; }
    const TEventCodeEdit_& Edit(int code) const { return m_edits[static_cast<std::size_t>(code)]; }
    TFrequencyComboBox_& ArmingCombo() { return m_armingFrequency; }
    TFrequencyComboBox_& BatteryLowCombo() { return m_batteryFrequency; }
    TFrequencyComboBox_& BlockingCombo() { return m_blockingFrequency; }
    TFrequencyComboBox_& TestCombo() { return m_testFrequency; }

private:
    bool Create();
    void ForEachEdit(void (TEventCodeEdit_::*operation)());

    IModificationObserver_& m_observer;
    TObjectDevicePropertiesEdit_ m_object;
    TCSPropertiesEdit_ m_cs;
    TTrafficEdit_ m_traffic;
    platform::ui::GroupBox m_codesBox;
    std::array<QLabel, NMorlit_::DeviceCodes> m_labels;
    std::array<TEventCodeEdit_, NMorlit_::DeviceCodes> m_edits;
    TFrequencyComboBox_ m_armingFrequency;
    TFrequencyComboBox_ m_batteryFrequency;
    TFrequencyComboBox_ m_blockingFrequency;
    TFrequencyComboBox_ m_testFrequency;
    std::unique_ptr<TSecondFrequencyCriterionHEXCode_> m_secondFrequency;
};

// The question of a page whose check failed: true when the installer chooses to leave it.
bool MorlitMayLeaveInvalidPage(QWidget* page);
