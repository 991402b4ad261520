/*
 * Builds the zones page of the base Morlit panel: four zone groups, one each for zones 1, 2, 3 and
 * 5, and an exit-time group below them. Each zone group edits an initial state, alarm and restore
 * codes, a transmission frequency, the 24-hour flag, entrance delay, exit-delay flag and filter
 * time, and moves them between its controls, the bound image and the parameter vault. The page
 * binds the image through SetHEXCodes; RepresentMemoryMap then fills the controls from the flag
 * bytes and the second-frequency code, and FormMemoryMap writes them back. A 24-hour zone disables
 * its own delays.
 */
#include "morlitzones.h"

#include "common/alarmpanels/parameters.h"
#include "common/alarmpanels/strings.h"
#include "common/alarmpanels/uisupport.h"
#include "morlitdevice.h"
#include "platform/ui/fonts.h"
#include "platform/ui/help.h"

using namespace NMorlit_;
using TError = IHEXCode_::THEXCodeConversionError_;
namespace keys = NParameterKeys_;

namespace {

constexpr int kEntranceDelayHelp = 213;
constexpr int kFilterHelp = 212;
constexpr int kFilterDigits = 4;

// Wraps TFilterHEXCode_::CorrectValue as a plain function so it can be handed to the filter edit
// as its correction.
long CorrectFilter(long seconds)
{
    return TFilterHEXCode_::CorrectValue(seconds);
}

// A label at (left, top)-(right, bottom) of `box`.
void PlaceLabel(platform::ui::GroupBox& box, QLabel& label, const QString& text, QPoint from, QPoint to, int id)
{
    label.setText(text);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setObjectName(QString::number(id));
    // The corners are given inclusive of the right and bottom edge, so one is taken off: (12,
    // 21)-(122, 34) gives a rectangle 110 wide and 13 high.
    box.placeWidget(&label, QRect(from, to - QPoint(1, 1)));
}

// An inner frame of a zone group, behind the controls it frames.
void PlaceFrame(platform::ui::GroupBox& box, platform::ui::GroupBox& frame, const QString& caption, QPoint from, QPoint to, int id)
{
    frame.setTitle(caption);
    frame.setObjectName(QString::number(id));
    box.placeWidget(&frame, QRect(from, to - QPoint(1, 1)));
    // Lowered to the bottom of the stacking order so the frame, placed before the controls inside
    // it, never covers them.
    frame.lower();
}

// "True" / "False" of a check box; none in no definite state.
std::optional<QString> FlagText(const QCheckBox& box, bool checkedIsTrue)
{
    // A partially checked box has no value, and the caller then writes no parameter for it.
    if (box.checkState() == Qt::PartiallyChecked)
        return std::nullopt;
    const bool checked = box.checkState() == Qt::Checked;
    // checkedIsTrue says which state reads as True; the 24-hour box passes false, so a checked box
    // is saved as False.
    return (checked == checkedIsTrue ? keys::True : keys::False).toQString();
}

// One key set per zone index; the fourth row uses zone 5's keys to match ZoneNumbers.
const std::array<TMorlitZoneKeys_, Zones> kZoneKeys{{
    {keys::mdKZ1, keys::mdNR1, keys::cbFreq1, keys::cbDef1, keys::cbOff1, keys::ceDelay1, keys::cbDelay1, keys::ceFilt1},
    {keys::mdKZ2, keys::mdNR2, keys::cbFreq2, keys::cbDef2, keys::cbOff2, keys::ceDelay2, keys::cbDelay2, keys::ceFilt2},
    {keys::mdKZ3, keys::mdNR3, keys::cbFreq3, keys::cbDef3, keys::cbOff3, keys::ceDelay3, keys::cbDelay3, keys::ceFilt3},
    {keys::mdKZ5, keys::mdNR5, keys::cbFreq5, keys::cbDef5, keys::cbOff5, keys::ceDelay5, keys::cbDelay5, keys::ceFilt5},
}};

}  // namespace

// --- zone group ---

TMorlitZonePropertiesEdit_::TMorlitZonePropertiesEdit_()
    : m_entranceDelay(kEntranceDelayHelp, TParameterName_()),
      m_filter(kFilterDigits, kFilterHelp, &CorrectFilter)
{
}

TMorlitZonePropertiesEdit_::~TMorlitZonePropertiesEdit_() = default;

void TMorlitZonePropertiesEdit_::SetObservers(IModificationObserver_* observer, I24HourZonesObserver_* hour24Observer)
{
    // Either observer may be null; Notify and On24HourClicked check before calling.
    m_observer = observer;
    m_hour24Observer = hour24Observer;
}

void TMorlitZonePropertiesEdit_::SetKeys(const TMorlitZoneKeys_& keys)
{
    m_alarm.SetParameterName(keys.alarmCode);
    m_restore.SetParameterName(keys.restoreCode);
    m_frequency.SetParameterName(keys.frequency);
    // The initial-state combo and the two check boxes have no vault code of their own, so their
    // keys are kept here for LoadFromParamVault and SaveToParamVault.
    m_initialStateKey = keys.initialState;
    m_hour24Key = keys.hour24;
    m_entranceDelay.SetParameterName(keys.entranceDelay);
    m_exitDelayKey = keys.exitDelay;
    m_filter.SetParameterName(keys.filter);
}

void TMorlitZonePropertiesEdit_::SetDefaultCodes(const TDefaultCodes_& alarm, const TDefaultCodes_& restore)
{
    // The two-letter factory codes for ZMF and new ZMF, converted from Latin-1.
    m_alarm.SetDefaultCodes(QString::fromLatin1(alarm.zmf), QString::fromLatin1(alarm.newZMF));
    m_restore.SetDefaultCodes(QString::fromLatin1(restore.zmf), QString::fromLatin1(restore.newZMF));
}

bool TMorlitZonePropertiesEdit_::Create(const QString& caption, const QPoint& topLeft, QWidget* parent, int id)
{
    setTitle(caption);
    // Places the group at topLeft with the fixed size sz_Control; the children below use
    // coordinates inside it.
    alarmpanels::PlaceChild(this, QRect(topLeft, sz_Control), parent, id);

    PlaceLabel(*this, m_initialStateLabel, QStringLiteral("Исходное состояние:"), {12, 21}, {122, 34},
               IDC_LABEL_INITIALSTATE);
    // Each Create that fails returns false at once, leaving the children placed so far and making
    // no signal connections.
    if (!m_initialState.Create(QPoint(123, 16), this, IDC_COMBO_INITIALSTATE))
        return false;
    PlaceFrame(*this, m_eventsBox, QStringLiteral("События:"), {4, 44}, {213, 159}, IDC_GROUP_EVENTS);
    PlaceLabel(*this, m_alarmLabel, QStringLiteral("Код тревоги:"), {12, 62}, {122, 75}, IDC_LABEL_ALARM);
    if (!m_alarm.Create(QPoint(123, 59), this, IDC_EDIT_ALARM))
        return false;
    PlaceLabel(*this, m_restoreLabel, QStringLiteral("Код восстановления:"), {12, 96}, {122, 109}, IDC_LABEL_RESTORE);
    if (!m_restore.Create(QPoint(123, 92), this, IDC_EDIT_RESTORE))
        return false;
    PlaceLabel(*this, m_frequencyLabel, QStringLiteral("Частота передачи:"), {12, 129}, {122, 142},
               IDC_LABEL_FREQUENCY);
    if (!m_frequency.Create(QPoint(123, 126), this, IDC_COMBO_FREQUENCY))
        return false;
    PlaceFrame(*this, m_delaysBox, QStringLiteral("Задержки:"), {4, 169}, {213, 275}, IDC_GROUP_DELAYS);
    m_24hour.setText(QStringLiteral("24-х часовой шлейф:"));
    m_24hour.setObjectName(QString::number(IDC_CHECK_24HOUR));
    placeWidget(&m_24hour, QRect(QPoint(12, 185), QPoint(154, 204)));
    PlaceLabel(*this, m_entranceDelayLabel, QStringLiteral("Время на вход (сек.):"), {12, 221}, {131, 234},
               IDC_LABEL_ENTRANCEDELAY);
    if (!m_entranceDelay.Create(QPoint(168, 216), this, IDC_EDIT_ENTRANCEDELAY))
        return false;
    m_exitDelay.setText(QStringLiteral("Задержка на выход:"));
    m_exitDelay.setObjectName(QString::number(IDC_CHECK_EXITDELAY));
    // Right-to-left puts the check box to the right of its text.
    m_exitDelay.setLayoutDirection(Qt::RightToLeft);
    placeWidget(&m_exitDelay, QRect(QPoint(12, 247), QPoint(179, 266)));
    PlaceLabel(*this, m_filterLabel, QStringLiteral("Время фильтрации (сек.):"), {10, 286}, {144, 299},
               IDC_LABEL_FILTER);
    if (!m_filter.Create(QPoint(168, 281), this, IDC_EDIT_FILTER))
        return false;

    // The six edits and combos take the group's font and are handed to watch; the handler below
    // sorts the change notices.
    for (QWidget* w : {static_cast<QWidget*>(&m_initialState), static_cast<QWidget*>(&m_alarm),
                       static_cast<QWidget*>(&m_restore), static_cast<QWidget*>(&m_frequency),
                       static_cast<QWidget*>(&m_entranceDelay), static_cast<QWidget*>(&m_filter)}) {
        w->setFont(font());
        watch(w);
    }
    // A change notice from the 24-hour check box runs On24HourClicked, which also reports the
    // modification; from any other child it only reports it.
    connect(this, &platform::ui::GroupBox::childChanged, this,
            [this](QWidget* child, platform::ui::ChangeNotice, bool) {
                if (child == &m_24hour)
                    On24HourClicked();
                else
                    Notify();
            });
    // activated fires only when the installer picks an item, so setting a combo from code reports
    // nothing.
    connect(&m_initialState, &QComboBox::activated, this, &TMorlitZonePropertiesEdit_::Notify);
    connect(&m_frequency, &QComboBox::activated, this, &TMorlitZonePropertiesEdit_::Notify);
    return true;
}

void TMorlitZonePropertiesEdit_::Notify()
{
    if (m_observer)
        m_observer->NotifyModification();
}

void TMorlitZonePropertiesEdit_::On24HourClicked()
{
    // A checked 24-hour box disables the entrance delay and the exit-delay check box, then lets
    // the page recheck its exit-time group and reports a modification. It also runs from every
    // Set24HourFlag, so filling from the image reports modifications too.
    const bool enable = !Get24HourFlag();
    m_entranceDelayLabel.setEnabled(enable);
    m_entranceDelay.setEnabled(enable);
    m_exitDelay.setEnabled(enable);
    if (m_hour24Observer)
        m_hour24Observer->On24HourZoneChanged();
    Notify();
}

int TMorlitZonePropertiesEdit_::GetInitialState() const
{
    // The combo value and the zone state are inverted: combo 1 is state 0 (closed), any other
    // combo value is state 1 (open at rest).
    return m_initialState.GetInitialState() == 1 ? 0 : 1;
}

void TMorlitZonePropertiesEdit_::SetInitialState(int state)
{
    // State 0 sets the combo to 1; any other state sets it to 0.
    m_initialState.SetInitialState(state == 0 ? 1 : 0);
}

void TMorlitZonePropertiesEdit_::Set24HourFlag(bool hour24)
{
    m_24hour.setChecked(hour24);
    // Called directly so the delay controls and the page follow the new flag.
    On24HourClicked();
}

void TMorlitZonePropertiesEdit_::SetHEXCodes(std::uint8_t* entranceDelay, std::unique_ptr<TFilterHEXCode_> filter)
{
    // The entrance-delay byte stays in the bound image and is not owned; the filter code is taken
    // over, deleting any held before.
    m_entranceDelayByte = entranceDelay;
    m_filterCode = std::move(filter);
}

// Runs the member operation on the alarm edit, then on the restore edit.
void TMorlitZonePropertiesEdit_::ForBothEdits(void (TEventCodeEdit_::*operation)())
{
    (m_alarm.*operation)();
    (m_restore.*operation)();
}

bool TMorlitZonePropertiesEdit_::RepresentMemoryMap()
{
    try {
        // Without a binding the zone shows an error instead of reading; a TError thrown by the
        // filter code's GetValue is shown the same way.
        if (!m_entranceDelayByte || !m_filterCode)
            throw TError(QStringLiteral("Параметры шлейфа не связаны с картой памяти."));
        // The byte is shown as it stands, 0..255 seconds.
        m_entranceDelay.SetValue(*m_entranceDelayByte);
        m_filter.SetValue(m_filterCode->GetValue());
    } catch (const TError& e) {
        alarmpanels::ShowValueError(this, IDS_ReadMemoryMapErrorHeader, e.Message());
        return false;
    }
    return true;
}

bool TMorlitZonePropertiesEdit_::FormMemoryMap()
{
    try {
        if (!m_entranceDelayByte || !m_filterCode)
            throw TError(QStringLiteral("Параметры шлейфа не связаны с картой памяти."));
        const long entrance = m_entranceDelay.GetValue();
        // Checked before the write, so a bad entrance delay leaves the byte as it was and the
        // filter is not written.
        if (entrance < 0 || entrance > 255)
            throw TError(QStringLiteral("Задержка на вход должна принадлежать диапазону 0 - 255 сек.!!!"));
        *m_entranceDelayByte = static_cast<std::uint8_t>(entrance);
        // The filter is written, then read back so the edit shows the value the code holds. If
        // SetValue throws, the entrance byte is already written.
        m_filterCode->SetValue(m_filter.GetValue());
        m_filter.SetValue(m_filterCode->GetValue());
    } catch (const TError& e) {
        alarmpanels::ShowValueError(this, IDS_FormMemoryMapErrorHeader, e.Message());
        return false;
    }
    return true;
}

bool TMorlitZonePropertiesEdit_::LoadFromParamVault(platform::com::IUnknown* set)
{
    // Each load is attempted even after an earlier one fails, since the call comes before &&
    // result; the result is false if any load failed.
    bool result = m_frequency.LoadFromParamVault(set);
    result = m_entranceDelay.LoadFromParamVault(set) && result;
    result = m_filter.LoadFromParamVault(set) && result;
    const QString trueText = keys::True.toQString();
    const QString falseText = keys::False.toQString();

    std::optional<QString> hour24;
    result = alarmpanels::ReadParameter(set, m_hour24Key, hour24) && result;
    // The vault's 24-hour text is the inverse of the box: True unchecks it, False checks it.
    // On24HourClicked runs whenever the key was present, whatever its text.
    if (hour24) {
        if (*hour24 == trueText)
            m_24hour.setChecked(false);
        else if (*hour24 == falseText)
            m_24hour.setChecked(true);
        On24HourClicked();
    }
    std::optional<QString> exitDelay;
    result = alarmpanels::ReadParameter(set, m_exitDelayKey, exitDelay) && result;
    // Exit delay maps straight: True checks the box, False clears it; a missing or other text
    // leaves the box as it is.
    if (exitDelay == trueText)
        m_exitDelay.setChecked(true);
    else if (exitDelay == falseText)
        m_exitDelay.setChecked(false);
    std::optional<QString> initialState;
    result = alarmpanels::ReadParameter(set, m_initialStateKey, initialState) && result;
    // True gives state 0 (closed), False gives state 1; another text leaves the combo.
    if (initialState == trueText)
        SetInitialState(0);
    else if (initialState == falseText)
        SetInitialState(1);
    result = m_alarm.LoadFromParamVault(set) && result;
    return m_restore.LoadFromParamVault(set) && result;
}

bool TMorlitZonePropertiesEdit_::SaveToParamVault(platform::com::IUnknown* set) const
{
    bool result = m_frequency.SaveToParamVault(set);
    result = m_entranceDelay.SaveToParamVault(set) && result;
    result = m_filter.SaveToParamVault(set) && result;
    // Each flag is written only when its box has a definite state; the 24-hour flag is saved
    // inverted, matching the load.
    if (const auto hour24 = FlagText(m_24hour, false))
        result = alarmpanels::WriteParameter(set, m_hour24Key, *hour24) && result;
    if (const auto exitDelay = FlagText(m_exitDelay, true))
        result = alarmpanels::WriteParameter(set, m_exitDelayKey, *exitDelay) && result;
    result = m_alarm.SaveToParamVault(set) && result;
    result = m_restore.SaveToParamVault(set) && result;
    // The initial state is taken from the combo's current index: index 1 is saved as True, 0 as
    // False, and no selection (-1) writes nothing.
    const int item = m_initialState.currentIndex();
    if (item == 0 || item == 1)
        result = alarmpanels::WriteParameter(set, m_initialStateKey,
                                             (item == 1 ? keys::True : keys::False).toQString()) &&
                 result;
    return result;
}

// --- page ---

TMorlitZonesPropertyPage_::TMorlitZonesPropertyPage_(IModificationObserver_& observer)
    : m_observer(observer), m_exitTime(ExitTimeHelpContext, keys::ceExitDelay)
{
    setWindowTitle(QStringLiteral("Шлейфы"));
    setFont(platform::ui::dialogFont(8));
    platform::ui::setHelpContext(this, TMorlitDevicePropertyPage_::HelpContext);
    // Observers, keys and factory codes are set before Create; the page itself is each zone's
    // 24-hour observer.
    for (int z = 0; z < Zones; ++z) {
        const auto i = static_cast<std::size_t>(z);
        m_zones[i].SetObservers(&observer, this);
        m_zones[i].SetKeys(kZoneKeys[i]);
        m_zones[i].SetDefaultCodes(ZoneAlarmDefaults[i], ZoneRestoreDefaults[i]);
    }
    Create();
    setMinimumSize(900, 530);
}

TMorlitZonesPropertyPage_::~TMorlitZonesPropertyPage_() = default;

bool TMorlitZonesPropertyPage_::Create()
{
    for (int z = 0; z < Zones; ++z) {
        const QString caption = QStringLiteral("Шлейф %1:").arg(ZoneNumbers[static_cast<std::size_t>(z)]);
        // Zone index z sits at x = 10 + 220z, so zone index 3 is at x 670 with the caption "Шлейф
        // 5:".
        if (!Zone(z).Create(caption, QPoint(10 + 220 * z, 10), this, IDC_ZONE_FIRST + z))
            return false;
    }
    m_exitDelayBox.setTitle(QStringLiteral("Задержка на выход:"));
    alarmpanels::PlaceChild(&m_exitDelayBox, QRect(QPoint(10, 331), QPoint(212, 370)), this, IDC_EXITDELAY_GROUP);
    m_exitTimeLabel.setText(QStringLiteral("Время на выход (сек.):"));
    alarmpanels::PlaceChild(&m_exitTimeLabel, QRect(QPoint(18, 349), QPoint(136, 361)), this, IDC_EXITDELAY_LABEL);
    if (!m_exitTime.Create(QPoint(172, 344), this, IDC_EXITDELAY_EDIT))
        return false;
    for (QWidget* w : {static_cast<QWidget*>(&m_exitDelayBox), static_cast<QWidget*>(&m_exitTimeLabel),
                       static_cast<QWidget*>(&m_exitTime)})
        w->setFont(font());
    // Lowered so the group box stays behind the label and edit placed over it.
    m_exitDelayBox.lower();
    // textChanged fires for typed and programmatic changes alike, so setting the exit time from
    // the image also reports a modification.
    connect(&m_exitTime, &QLineEdit::textChanged, this, [this] { m_observer.NotifyModification(); });
    return true;
}

void TMorlitZonesPropertyPage_::SetHEXCodes(TMorlitZonesHEXCodes_ codes)
{
    for (int z = 0; z < Zones; ++z) {
        const auto i = static_cast<std::size_t>(z);
        // Each filter code moves into its zone before the struct is kept, so the filters end up
        // owned by the zones while m_codes keeps the entrance pointers and the page-level codes.
        Zone(z).SetHEXCodes(codes.entranceDelays[i], std::move(codes.filters[i]));
    }
    m_codes = std::move(codes);
}

// Runs the operation on both edits of every zone, eight edits in all.
void TMorlitZonesPropertyPage_::ForEachEdit(void (TEventCodeEdit_::*operation)())
{
    for (auto& zone : m_zones)
        zone.ForBothEdits(operation);
}

bool TMorlitZonesPropertyPage_::RepresentMemoryMap()
{
    // All five page-level codes must be bound before any control changes.
    if (!m_codes.exitTime || !m_codes.secondFrequency || !m_codes.hour24 || !m_codes.initialStates ||
        !m_codes.exitDelays) {
        alarmpanels::ShowValueError(this, IDS_ReadMemoryMapErrorHeader,
                                    QStringLiteral("Параметры страницы не связаны с картой памяти."));
        return false;
    }
    bool result = true;
    // A failing zone does not stop the others; the result is false if any zone failed.
    for (int z = 0; z < Zones; ++z) {
        TMorlitZonePropertiesEdit_& zone = Zone(z);
        // Zone index 3 reads position 4 of the second-frequency byte, since position 3 belongs to
        // arming and disarming.
        zone.FrequencyCombo().SetFrequency(
            m_codes.secondFrequency->GetZoneFrequency(SecondFrequencyZonePositions[static_cast<std::size_t>(z)]));
        zone.Set24HourFlag(m_codes.hour24->Get(z));
        zone.SetInitialState(m_codes.initialStates->Get(z));
        zone.SetExitDelayFlag(m_codes.exitDelays->Get(z));
        result = zone.RepresentMemoryMap() && result;
    }
    // The exit time is shown after the zones, whatever they returned.
    m_exitTime.SetValue(*m_codes.exitTime);
    return result;
}

bool TMorlitZonesPropertyPage_::FormMemoryMap()
{
    if (!m_codes.exitTime || !m_codes.secondFrequency || !m_codes.hour24 || !m_codes.initialStates ||
        !m_codes.exitDelays) {
        alarmpanels::ShowValueError(this, IDS_FormMemoryMapErrorHeader,
                                    QStringLiteral("Параметры страницы не связаны с картой памяти."));
        return false;
    }
    // All four frequencies are written before any zone, so they reach the image even when a later
    // zone fails.
    for (int z = 0; z < Zones; ++z)
        m_codes.secondFrequency->SetZoneFrequency(SecondFrequencyZonePositions[static_cast<std::size_t>(z)],
                                                  Zone(z).FrequencyCombo().GetFrequency());
    for (int z = 0; z < Zones; ++z) {
        TMorlitZonePropertiesEdit_& zone = Zone(z);
        m_codes.hour24->Set(z, zone.Get24HourFlag());
        m_codes.initialStates->Set(z, zone.GetInitialState());
        m_codes.exitDelays->Set(z, zone.GetExitDelayFlag());
        // The first zone that fails stops the page: the flags of later zones and the exit time
        // stay unwritten.
        if (!zone.FormMemoryMap())
            return false;
    }
    const long exitTime = m_exitTime.GetValue();
    // The range is checked before the write, so a bad exit time leaves the byte as it was.
    if (exitTime < 0 || exitTime > 255) {
        alarmpanels::ShowValueError(this, IDS_FormMemoryMapErrorHeader,
                                    QStringLiteral("Время на выход должно быть из промежутка 0 - 255 сек.!!!"));
        return false;
    }
    *m_codes.exitTime = static_cast<std::uint8_t>(exitTime);
    return true;
}

bool TMorlitZonesPropertyPage_::LoadFromParamVault(platform::com::IUnknown* set)
{
    bool result = true;
    // Every zone and the exit time are loaded even after a failure.
    for (auto& zone : m_zones)
        result = zone.LoadFromParamVault(set) && result;
    result = m_exitTime.LoadFromParamVault(set) && result;
    // Rechecks the exit-time group once all zones are loaded, which also covers a vault with no
    // 24-hour keys.
    On24HourZoneChanged();
    return result;
}

bool TMorlitZonesPropertyPage_::SaveToParamVault(platform::com::IUnknown* set) const
{
    bool result = true;
    for (const auto& zone : m_zones)
        result = zone.SaveToParamVault(set) && result;
    return m_exitTime.SaveToParamVault(set) && result;
}

void TMorlitZonesPropertyPage_::On24HourZoneChanged()
{
    // The exit-time group is disabled only when all four zones are 24-hour; with zones 1, 2 and 3
    // 24-hour and zone 5 not, it stays enabled.
    bool all = true;
    for (const auto& zone : m_zones)
        all = all && zone.Get24HourFlag();
    for (QWidget* w : {static_cast<QWidget*>(&m_exitDelayBox), static_cast<QWidget*>(&m_exitTimeLabel),
                       static_cast<QWidget*>(&m_exitTime)})
        w->setEnabled(!all);
}

bool TMorlitZonesPropertyPage_::onKillActive()
{
    // The question is asked only when the base check fails; the page is left when the check passes
    // or the installer agrees.
    return PropertyPage::onKillActive() || MorlitMayLeaveInvalidPage(this);
}
