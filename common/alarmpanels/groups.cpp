/*
 * Builds the three group boxes of a device page and moves their values between the edits, the
 * bound memory-map image and a parameter set. Each group's Create goes through CreateBox, which
 * places the box and then runs that group's CreateChildren to lay out its labels and edits.
 * RepresentMemoryMap copies image values into the edits and FormMemoryMap writes checked edit
 * values back; both need the image bytes or codes handed over first by SetHEXCode or SetHEXCodes.
 * LoadFromParamVault and SaveToParamVault pass each edit's own key to and from a parameter set.
 */
#include "common/alarmpanels/groups.h"

#include <QEvent>

#include "common/alarmpanels/strings.h"
#include "common/alarmpanels/uisupport.h"
#include "platform/ui/help.h"

using platform::com::IUnknown;
using Error = IHEXCode_::THEXCodeConversionError_;

namespace {

const QString kNotBound = QStringLiteral("Параметры группы не связаны с картой памяти.");

// Inclusive 1..255, so 0 is refused as well as anything above one byte: for example 0 and 256
// fail, 1 and 255 pass.
bool inByteRange(long value)
{
    return value >= 1 && value <= 255;
}

}  // namespace

// --- edits ---

TCSFormatEdit_::TCSFormatEdit_(const TParameterName_& key)
    : TSmartIntegerValueEdit_(max_sz_CSFormat, HelpContext, key, &CorrectCSFormat)
{
}

TCSFormatEdit_::~TCSFormatEdit_() = default;

// Calls the TIntegerValueEdit_ version by qualified name, which skips any SetValue override that
// TSmartIntegerValueEdit_ puts between the two classes.
void TCSFormatEdit_::SetValue(long value)
{
    TIntegerValueEdit_::SetValue(value);
}

// The correction hook handed to the base edit; any value that isCSFormatCorrect refuses becomes
// min_CSFormat instead of being clamped to the nearer end.
long TCSFormatEdit_::CorrectCSFormat(long value)
{
    return TCSFormatAndZMFVersionHEXCode_::isCSFormatCorrect(value) ? value
                                                                    : TCSFormatAndZMFVersionHEXCode_::min_CSFormat;
}

TObjectNumberEdit_::TObjectNumberEdit_(const TParameterName_& key)
    : TSmartIntegerValueEdit_(TObjectNumber_::max_sz_idx_Object, HelpContext, key, &TObjectNumber_::Correct)
{
}

TObjectNumberEdit_::~TObjectNumberEdit_() = default;

// --- TAlarmPanelGroupBase_ ---

TAlarmPanelGroupBase_::TAlarmPanelGroupBase_(const QString& caption, QSize size, IModificationObserver_& observer)
    : GroupBox(caption), TModifiableBase_(observer), m_size(size)
{
    // The group box's modified signal becomes a Modify call on the TModifiableBase_ part, which
    // holds the observer given here.
    connect(this, &platform::ui::GroupBox::modified, this, [this] { Modify(); });
}

TAlarmPanelGroupBase_::~TAlarmPanelGroupBase_() = default;

// The box has to exist under its parent before CreateChildren runs, because the children are
// created with this box as their parent. Only CreateChildren's result is returned.
bool TAlarmPanelGroupBase_::CreateBox(const QPoint& topLeft, QWidget* parent, int id)
{
    alarmpanels::PlaceChild(this, QRect(topLeft, m_size), parent, id);
    return CreateChildren();
}

// The id becomes the object name in decimal. The rectangle is given as edges: for example 8, 18,
// 143, 31 gives a label 135 wide and 13 high at (8, 18). Always true, so it can sit in the &&
// chains of CreateChildren.
bool TAlarmPanelGroupBase_::CreateLabel(QLabel& label, int id, int left, int top, int right, int bottom)
{
    label.setObjectName(QString::number(id));
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeWidget(&label, QRect(left, top, right - left, bottom - top));
    return true;
}

// Passes `bound` through unchanged, so callers can test and report in one step.
bool TAlarmPanelGroupBase_::RequireBound(bool bound, int headerId)
{
    if (!bound)
        alarmpanels::ShowValueError(this, headerId, kNotBound);
    return bound;
}

// --- TCSPropertiesEdit_ ---

TCSPropertiesEdit_::TCSPropertiesEdit_(IOldNewZMFSupportingDevice_& device, IModificationObserver_& observer)
    : TAlarmPanelGroupBase_(AlarmPanelCommonString(IDS_CSPropertiesCaption), sz_Control, observer),
      m_formatLabel(AlarmPanelCommonString(IDS_CSFormatLabel)),
      m_format(NParameterKeys_::CentralStationFormat),
      m_zmfVersionLabel(AlarmPanelCommonString(IDS_ZMFVersionLabel)),
      m_zmfVersion(device, observer, NParameterKeys_::ZMFVersion)
{
}

TCSPropertiesEdit_::~TCSPropertiesEdit_() = default;

// The && chain stops at the first failure, so the children after a failed one are never created
// and the whole box creation reports false.
bool TCSPropertiesEdit_::CreateChildren()
{
    // The combo reports its own picks; the group routes the edit's changes.
    return CreateLabel(m_formatLabel, IDC_LABEL_CSFORMAT, 8, 18, 143, 31) &&
           Adopt(m_format, m_format.Create(QPoint(215, 13), this, IDC_EDIT_CSFORMAT)) &&
           CreateLabel(m_zmfVersionLabel, IDC_LABEL_ZMFVERSION, 8, 51, 143, 64) &&
           Adopt(m_zmfVersion, m_zmfVersion.Create(QPoint(215, 46), this, IDC_COMBO_ZMFVERSION));
}

// The identity check matters: unique_ptr::reset with the pointer it already holds would delete
// that object and keep the dangling pointer. Passing null destroys the held code and unbinds the
// group.
void TCSPropertiesEdit_::SetHEXCode(TCSFormatAndZMFVersionHEXCode_* code)
{
    if (code != m_code.get())
        m_code.reset(code);
}

// Format and ZMF version sit in separate try blocks, so a format that fails to convert still lets
// the version be shown. Each failure shows its own message, and the result is false if either one
// fails.
bool TCSPropertiesEdit_::RepresentMemoryMap()
{
    if (!RequireBound(m_code != nullptr, IDS_ReadMemoryMapErrorHeader))
        return false;
    bool result = true;
    try {
        m_format.SetValue(m_code->GetCSFormat());
    } catch (const Error& e) {
        alarmpanels::ShowValueError(this, IDS_ReadMemoryMapErrorHeader, e.Message());
        result = false;
    }
    try {
        m_zmfVersion.SetZMFVersion(m_code->GetZMFVersion());
    } catch (const Error& e) {
        alarmpanels::ShowValueError(this, IDS_ReadMemoryMapErrorHeader, e.Message());
        result = false;
    }
    return result;
}

bool TCSPropertiesEdit_::FormMemoryMap()
{
    if (!RequireBound(m_code != nullptr, IDS_FormMemoryMapErrorHeader))
        return false;
    // One try covers both writes: if SetCSFormat throws, the version is not written; if
    // SetZMFVersion throws, the new format is already in the image.
    try {
        m_code->SetCSFormat(m_format.GetValue());
        m_code->SetZMFVersion(m_zmfVersion.GetZMFVersion());
    } catch (const Error& e) {
        alarmpanels::ShowValueError(this, IDS_FormMemoryMapErrorHeader, e.Message());
        return false;
    }
    return true;
}

// Reads the edit, not the image. For example 1793 (0x701) gives 0x01, and 2048 (0x800) gives 0x00.
std::uint8_t TCSPropertiesEdit_::GetCSFormatLoByte()
{
    return static_cast<std::uint8_t>(m_format.GetValue() & 0xFF);
}

bool TCSPropertiesEdit_::LoadFromParamVault(IUnknown* set)
{
    // The format result is kept in a local and tested last, so the combo is loaded even when the
    // format key fails.
    const bool format = m_format.LoadFromParamVault(set);
    return m_zmfVersion.LoadFromParamVault(set) && format;
}

bool TCSPropertiesEdit_::SaveToParamVault(IUnknown* set) const
{
    // Short-circuits: when the format fails to save, the version is not saved.
    return m_format.SaveToParamVault(set) && m_zmfVersion.SaveToParamVault(set);
}

// --- TObjectDevicePropertiesEdit_ ---

TObjectDevicePropertiesEdit_::TObjectDevicePropertiesEdit_(IOldNewZMFSupportingDevice_&,
                                                           IModificationObserver_& observer)
    : TAlarmPanelGroupBase_(AlarmPanelCommonString(IDS_ObjectDevicePropertiesCaption), sz_Control, observer),
      m_objectNumberLabel(AlarmPanelCommonString(IDS_ObjectNumberLabel)),
      m_objectNumber(NParameterKeys_::ceObject),
      m_blockingLabel(AlarmPanelCommonString(IDS_BlockingCriterionLabel)),
      m_blocking(205, NParameterKeys_::ceBlocking)
{
    // Sets the help topic on the widget; event() below shows that same topic for a What's This
    // request.
    platform::ui::setHelpContext(this, HelpContext);
}

TObjectDevicePropertiesEdit_::~TObjectDevicePropertiesEdit_() = default;

bool TObjectDevicePropertiesEdit_::CreateChildren()
{
    return CreateLabel(m_objectNumberLabel, IDC_LABEL_OBJECTNUMBER, 8, 18, 127, 31) &&
           Adopt(m_objectNumber, m_objectNumber.Create(QPoint(249, 13), this, IDC_EDIT_OBJECTNUMBER)) &&
           CreateLabel(m_blockingLabel, IDC_LABEL_VIBRTINCRITERIO, 8, 51, 127, 64) &&
           Adopt(m_blocking, m_blocking.Create(QPoint(249, 46), this, IDC_EDIT_VIBRTINCRITERIO));
}

// Only the blocking criterion comes from the image. The object-number edit is filled through
// SetObjectNumber.
bool TObjectDevicePropertiesEdit_::RepresentMemoryMap()
{
    if (!RequireBound(m_blockingByte != nullptr, IDS_ReadMemoryMapErrorHeader))
        return false;
    m_blocking.SetValue(*m_blockingByte);
    return true;
}

bool TObjectDevicePropertiesEdit_::FormMemoryMap()
{
    if (!RequireBound(m_blockingByte != nullptr, IDS_FormMemoryMapErrorHeader))
        return false;
    const long value = m_blocking.GetValue();
    // For example 0 or 300 shows the range message and leaves the image byte as it was; 255 is
    // written as 0xFF.
    if (!inByteRange(value)) {
        alarmpanels::ShowValueError(this, IDS_FormMemoryMapErrorHeader,
                                    QStringLiteral("Критерий блокировки должен принадлежать диапазону 1-255!!!"));
        return false;
    }
    *m_blockingByte = static_cast<std::uint8_t>(value);
    return true;
}

bool TObjectDevicePropertiesEdit_::LoadFromParamVault(IUnknown* set)
{
    const bool object = m_objectNumber.LoadFromParamVault(set);
    return m_blocking.LoadFromParamVault(set) && object;
}

bool TObjectDevicePropertiesEdit_::SaveToParamVault(IUnknown* set) const
{
    return m_objectNumber.SaveToParamVault(set) && m_blocking.SaveToParamVault(set);
}

// Handles the What's This request here by showing topic HelpContext and accepting the event; every
// other event goes to the base box.
bool TObjectDevicePropertiesEdit_::event(QEvent* event)
{
    if (event->type() == QEvent::WhatsThis) {
        platform::ui::showHelp(this, HelpContext);
        event->accept();
        return true;
    }
    return TAlarmPanelGroupBase_::event(event);
}

// --- TTrafficEdit_ ---

TTrafficEdit_::TTrafficEdit_(const TParameterName_& framesKey, const TParameterName_& packagesKey,
                             const TParameterName_& intervalKey, const TParameterName_& autoTestKey,
                             TCorrectionFunction_ correctAutoTest, IModificationObserver_& observer)
    : TAlarmPanelGroupBase_(AlarmPanelCommonString(IDS_TrafficCaption), sz_Control, observer),
      m_framesLabel(AlarmPanelCommonString(IDS_FramesNumberLabel)),
      m_frames(207, NParameterKeys_::FramesNumber),
      m_packagesLabel(AlarmPanelCommonString(IDS_PackagesNumberLabel)),
      m_packages(208, NParameterKeys_::ceNumSending),
      m_intervalLabel(AlarmPanelCommonString(IDS_PackagesIntervalLabel)),
      m_interval(209, NParameterKeys_::ceIntervalSending),
      m_autoTestLabel(AlarmPanelCommonString(IDS_AutoTestIntervalLabel)),
      m_autoTest(4, 210, NParameterKeys_::ceIntervalAutoTest, correctAutoTest),
      m_framesKey(framesKey),
      m_packagesKey(packagesKey),
      m_intervalKey(intervalKey),
      m_autoTestKey(autoTestKey)
{
}

TTrafficEdit_::~TTrafficEdit_() = default;

bool TTrafficEdit_::CreateChildren()
{
    return CreateLabel(m_framesLabel, IDC_LABEL_FRAMESNUMBER, 8, 18, 196, 31) &&
           Adopt(m_frames, m_frames.Create(QPoint(249, 13), this, IDC_EDIT_FRAMESNUMBER)) &&
           CreateLabel(m_packagesLabel, IDC_LABEL_PACKAGESNUMBER, 8, 51, 196, 64) &&
           Adopt(m_packages, m_packages.Create(QPoint(249, 46), this, IDC_EDIT_PACKAGESNUMBER)) &&
           CreateLabel(m_intervalLabel, IDC_LABEL_PACKAGESINTERVAL, 8, 83, 196, 96) &&
           Adopt(m_interval, m_interval.Create(QPoint(249, 78), this, IDC_EDIT_PACKAGESINTERVAL)) &&
           CreateLabel(m_autoTestLabel, IDC_LABEL_AUTOTESTINTERVAL, 8, 116, 196, 129) &&
           Adopt(m_autoTest, m_autoTest.Create(QPoint(249, 111), this, IDC_EDIT_AUTOTESTINTERVAL));
}

// The three byte pointers are only viewed, never owned, and may be null until the next call. The
// auto-test code is owned, and the same identity check as in SetHEXCode keeps it from being
// deleted while still held.
void TTrafficEdit_::SetHEXCodes(std::uint8_t* frames, std::uint8_t* packages, std::uint8_t* interval,
                                IAutoTestIntervalHEXCode_* autoTest)
{
    m_framesByte = frames;
    m_packagesByte = packages;
    m_intervalByte = interval;
    if (autoTest != m_autoTestCode.get())
        m_autoTestCode.reset(autoTest);
}

// All four must be bound, or nothing is shown. The three bytes go into the edits as they are, with
// no range check. Only the auto-test read can throw, and then the three edits have already been
// updated.
bool TTrafficEdit_::RepresentMemoryMap()
{
    const bool bound = m_framesByte && m_packagesByte && m_intervalByte && m_autoTestCode;
    if (!RequireBound(bound, IDS_ReadMemoryMapErrorHeader))
        return false;
    m_frames.SetValue(*m_framesByte);
    m_packages.SetValue(*m_packagesByte);
    m_interval.SetValue(*m_intervalByte);
    try {
        m_autoTest.SetValue(m_autoTestCode->GetAutoTestInterval());
    } catch (const Error& e) {
        alarmpanels::ShowValueError(this, IDS_ReadMemoryMapErrorHeader, e.Message());
        return false;
    }
    return true;
}

bool TTrafficEdit_::FormMemoryMap()
{
    const bool bound = m_framesByte && m_packagesByte && m_intervalByte && m_autoTestCode;
    if (!RequireBound(bound, IDS_FormMemoryMapErrorHeader))
        return false;
    const long frames = m_frames.GetValue();
    const long packages = m_packages.GetValue();
    const long interval = m_interval.GetValue();
    QString fault;
    // Only the first count out of range is reported: with frames 0 and packages 300, only the
    // frames message appears, and no byte is written.
    if (!inByteRange(frames))
        fault = QStringLiteral("Количество кадров должно принадлежать диапазону 1-255.");
    else if (!inByteRange(packages))
        fault = QStringLiteral("Количество посылок должно принадлежать диапазону 1-255.");
    else if (!inByteRange(interval))
        fault = QStringLiteral("Интервал между посылками должен принадлежать диапазону 1-255.");
    if (!fault.isEmpty()) {
        alarmpanels::ShowValueError(this, IDS_FormMemoryMapErrorHeader, fault);
        return false;
    }
    *m_framesByte = static_cast<std::uint8_t>(frames);
    *m_packagesByte = static_cast<std::uint8_t>(packages);
    *m_intervalByte = static_cast<std::uint8_t>(interval);
    try {
        // The interval is read back after it is set, so the edit shows what the model actually
        // stored, which may be a corrected value. If this throws, the three bytes above are
        // already written.
        m_autoTestCode->SetAutoTestInterval(m_autoTest.GetValue(), this);
        m_autoTest.SetValue(m_autoTestCode->GetAutoTestInterval());
    } catch (const Error& e) {
        alarmpanels::ShowValueError(this, IDS_FormMemoryMapErrorHeader, e.Message());
        return false;
    }
    return true;
}

bool TTrafficEdit_::LoadFromParamVault(IUnknown* set)
{
    bool result = true;
    // The casts give the braced list a single element type, TSmartIntegerValueEdit_*, so it can be
    // deduced as an initializer_list.
    for (TSmartIntegerValueEdit_* edit : {static_cast<TSmartIntegerValueEdit_*>(&m_frames),
                                          static_cast<TSmartIntegerValueEdit_*>(&m_packages),
                                          static_cast<TSmartIntegerValueEdit_*>(&m_interval), &m_autoTest})
        result = edit->LoadFromParamVault(set) && result;
    return result;
}

bool TTrafficEdit_::SaveToParamVault(IUnknown* set) const
{
    // Short-circuits in the order frames, packages, interval, auto-test: the edits after the first
    // failure are not saved.
    return m_frames.SaveToParamVault(set) && m_packages.SaveToParamVault(set) && m_interval.SaveToParamVault(set) &&
           m_autoTest.SaveToParamVault(set);
}
