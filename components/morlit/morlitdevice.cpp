/*
 * Builds and runs the Morlit device page. The page holds object, central-station and traffic
 * groups, plus an event-code box of six labelled code edits and four frequency combos. SetHEXCodes
 * links the page to the image. RepresentMemoryMap then fills the frequency combos and the groups
 * from it, and FormMemoryMap writes them back. Parameter-vault load and save go through each
 * group, edit and combo in turn, with the two test keys tied to the single test combo. Any combo
 * activation or edit change in the box notifies the observer.
 */
#include "morlitdevice.h"

#include "common/alarmpanels/strings.h"
#include "common/alarmpanels/uisupport.h"
#include "interfaces/parameterkeys.h"
#include "morlitstrings.h"
#include "platform/ui/fonts.h"
#include "platform/ui/help.h"
#include "platform/ui/messagebox.h"

using namespace NMorlit_;
using TError = IHEXCode_::THEXCodeConversionError_;
namespace keys = NParameterKeys_;

namespace {

// The rows of "Коды событий:" in page pixels: label (left, top)-(right, bottom), edit top-left,
// label and edit ids, the label's text and the edit's key.
struct TRow_ {
    int labelTop;
    int labelBottom;
    int editTop;
    int labelId;
    int editId;
    int labelString;
    TParameterKey_ key;
};
// Row c belongs to device code c; the constructor takes the edit's key from kRows[c].
constexpr std::array<TRow_, DeviceCodes> kRows{{
    {336, 349, 331, 16, 17, IDS_MorlitArmingLabel, keys::mdKZ4},
    {368, 381, 365, 19, 20, IDS_MorlitDisarmingLabel, keys::mdNR4},
    {401, 414, 397, 10, 11, IDS_MorlitBatteryLowLabel, keys::mdBatteryLow},
    {433, 446, 429, 13, 14, IDS_MorlitBlockingLabel, keys::mdBlocking},
    {466, 489, 461, 16, 17, IDS_MorlitAutoTestLabel, keys::mdAutoTest},
    {498, 511, 494, 19, 20, IDS_MorlitManualTestLabel, keys::mdManualTest},
}};
// These are page coordinates; Create subtracts the box's top-left to place widgets inside the box.
constexpr int kLabelLeft = 18;
constexpr int kLabelRight = 176;
constexpr int kEditLeft = 175;
constexpr int kComboLeft = 213;
const QRect kCodesBox(QPoint(10, 318), QPoint(304, 520));

// The arming code's position among the zone frequencies of the second-frequency byte.
constexpr int kSecondFrequencyArming = SecondFrequencyArmingPosition;

}  // namespace

// True only when the user answers Yes, which lets the page be left.
bool MorlitMayLeaveInvalidPage(QWidget* page)
{
    return platform::ui::messageBox(page,
                                    QStringLiteral("В страницу были введены некорректные данные!!! Вы действительно "
                                                   "хотите перейти на другую страницу?"),
                                    QString(), platform::ui::Icon::Question,
                                    platform::ui::Buttons::YesNo) == platform::ui::Answer::Yes;
}

TMorlitDevicePropertyPage_::TMorlitDevicePropertyPage_(IOldNewZMFSupportingDevice_& device,
                                                       IModificationObserver_& observer)
    : m_observer(observer),
      m_object(device, observer),
      m_cs(device, observer),
      m_traffic(keys::FramesNumber, keys::ceNumSending, keys::ceIntervalSending, keys::ceIntervalAutoTest,
                &TMorlitAutoTestIntervalHEXCode_::CorrectAutoTestInterval, observer),
      m_codesBox(MorlitComponentString(IDS_MorlitEventCodesCaption)),
      m_armingFrequency(keys::cbFreq4),
      m_batteryFrequency(keys::cbFreqBatteryLow)
{
    setWindowTitle(QStringLiteral("Прибор"));
    setFont(platform::ui::dialogFont(8));
    platform::ui::setHelpContext(this, HelpContext);
    // Keys and default codes for both formats are set on each edit before Create builds the
    // widgets.
    for (int c = 0; c < DeviceCodes; ++c) {
        const auto& defaults = DeviceDefaults[static_cast<std::size_t>(c)];
        Edit(c).SetParameterName(kRows[static_cast<std::size_t>(c)].key);
        Edit(c).SetDefaultCodes(QString::fromLatin1(defaults.zmf), QString::fromLatin1(defaults.newZMF));
    }
    Create();
    setMinimumSize(900, 530);
}

TMorlitDevicePropertyPage_::~TMorlitDevicePropertyPage_() = default;

bool TMorlitDevicePropertyPage_::Create()
{
    // Groups stack at y 10, 91 and 172; the first failure stops the build.
    if (!m_object.Create(QPoint(10, 10), this, IDC_OBJECT_GROUP) || !m_cs.Create(QPoint(10, 91), this, IDC_CS_GROUP) ||
        !m_traffic.Create(QPoint(10, 172), this, IDC_TRAFFIC_GROUP))
        return false;
    alarmpanels::PlaceChild(&m_codesBox, kCodesBox, this, IDC_EVENTCODES_GROUP);
    // The rows are laid out in page pixels; the box holds them.
    const QPoint origin = kCodesBox.topLeft();
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const TRow_& row = kRows[i];
        QLabel& label = m_labels[i];
        label.setText(MorlitComponentString(row.labelString));
        label.setWordWrap(true);
        label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label.setObjectName(QString::number(row.labelId));
        // For the first row, (18,336)-(176,349) minus the origin (10,318) and (1,1) gives
        // (8,18)-(165,30) in the box.
        m_codesBox.placeWidget(&label, QRect(QPoint(kLabelLeft, row.labelTop) - origin,
                                             QPoint(kLabelRight, row.labelBottom) - origin - QPoint(1, 1)));
        // If an edit fails to build, the later rows and the combos are never created.
        if (!m_edits[i].Create(QPoint(kEditLeft, row.editTop) - origin, &m_codesBox, row.editId))
            return false;
        m_codesBox.watch(&m_edits[i]);
    }
    // The combos sit beside the arming, battery-low, blocking and auto-test rows.
    const std::pair<TFrequencyComboBox_*, QPoint> combos[] = {{&m_armingFrequency, {kComboLeft, 347}},
                                                              {&m_batteryFrequency, {kComboLeft, 398}},
                                                              {&m_blockingFrequency, {kComboLeft, 431}},
                                                              {&m_testFrequency, {kComboLeft, 477}}};
    const int comboIds[] = {18, 12, 15, 18};
    for (std::size_t i = 0; i < std::size(combos); ++i) {
        if (!combos[i].first->Create(combos[i].second - origin, &m_codesBox, comboIds[i]))
            return false;
        combos[i].first->setFont(m_codesBox.font());
        connect(combos[i].first, &QComboBox::activated, this, [this] { m_observer.NotifyModification(); });
    }
    for (auto& edit : m_edits)
        edit.setFont(m_codesBox.font());
    connect(&m_codesBox, &platform::ui::GroupBox::modified, this, [this] { m_observer.NotifyModification(); });
    // The blocking combo is shown but cannot be changed.
    m_blockingFrequency.setEnabled(false);
    return true;
}

void TMorlitDevicePropertyPage_::SetHEXCodes(std::unique_ptr<TSecondFrequencyCriterionHEXCode_> secondFrequency,
                                             std::uint8_t* frames, std::uint8_t* packages, std::uint8_t* interval,
                                             std::unique_ptr<IAutoTestIntervalHEXCode_> autoTest,
                                             std::uint8_t* blockingCriterion,
                                             std::unique_ptr<TCSFormatAndZMFVersionHEXCode_> csFormat)
{
    // The page keeps the second-frequency code. The auto-test and format codes are passed on as
    // raw pointers, and the object group gets the blocking-criterion byte.
    m_secondFrequency = std::move(secondFrequency);
    m_traffic.SetHEXCodes(frames, packages, interval, autoTest.release());
    m_object.SetHEXCode(blockingCriterion);
    m_cs.SetHEXCode(csFormat.release());
}

// Applies the given member function to all six code edits.
void TMorlitDevicePropertyPage_::ForEachEdit(void (TEventCodeEdit_::*operation)())
{
    for (auto& edit : m_edits)
        (edit.*operation)();
}

bool TMorlitDevicePropertyPage_::RepresentMemoryMap()
{
    // False until SetHEXCodes has supplied the second-frequency code.
    if (!m_secondFrequency)
        return false;
    m_armingFrequency.SetFrequency(m_secondFrequency->GetZoneFrequency(kSecondFrequencyArming));
    m_batteryFrequency.SetFrequency(m_secondFrequency->GetPowerWreckFrequency());
    m_testFrequency.SetFrequency(m_secondFrequency->GetTestFrequency());
    // The frequencies are set first; the groups then stop at the first failure.
    return m_object.RepresentMemoryMap() && m_cs.RepresentMemoryMap() && m_traffic.RepresentMemoryMap();
}

bool TMorlitDevicePropertyPage_::FormMemoryMap()
{
    if (!m_object.FormMemoryMap() || !m_cs.FormMemoryMap() || !m_traffic.FormMemoryMap())
        return false;
    try {
        // An unlinked page fails with a message instead of dereferencing null.
        if (!m_secondFrequency)
            throw TError(QStringLiteral("Параметры страницы не связаны с картой памяти."));
        m_secondFrequency->SetZoneFrequency(kSecondFrequencyArming, m_armingFrequency.GetFrequency());
        m_secondFrequency->SetPowerWreckFrequency(m_batteryFrequency.GetFrequency());
        m_secondFrequency->SetTestFrequency(m_testFrequency.GetFrequency());
    } catch (const TError& e) {
        alarmpanels::ShowValueError(this, IDS_FormMemoryMapErrorHeader, e.Message());
        return false;
    }
    return true;
}

bool TMorlitDevicePropertyPage_::LoadFromParamVault(platform::com::IUnknown* set)
{
    // Each item is loaded even after a failure; any false makes the result false.
    bool result = m_object.LoadFromParamVault(set);
    result = m_cs.LoadFromParamVault(set) && result;
    result = m_traffic.LoadFromParamVault(set) && result;
    result = Edit(dcArming).LoadFromParamVault(set) && result;
    result = m_armingFrequency.LoadFromParamVault(set) && result;
    result = Edit(dcDisarming).LoadFromParamVault(set) && result;
    result = Edit(dcBatteryLow).LoadFromParamVault(set) && result;
    result = m_batteryFrequency.LoadFromParamVault(set) && result;
    result = Edit(dcBlocking).LoadFromParamVault(set) && result;
    result = Edit(dcAutoTest).LoadFromParamVault(set) && result;
    result = Edit(dcManualTest).LoadFromParamVault(set) && result;
    // The test frequency is read from the manual test's key only.
    std::optional<QString> test;
    result = alarmpanels::ReadParameter(set, keys::cbFreqManualTest, test) && result;
    // False maps to 1 and True to 2; a missing or other value leaves the combo unchanged.
    if (test == keys::False.toQString())
        m_testFrequency.SetFrequency(1);
    else if (test == keys::True.toQString())
        m_testFrequency.SetFrequency(2);
    return result;
}

bool TMorlitDevicePropertyPage_::SaveToParamVault(platform::com::IUnknown* set) const
{
    bool result = m_object.SaveToParamVault(set);
    result = m_traffic.SaveToParamVault(set) && result;
    result = m_cs.SaveToParamVault(set) && result;
    result = Edit(dcArming).SaveToParamVault(set) && result;
    result = m_armingFrequency.SaveToParamVault(set) && result;
    result = Edit(dcDisarming).SaveToParamVault(set) && result;
    result = Edit(dcBatteryLow).SaveToParamVault(set) && result;
    result = m_batteryFrequency.SaveToParamVault(set) && result;
    result = Edit(dcBlocking).SaveToParamVault(set) && result;
    result = Edit(dcAutoTest).SaveToParamVault(set) && result;
    result = Edit(dcManualTest).SaveToParamVault(set) && result;
    // Both test keys follow the one test combo.
    const int frequency = m_testFrequency.GetFrequency();
    // Any value other than 1 or 2 writes neither test key.
    if (frequency == 1 || frequency == 2) {
        const QString value = (frequency == 2 ? keys::True : keys::False).toQString();
        result = alarmpanels::WriteParameter(set, keys::cbFreqManualTest, value) && result;
        result = alarmpanels::WriteParameter(set, keys::cbFreqAutoTest, value) && result;
    }
    return result;
}

bool TMorlitDevicePropertyPage_::onKillActive()
{
    // A page the base accepts is left at once; otherwise the user is asked.
    return PropertyPage::onKillActive() || MorlitMayLeaveInvalidPage(this);
}
