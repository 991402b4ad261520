/*
 * Builds the stand-alone transmitter's two extra pages and binds them to the image and the
 * parameter set. The device page holds the object-device, traffic and central-station groups, plus
 * four device event codes with their frequency combos. The zone page holds five zone groups, each
 * with a closing code, an opening code and a frequency combo. Each page reads and writes
 * frequencies through its own second-frequency object, which the control sets after binding; while
 * none is set, the frequencies are skipped. Every edit or combo change notifies the observer
 * passed in.
 */
#include "pindrelsapages.h"

#include "common/alarmpanels/parameters.h"
#include "interfaces/parameterkeys.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/fonts.h"
#include "platform/ui/help.h"
#include "platform/ui/messagebox.h"

using namespace platform::com;
using namespace pindrelsa;

namespace {

// Both pages use this minimum size, converted with the page's own font, so the font must be set
// before the size.
const QSize kPageSize{600, 380};  // dialog units

// The id becomes the label's object name, the same way the groups and edits here are named.
void PlaceLabel(QLabel& label, QWidget* parent, int id, const QRect& rect)
{
    label.setParent(parent);
    label.setGeometry(rect);
    label.setObjectName(QString::number(id));
    label.show();
}

void SetDefaults(TEventCodeEdit_& edit, const TDefaultCodes_& codes)
{
    edit.SetDefaultCodes(QString::fromLatin1(codes.zmf), QString::fromLatin1(codes.newZMF));
}

// True only when every argument is true. Every argument is evaluated before the call, so each load
// or save runs even if another fails; their order is unspecified.
template <class... Ts>
bool All(Ts... results)
{
    return (results && ...);
}

}  // namespace

// --- TPindrelSAEventCodeEdits_ ---

void TPindrelSAEventCodeEdits_::SetZMFFormatAsDefault()
{
    // Applies to every edit CodeEdits() returns; the other three methods below do the same.
    for (TEventCodeEdit_* edit : CodeEdits())
        edit->SetZMFFormatAsDefault();
}

void TPindrelSAEventCodeEdits_::SetNewZMFFormatAsDefault()
{
    for (TEventCodeEdit_* edit : CodeEdits())
        edit->SetNewZMFFormatAsDefault();
}

void TPindrelSAEventCodeEdits_::RestoreDefaultZMFEventCodes()
{
    for (TEventCodeEdit_* edit : CodeEdits())
        edit->RestoreDefaultZMFEventCode();
}

void TPindrelSAEventCodeEdits_::RestoreDefaultNewZMFEventCodes()
{
    for (TEventCodeEdit_* edit : CodeEdits())
        edit->RestoreDefaultNewZMFEventCode();
}

// --- TPindrelSADevicePropPage_ ---

TPindrelSADevicePropPage_::TPindrelSADevicePropPage_(IOldNewZMFSupportingDevice_& device,
                                                     IModificationObserver_& observer)
    : m_objectDevice(device, observer),
      m_traffic(NParameterKeys_::FramesNumber, NParameterKeys_::ceNumSending, NParameterKeys_::ceIntervalSending,
                NParameterKeys_::ceIntervalAutoTest, TPindrelSAAutoTestIntervalHEXCode_::CorrectAutoTestInterval,
                observer),
      m_csProperties(device, observer),
      m_eventCodes(QString::fromUtf8(text::kEventCodesCaption)),
      m_batteryLowLabel(QString::fromUtf8(text::kBatteryLowLabel)),
      m_batteryLow(NParameterKeys_::mdBatteryLow),
      m_batteryLowFrequency(NParameterKeys_::cbFreqBatteryLow),
      m_blockingLabel(QString::fromUtf8(text::kBlockingLabel)),
      m_blocking(NParameterKeys_::mdBlocking),
      m_autoTestLabel(QString::fromUtf8(text::kAutoTestLabel)),
      m_autoTest(NParameterKeys_::mdAutoTest),
      m_manualTestLabel(QString::fromUtf8(text::kManualTestLabel)),
      m_manualTest(NParameterKeys_::mdManualTest),
      m_codeEdits{&m_batteryLow, &m_blocking, &m_autoTest, &m_manualTest}
{
    // The title is the tab text the control uses when it adds the page.
    setWindowTitle(QStringLiteral("Прибор"));
    setFont(platform::ui::dialogFont(8));
    setMinimumSize(platform::ui::dialogUnitsToPixels(kPageSize, font()));
    platform::ui::setHelpContext(this, HelpContext);

    // Defaults are set before the edits are created.
    SetDefaults(m_batteryLow, kBatteryLowDefaults);
    SetDefaults(m_blocking, kBlockingDefaults);
    SetDefaults(m_autoTest, kAutoTestDefaults);
    SetDefaults(m_manualTest, kManualTestDefaults);

    m_objectDevice.Create(QPoint(10, 10), this, IDC_OBJECTDEVICE);
    m_traffic.Create(QPoint(10, 91), this, IDC_TRAFFIC);
    // Below the traffic group (140 high), the 6-pixel gap the other groups keep.
    m_csProperties.Create(QPoint(10, 237), this, IDC_CSPROPERTIES);
    m_eventCodes.setParent(this);
    // This frame from (10,318) to (304,458) surrounds the four code rows placed below, at y 331 to
    // 446.
    m_eventCodes.setGeometry(QRect(QPoint(10, 318), QPoint(304, 458)));
    m_eventCodes.setObjectName(QString::number(IDC_EVENTCODES));
    m_eventCodes.show();

    PlaceRow(m_batteryLowLabel, IDC_LABEL_BATTERYLOW, QRect(QPoint(18, 336), QPoint(176, 349)), m_batteryLow,
             IDC_EDIT_BATTERYLOW, QPoint(175, 331));
    m_batteryLowFrequency.Create(QPoint(213, 333), this, IDC_COMBO_BATTERYLOW);
    PlaceRow(m_blockingLabel, IDC_LABEL_BLOCKING, QRect(QPoint(18, 368), QPoint(176, 381)), m_blocking,
             IDC_EDIT_BLOCKING, QPoint(175, 364));
    // No bit, byte or key belongs to the blocking code's frequency: it stays as created.
    m_blockingFrequency.Create(QPoint(213, 366), this, IDC_COMBO_BLOCKING);
    m_blockingFrequency.setEnabled(false);
    PlaceRow(m_autoTestLabel, IDC_LABEL_AUTOTEST, QRect(QPoint(18, 401), QPoint(176, 414)), m_autoTest,
             IDC_EDIT_AUTOTEST, QPoint(175, 396));
    // One frequency for both tests, between their rows.
    m_testFrequency.Create(QPoint(213, 412), this, IDC_COMBO_TEST);
    PlaceRow(m_manualTestLabel, IDC_LABEL_MANUALTEST, QRect(QPoint(18, 433), QPoint(176, 446)), m_manualTest,
             IDC_EDIT_MANUALTEST, QPoint(175, 429));

    // The observer is captured by reference, so it must outlive the page's connections.
    for (TEventCodeEdit_* edit : m_codeEdits)
        connect(edit, &QLineEdit::textChanged, this, [&observer] { observer.NotifyModification(); });
    for (TFrequencyComboBox_* combo : {&m_batteryLowFrequency, &m_blockingFrequency, &m_testFrequency})
        connect(combo, &QComboBox::activated, this, [&observer] { observer.NotifyModification(); });
}

TPindrelSADevicePropPage_::~TPindrelSADevicePropPage_() = default;

void TPindrelSADevicePropPage_::PlaceRow(QLabel& label, int labelId, QRect labelRect, TEventCodeEdit_& edit,
                                         int editId, QPoint editAt)
{
    PlaceLabel(label, this, labelId, labelRect);
    edit.Create(editAt, this, editId);
}

void TPindrelSADevicePropPage_::SetHEXCodes(TSecondFrequencyCriterionHEXCode_* secondFrequency, std::uint8_t* frames,
                                            std::uint8_t* packages, std::uint8_t* interval,
                                            IAutoTestIntervalHEXCode_* autoTest, std::uint8_t* blockingCriterion,
                                            TCSFormatAndZMFVersionHEXCode_* csFormat)
{
    // Each pointer is passed on as it is. Only the second-frequency object is owned here, and a
    // later call deletes the previous one.
    m_objectDevice.SetHEXCode(blockingCriterion);
    m_csProperties.SetHEXCode(csFormat);
    m_traffic.SetHEXCodes(frames, packages, interval, autoTest);
    m_secondFrequency.reset(secondFrequency);
}

bool TPindrelSADevicePropPage_::RepresentMemoryMap()
{
    // Without a second-frequency object the combos keep what they show, but the groups are still
    // read. Because of &&, a failed object-device read leaves the other two groups unread.
    if (m_secondFrequency) {
        m_batteryLowFrequency.SetFrequency(m_secondFrequency->GetPowerWreckFrequency());
        m_testFrequency.SetFrequency(m_secondFrequency->GetTestFrequency());
    }
    return m_objectDevice.RepresentMemoryMap() && m_csProperties.RepresentMemoryMap() &&
           m_traffic.RepresentMemoryMap();
}

bool TPindrelSADevicePropPage_::FormMemoryMap()
{
    // Short-circuit: a failed object-device form skips the other two groups and all frequency
    // bits.
    if (!m_objectDevice.FormMemoryMap() || !m_csProperties.FormMemoryMap() || !m_traffic.FormMemoryMap())
        return false;
    // Bound together with the groups' bytes, which have passed.
    if (m_secondFrequency) {
        m_secondFrequency->SetPowerWreckFrequency(m_batteryLowFrequency.GetFrequency());
        m_secondFrequency->SetTestFrequency(m_testFrequency.GetFrequency());
    }
    return true;
}

bool TPindrelSADevicePropPage_::LoadFromParamVault(IUnknown* set)
{
    bool result = All(m_objectDevice.LoadFromParamVault(set), m_traffic.LoadFromParamVault(set),
                      m_csProperties.LoadFromParamVault(set));
    for (TEventCodeEdit_* edit : m_codeEdits)
        result = edit->LoadFromParamVault(set) && result;
    // A battery-low frequency failure only clears result, but a failed read of the auto-test key
    // returns false at once.
    result = m_batteryLowFrequency.LoadFromParamVault(set) && result;
    std::optional<QString> test;
    if (!alarmpanels::ReadParameter(set, NParameterKeys_::cbFreqAutoTest, test))
        return false;
    // False selects frequency 1 and True frequency 2; an absent or other value leaves the test
    // combo unchanged.
    if (test == NParameterKeys_::False.toQString())
        m_testFrequency.SetFrequency(1);
    else if (test == NParameterKeys_::True.toQString())
        m_testFrequency.SetFrequency(2);
    return result;
}

bool TPindrelSADevicePropPage_::SaveToParamVault(IUnknown* set) const
{
    bool result = All(m_objectDevice.SaveToParamVault(set), m_traffic.SaveToParamVault(set),
                      m_csProperties.SaveToParamVault(set));
    for (const TEventCodeEdit_* edit : m_codeEdits)
        result = edit->SaveToParamVault(set) && result;
    result = m_batteryLowFrequency.SaveToParamVault(set) && result;
    // Only frequencies 1 and 2 are saved. The one combo writes both test keys with the same value,
    // while loading reads only the auto-test key.
    const int test = m_testFrequency.GetFrequency();
    if (test == 1 || test == 2) {
        const QString value = (test == 2 ? NParameterKeys_::True : NParameterKeys_::False).toQString();
        result = alarmpanels::WriteParameter(set, NParameterKeys_::cbFreqManualTest, value) && result;
        result = alarmpanels::WriteParameter(set, NParameterKeys_::cbFreqAutoTest, value) && result;
    }
    return result;
}

// --- TPindrelSAZonePropertiesEdit_ ---

namespace {

// Indexed by zone 0..4, and each zone group takes its keys from its own slot.
const TParameterKey_ kClosingKeys[num_Zones] = {NParameterKeys_::mdNR1, NParameterKeys_::mdNR2, NParameterKeys_::mdNR3,
                                                NParameterKeys_::mdNR4, NParameterKeys_::mdNR5};
const TParameterKey_ kOpeningKeys[num_Zones] = {NParameterKeys_::mdKZ1, NParameterKeys_::mdKZ2, NParameterKeys_::mdKZ3,
                                                NParameterKeys_::mdKZ4, NParameterKeys_::mdKZ5};
const TParameterKey_ kFrequencyKeys[num_Zones] = {NParameterKeys_::cbFreq1, NParameterKeys_::cbFreq2,
                                                  NParameterKeys_::cbFreq3, NParameterKeys_::cbFreq4,
                                                  NParameterKeys_::cbFreq5};

}  // namespace

// zone is 0-based and must be below num_Zones; the title shows zone + 1, so zone 0 gives "Шлейф
// 1:".
TPindrelSAZonePropertiesEdit_::TPindrelSAZonePropertiesEdit_(int zone, IModificationObserver_& observer)
    : platform::ui::GroupBox(QStringLiteral("Шлейф %1:").arg(zone + 1)),
      m_openingLabel(QString::fromUtf8(text::kOpeningLabel)),
      m_opening(kOpeningKeys[zone]),
      m_frequency(kFrequencyKeys[zone]),
      m_closingLabel(QString::fromUtf8(text::kClosingLabel)),
      m_closing(kClosingKeys[zone])
{
    SetDefaults(m_closing, kClosingDefaults[zone]);
    SetDefaults(m_opening, kOpeningDefaults[zone]);
    setFont(platform::ui::dialogFont(8));
    connect(&m_opening, &QLineEdit::textChanged, this, [&observer] { observer.NotifyModification(); });
    connect(&m_closing, &QLineEdit::textChanged, this, [&observer] { observer.NotifyModification(); });
    connect(&m_frequency, &QComboBox::activated, this, [&observer] { observer.NotifyModification(); });
}

TPindrelSAZonePropertiesEdit_::~TPindrelSAZonePropertiesEdit_() = default;

// The group's result is the frequency combo's Create result alone.
bool TPindrelSAZonePropertiesEdit_::Create(const QPoint& topLeft, QWidget* parent, int id)
{
    setParent(parent);
    setGeometry(QRect(topLeft, sz_Control));
    setObjectName(QString::number(id));
    PlaceLabel(m_openingLabel, this, IDC_LABEL_OPENING, QRect(QPoint(8, 18), QPoint(98, 31)));
    m_opening.Create(QPoint(105, 13), this, IDC_EDIT_OPENING);
    const bool combo = m_frequency.Create(QPoint(143, 33), this, IDC_COMBO_FREQUENCY);
    PlaceLabel(m_closingLabel, this, IDC_LABEL_CLOSING, QRect(QPoint(8, 51), QPoint(98, 64)));
    m_closing.Create(QPoint(105, 46), this, IDC_EDIT_CLOSING);
    show();
    return combo;
}

bool TPindrelSAZonePropertiesEdit_::LoadFromParamVault(IUnknown* set)
{
    return All(m_closing.LoadFromParamVault(set), m_opening.LoadFromParamVault(set),
               m_frequency.LoadFromParamVault(set));
}

bool TPindrelSAZonePropertiesEdit_::SaveToParamVault(IUnknown* set) const
{
    return All(m_closing.SaveToParamVault(set), m_opening.SaveToParamVault(set), m_frequency.SaveToParamVault(set));
}

// --- TPindrelSAZonesPropertyPage_ ---

TPindrelSAZonesPropertyPage_::TPindrelSAZonesPropertyPage_(IModificationObserver_& observer)
{
    setWindowTitle(QStringLiteral("Шлейфы"));
    setFont(platform::ui::dialogFont(8));
    setMinimumSize(platform::ui::dialogUnitsToPixels(kPageSize, font()));
    // The groups are placed 85 apart from y 10, so zone 4 sits at y 350, and their ids run 1..5.
    // The closing edit goes to slot 2z and the opening edit to 2z+1, the order the control's
    // CodeEdits uses.
    for (int zone = 0; zone < num_Zones; ++zone) {
        auto& edit = m_zones[static_cast<std::size_t>(zone)];
        edit = std::make_unique<TPindrelSAZonePropertiesEdit_>(zone, observer);
        edit->Create(QPoint(10, 10 + 85 * zone), this, zone + 1);
        m_codeEdits[static_cast<std::size_t>(2 * zone)] = &edit->ClosingEdit();
        m_codeEdits[static_cast<std::size_t>(2 * zone + 1)] = &edit->OpeningEdit();
    }
}

TPindrelSAZonesPropertyPage_::~TPindrelSAZonesPropertyPage_() = default;

void TPindrelSAZonesPropertyPage_::SetHEXCode(TSecondFrequencyCriterionHEXCode_* secondFrequency)
{
    m_secondFrequency.reset(secondFrequency);
}

bool TPindrelSAZonesPropertyPage_::RepresentMemoryMap()
{
    // Zone z's combo shows GetZoneFrequency(z). Without an object the combos are left as they are,
    // and the reading still counts as a success.
    if (m_secondFrequency)
        for (int zone = 0; zone < num_Zones; ++zone)
            Zone(zone).FrequencyCombo().SetFrequency(m_secondFrequency->GetZoneFrequency(zone));
    return true;
}

bool TPindrelSAZonesPropertyPage_::FormMemoryMap()
{
    // Writes each combo's frequency to the same zone slot it was read from.
    if (m_secondFrequency)
        for (int zone = 0; zone < num_Zones; ++zone)
            m_secondFrequency->SetZoneFrequency(zone, Zone(zone).FrequencyCombo().GetFrequency());
    return true;
}

bool TPindrelSAZonesPropertyPage_::LoadFromParamVault(IUnknown* set)
{
    bool result = true;
    // Each zone loads even after an earlier zone fails.
    for (auto& zone : m_zones)
        result = zone->LoadFromParamVault(set) && result;
    return result;
}

bool TPindrelSAZonesPropertyPage_::SaveToParamVault(IUnknown* set) const
{
    bool result = true;
    for (const auto& zone : m_zones)
        result = zone->SaveToParamVault(set) && result;
    return result;
}

bool TPindrelSAZonesPropertyPage_::onKillActive()
{
    // A page the base accepts is left at once. Otherwise the user decides, and Yes leaves despite
    // the invalid data.
    if (platform::ui::PropertyPage::onKillActive())
        return true;
    return platform::ui::messageBox(this, QString::fromUtf8(text::kLeaveInvalidPage), QString(),
                                    platform::ui::Icon::Question,
                                    platform::ui::Buttons::YesNo) == platform::ui::Answer::Yes;
}
