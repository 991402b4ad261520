/*
 * Builds the widgets that take a transmitter frequency. The first is a masked numeric edit that
 * reads its digits as Hz and snaps them through an optional correction. The second is a two-mode
 * group that converts between a number, raw HEX digits and the image through an owned frequency
 * code. The third is a group with the numeric edit alone. In the two-mode group, the check box
 * decides which edit is the source. OnChildChanged routes every child change: it copies texts to
 * the mirror, keeps the hidden HEX edit on the number's code, and raises modification. m_following
 * marks HEX text set by the program, so that this text counts as no change. Image conversion needs
 * a code given through SetHEXCode first; without one it does nothing and reports failure.
 */
#include "common/transmitters/frequencyedits.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>

#include "common/components/devicecomponentctrlbase.h"
#include "common/components/exceptions.h"
#include "common/transmitters/frequencytext.h"
#include "common/transmitters/strings.h"
#include "interfaces/paramvault.h"
#include "platform/base/debug.h"
#include "platform/ui/help.h"
#include "platform/ui/messagebox.h"

using namespace platform::com;

namespace {

// A rectangle given by its left, top, right and bottom edges.
QRect edges(int left, int top, int right, int bottom)
{
    // QRect built from two points includes both corners, so one is taken off the far edges. For
    // example, edges(8, 18, 233, 34) gives a rectangle 225 wide and 16 high.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void showValueError(QWidget* parent, const QString& header, const TException_& error)
{
    // The header and the error text are joined as they are; any separator must already be part of
    // the header.
    platform::ui::messageBox(parent, header + error.Message(), QString(), platform::ui::Icon::Warning,
                             platform::ui::Buttons::Ok);
}

// Shows a frequency group at its place in the parent.
bool createGroup(platform::ui::GroupBox* group, const QString& caption, const QRect& rect, QWidget* parent, int id)
{
    group->setTitle(caption);
    group->setParent(parent);
    group->setGeometry(rect);
    group->setObjectName(QString::number(id));
    group->show();
    // Nothing here can fail, so callers always get true.
    return true;
}

// The value under `key`; a null text when the set holds none or cannot be read.
BStr valueOf(IParamVault_* vault, const TParameterKey_& key)
{
    BStr value;
    // A failed read gives the same null text as no value, so callers treat both as "not stored".
    if (FAILED(vault->get_ParameterValue(key, &value)))
        return BStr();
    return value;
}

}  // namespace

// --- TFrequencyNumericalValueEdit_ ---

TFrequencyNumericalValueEdit_::TFrequencyNumericalValueEdit_(TFrequencyCorrection_ correction,
                                                             const TParameterKey_& numericKey,
                                                             const TParameterKey_& legacyKey)
    : m_correction(correction), m_numericKey(numericKey), m_legacyKey(legacyKey)
{
    setMask(QStringLiteral("### ###,###"), QLatin1Char('0'));
    platform::ui::setHelpContext(this, HelpContext);
}

TFrequencyNumericalValueEdit_::TFrequencyNumericalValueEdit_(TFrequencyCorrection_ correction,
                                                             const TParameterKey_& key)
    : TFrequencyNumericalValueEdit_(correction, key, key)
{
}

std::int32_t TFrequencyNumericalValueEdit_::GetValue() const
{
    std::int32_t value = 0;
    // Only the leading run of digits counts. For example, "012500000" gives 12500000. An empty
    // text, or one that starts with a non-digit, gives 0.
    for (const QChar c : getText()) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

void TFrequencyNumericalValueEdit_::Create(const QRect& rect, QWidget* parent, int id)
{
    setParent(parent);
    setGeometry(rect);
    setObjectName(QString::number(id));
    show();
}

void TFrequencyNumericalValueEdit_::SetValue(std::int32_t frequency)
{
    setText(FrequencyDigits(frequency));
}

void TFrequencyNumericalValueEdit_::Correct()
{
    // Without a correction every value stands, so nothing is changed and there is no beep.
    if (!m_correction)
        return;
    const std::int32_t value = GetValue();
    const std::int32_t corrected = m_correction(value);
    // The beep sounds only when the value moves, so a value already accepted is left silent.
    if (corrected != value) {
        SetValue(corrected);
        platform::ui::beep();
    }
}

bool TFrequencyNumericalValueEdit_::Accepts(std::int32_t frequency) const
{
    // A null correction accepts every frequency. This matches Correct, which then changes nothing.
    return !m_correction || m_correction(frequency) == frequency;
}

bool TFrequencyNumericalValueEdit_::LoadFromParamVault(IParamVault_* vault)
{
    // The returned flag describes the load only; it does not show whether the correction then
    // changed the value.
    const bool fromNumericKey = LoadValueFromParamVault(vault);
    Correct();
    return fromNumericKey;
}

bool TFrequencyNumericalValueEdit_::LoadValueFromParamVault(IParamVault_* vault)
{
    bool fromNumericKey = false;
    if (vault) {
        // The legacy key wins. The numeric key is read only when the legacy key has no value, so
        // when both hold values the legacy one is shown and the flag stays false.
        BStr value = valueOf(vault, m_legacyKey);
        if (value.isNull()) {
            value = valueOf(vault, m_numericKey);
            fromNumericKey = !value.isNull();
        }
        if (!value.isNull()) {
            // Text that does not read as kilohertz leaves the previous value in the edit, yet the
            // flag still reports the numeric key if that key held it.
            if (const auto frequency = ParseFrequencyKilohertz(value.toQString()))
                SetValue(*frequency);
        }
    }
    return fromNumericKey;
}

bool TFrequencyNumericalValueEdit_::SaveToParamVault(IParamVault_* vault, bool numericalEntry) const
{
    // A null set counts as a successful save.
    if (!vault)
        return true;
    // This pairs with loading. A value saved in numeric entry goes under the legacy key, which is
    // read first and gives false. A value saved in HEX entry goes under the numeric key, and a
    // frequency group that loads it switches back to HEX entry.
    return SUCCEEDED(vault->put_ParameterValue(numericalEntry ? m_legacyKey : m_numericKey,
                                               BStr::fromQString(FrequencyKilohertzText(GetValue()))));
}

void TFrequencyNumericalValueEdit_::keyPressEvent(QKeyEvent* event)
{
    // F1 opens this edit's own help page instead of reaching the mask edit.
    if (event->key() == Qt::Key_F1) {
        platform::ui::showHelp(this, HelpContext);
        return;
    }
    NewMaskEdit::keyPressEvent(event);
}

void TFrequencyNumericalValueEdit_::leaveField()
{
    // Leaving the field is where typed values get snapped to the model's step.
    Correct();
}

bool TFrequencyNumericalValueEdit_::event(QEvent* event)
{
    // What's This requests open the same page as F1. Accepting the event keeps it from going on to
    // the mask edit.
    if (event->type() == QEvent::WhatsThis) {
        platform::ui::showHelp(this, HelpContext);
        event->accept();
        return true;
    }
    return NewMaskEdit::event(event);
}

// --- TFrequencyEdit_ ---

TFrequencyEdit_::TFrequencyEdit_(int digits, TFrequencyCorrection_ correction, int helpContext,
                                 const TParameterKey_& numericKey, const TParameterKey_& legacyKey,
                                 const TParameterKey_& hexKey, const TParameterKey_& hexKey1,
                                 const TParameterKey_& hexKey2, const TParameterKey_& hexKey3,
                                 const TParameterKey_& hexKey4, const TParameterKey_& hexKey5,
                                 IModificationObserver_& observer)
    : TModifiableBase_(observer),
      m_hexCodeEditing(new QCheckBox(QStringLiteral("Ввод HEX-кода"))),
      m_numericalValueLabel(new QLabel(QStringLiteral("Числовое значение (кГц):"))),
      m_numericalValue(new TFrequencyNumericalValueEdit_(correction, numericKey, legacyKey)),
      m_hexCodeLabel(new QLabel(QStringLiteral("HEX-код:"))),
      m_hexCode(new THEXValueEdit_(digits, hexKey, hexKey1, hexKey2, hexKey3, hexKey4, hexKey5))
{
    // The check box starts unchecked, so numeric entry is the initial mode. Hiding the HEX pair
    // below matches that.
    platform::ui::setHelpContext(this, helpContext);
    platform::ui::setHelpContext(m_hexCodeEditing, CheckBoxHelpContext);
    m_hexCodeEditing->setObjectName(QString::number(IDC_CHECKBOX_HEXCODEEDITING));
    m_numericalValueLabel->setObjectName(QString::number(IDC_LABEL_FREQUENCYNUMERICALVALUE));
    m_numericalValue->setObjectName(QString::number(IDC_EDIT_FREQUENCYNUMERICALVALUE));
    m_hexCodeLabel->setObjectName(QString::number(IDC_LABEL_HEXCODE));
    m_hexCode->setObjectName(QString::number(IDC_EDIT_HEXCODE));
    m_hexCodeLabel->hide();
    m_hexCode->hide();
    place(m_hexCodeEditing, edges(8, 18, 233, 34));
    place(m_numericalValueLabel, edges(8, 51, 143, 64));
    place(m_numericalValue, edges(143, 46, 283, 69));
    // The HEX label and edit take the same rectangles as the numeric pair. Only one pair is
    // visible at a time.
    place(m_hexCodeLabel, edges(8, 51, 143, 64));
    place(m_hexCode, edges(143, 46, 283, 69));
    resize(sz_Control);
    // The third value of the notice is not used.
    connect(this, &platform::ui::GroupBox::childChanged, this,
            [this](QWidget* child, platform::ui::ChangeNotice notice, bool) { OnChildChanged(child, notice); });
}

TFrequencyEdit_::~TFrequencyEdit_() = default;

bool TFrequencyEdit_::Create(const QString& caption, const QPoint& topLeft, QWidget* parent, int id)
{
    return createGroup(this, caption, QRect(topLeft, sz_Control), parent, id);
}

void TFrequencyEdit_::SetHEXCode(std::unique_ptr<IFrequencyHEXCode_> code)
{
    // Handing back the pointer already held must not reach the move below. That would delete the
    // object that m_code goes on using. Releasing the argument leaves the single owner in place.
    if (code && code.get() == m_code.get()) {
        static_cast<void>(code.release());  // already ours
        return;
    }
    // A null argument drops and deletes the current code.
    m_code = std::move(code);
}

QString TFrequencyEdit_::RepresentMemoryMap()
{
    if (!m_code) {
        platform::debugOutput("frequency edit: no HEX code to show\n");
        return QString();
    }
    QString text;
    try {
        // The text is taken before GetFrequency. If the frequency cannot be found, the catch can
        // still show the image's digits in HEX entry.
        text = m_code->GetStringRepresentation();
        const std::int32_t frequency = m_code->GetFrequency();
        // For example, if the correction accepts the frequency and StringRepresentationOf gives
        // back exactly this text, numeric entry is used. Any other text for the same frequency is
        // shown in HEX entry, with the number behind it.
        if (NumericalValueWrites(frequency, text))
            SetFrequencyNumericalValue(frequency);
        else
            SetFrequencyHEXCode(text, frequency);
    } catch (const TException_& error) {
        // The mode is switched before the text is set, so the digits land in a visible HEX edit.
        m_hexCodeEditing->setChecked(true);
        DepictEntryMode();
        m_hexCode->setText(text);
        showValueError(this, CDeviceComponentCtrlBase_::GetReadMemoryMapErrorMessageHeader(), error);
    }
    return text;
}

bool TFrequencyEdit_::FormMemoryMap(EDestination_ destination)
{
    if (!m_code) {
        platform::debugOutput("frequency edit: no HEX code to form\n");
        return false;
    }
    try {
        QString text;
        // The check box, not the last edit typed in, picks the source of the value.
        if (m_hexCodeEditing->isChecked()) {
            text = m_hexCode->getText();
            m_code->SetStringRepresentation(text);
        } else {
            const std::int32_t value = m_numericalValue->GetValue();
            m_code->SetFrequency(value);
            // In numeric entry the notice shows the frequency formatted through a resource string,
            // not HEX digits.
            text = QString::asprintf(TransmitterCommonString(IDS_FrequencyInHertzFormat).toUtf8().constData(),
                                     static_cast<long>(value));
        }
        // Writing to a file skips the retraining notice. The notice does not change the result.
        if (destination != dstFile && m_code->isRetrainingNeeded())
            platform::ui::messageBox(this,
                                     QString::asprintf(TransmitterCommonString(IDS_RetrainingNeededWarning).toUtf8().constData(),
                                                       text.toUtf8().constData()),
                                     QString(), platform::ui::Icon::Information, platform::ui::Buttons::Ok);
        return true;
    } catch (const TException_& error) {
        showValueError(this, CDeviceComponentCtrlBase_::GetFormMemoryMapErrorMessageHeader(), error);
        return false;
    }
}

void TFrequencyEdit_::SetMirror(TFrequencyEdit_* mirror)
{
    // An edit given as its own mirror is treated as no mirror, so it cannot disable itself.
    if (mirror == this)
        mirror = nullptr;
    // The previous mirror is enabled again before it is dropped, so it does not stay locked.
    if (m_mirror)
        m_mirror->setEnabled(true);
    m_mirror = mirror;
    if (!m_mirror)
        return;
    m_mirror->setEnabled(false);
    // The mirror takes this edit's mode first, so the texts copied next land in the edits it
    // shows.
    DepictEntryMode();
    m_mirror->m_numericalValue->setText(m_numericalValue->getText());
    Modify();
    m_mirror->m_hexCode->setText(m_hexCode->getText());
    Modify();
}

bool TFrequencyEdit_::isNumericalValue() const
{
    return !m_hexCodeEditing->isChecked();
}

QString TFrequencyEdit_::GetFrequencyHEXCode() const
{
    return m_hexCode->getText();
}

std::int32_t TFrequencyEdit_::GetFrequencyNumericalValue() const
{
    return m_numericalValue->GetValue();
}

void TFrequencyEdit_::SetFrequencyNumericalValue(std::int32_t frequency)
{
    // The mode is switched first so that FollowNumericalValue, at the end, sees numeric entry and
    // refreshes the HEX digits.
    m_hexCodeEditing->setChecked(false);
    DepictEntryMode();
    m_numericalValue->SetValue(frequency);
    FollowNumericalValue();
}

void TFrequencyEdit_::SetFrequencyHEXCode(const QString& text, std::int32_t frequency)
{
    m_hexCodeEditing->setChecked(true);
    DepictEntryMode();
    // The HEX edit is not made to follow here. In HEX entry its digits are the value, and the
    // number only sits behind them.
    m_numericalValue->SetValue(frequency);
    m_hexCode->setText(text);
}

bool TFrequencyEdit_::NumericalValueWrites(std::int32_t frequency, const QString& text) const
{
    // A frequency the correction would move can never be typed as is, so numeric entry could not
    // write this code.
    if (!m_numericalValue->Accepts(frequency))
        return false;
    try {
        // The texts must match exactly. A code for which no text can be formed counts as not
        // written.
        return m_code->StringRepresentationOf(frequency) == text;
    } catch (const TException_&) {
        return false;
    }
}

void TFrequencyEdit_::ShowHEXCodeOfNumber(const QString& text)
{
    if (!isNumericalValue())
        return;
    // The earlier flag is saved and restored, so nested calls leave it as they found it. A HEX
    // change notice handled meanwhile raises no modification.
    const bool following = std::exchange(m_following, true);
    m_hexCode->setText(text);
    m_following = following;
}

void TFrequencyEdit_::FollowNumericalValue()
{
    if (!m_code || !isNumericalValue())
        return;
    QString text;
    try {
        text = m_code->StringRepresentationOf(m_numericalValue->GetValue());
    } catch (const TException_&) {
        // No code for this number (one typed halfway, or off the band): zeros, not another's code.
    }
    ShowHEXCodeOfNumber(text);
}

bool TFrequencyEdit_::LoadFromParamVault(IParamVault_* vault)
{
    // Only a value from the numeric key switches the group to HEX entry. A value from the legacy
    // key leaves the current mode as it is, without forcing numeric entry.
    if (m_numericalValue->LoadValueFromParamVault(vault)) {
        m_hexCodeEditing->setChecked(true);
        DepictEntryMode();
    }
    // In HEX entry the digits are the value: a corrected number would change the set saved next.
    if (isNumericalValue())
        m_numericalValue->Correct();
    // The HEX digits are read after the number. In numeric entry FollowNumericalValue then
    // replaces them with the number's code, so the stored digits are only kept in HEX entry.
    const bool loaded = m_hexCode->LoadFromParamVault(vault);
    FollowNumericalValue();
    return loaded;
}

bool TFrequencyEdit_::SaveToParamVault(IParamVault_* vault) const
{
    // The numeric save runs first and its result is kept, so the HEX digits are saved even when
    // the number was refused.
    const bool numeric = m_numericalValue->SaveToParamVault(vault, !m_hexCodeEditing->isChecked());
    return m_hexCode->SaveToParamVault(vault) && numeric;
}

void TFrequencyEdit_::ShowEntryMode()
{
    // A partially checked state changes neither pair's visibility.
    switch (m_hexCodeEditing->checkState()) {
    case Qt::Unchecked:
        m_hexCodeLabel->hide();
        m_hexCode->hide();
        m_numericalValueLabel->show();
        m_numericalValue->show();
        break;
    case Qt::Checked:
        m_numericalValueLabel->hide();
        m_numericalValue->hide();
        m_hexCodeLabel->show();
        m_hexCode->show();
        break;
    default:
        break;
    }
}

void TFrequencyEdit_::DepictEntryMode()
{
    ShowEntryMode();
    // Along the chain; a chain that comes back to an edit already drawn stops there.
    std::vector<TFrequencyEdit_*> drawn{this};
    // Each link takes its state from the link before it, so the whole chain ends up in this edit's
    // mode. For example, if A mirrors B and B mirrors A, starting at A: B takes A's state, then A
    // is found in the list and the loop stops.
    for (TFrequencyEdit_* edit = this; edit->m_mirror;) {
        TFrequencyEdit_* next = edit->m_mirror;
        if (std::find(drawn.begin(), drawn.end(), next) != drawn.end())
            break;
        next->m_hexCodeEditing->setCheckState(edit->m_hexCodeEditing->checkState());
        next->ShowEntryMode();
        drawn.push_back(next);
        edit = next;
    }
}

void TFrequencyEdit_::OnChildChanged(QWidget* child, platform::ui::ChangeNotice notice)
{
    if (child == m_hexCodeEditing) {
        // Other notices from the check box are ignored; only a click changes the mode.
        if (notice == platform::ui::ChangeNotice::Clicked) {
            DepictEntryMode();
            // The number kept behind HEX digits may be one the numeric entry does not accept.
            if (isNumericalValue())
                m_numericalValue->Correct();
            FollowNumericalValue();
            Modify();
            emit entryChanged();
        }
        return;
    }
    if (child == m_numericalValue) {
        // Typed numbers are copied to the mirror and the HEX edit follows them. Both count as a
        // change below.
        if (m_mirror)
            m_mirror->m_numericalValue->setText(m_numericalValue->getText());
        FollowNumericalValue();
    } else if (child == m_hexCode) {
        if (m_mirror) {
            // The mirror's copy of a followed code is no change of its value either.
            const bool following = std::exchange(m_mirror->m_following, m_following);
            m_mirror->m_hexCode->setText(m_hexCode->getText());
            m_mirror->m_following = following;
        }
        // A HEX text set by the program to follow the number is not a change of the value, so no
        // modification or signal is raised.
        if (m_following)
            return;
    } else {
        // Children other than the three edits, such as the labels, never raise a change.
        return;
    }
    Modify();
    emit entryChanged();
}

// --- TSimpleFrequencyEdit_ ---

TSimpleFrequencyEdit_::TSimpleFrequencyEdit_(TFrequencyCorrection_ correction, const TParameterKey_& key,
                                             IModificationObserver_& observer)
    : TModifiableBase_(observer), m_numericalValue(new TFrequencyNumericalValueEdit_(correction, key))
{
    m_numericalValue->setObjectName(QString::number(IDC_EDIT_FREQUENCYNUMERICALVALUE));
    // The numeric edit here uses one key for both parameters, so the flag passed to its save only
    // chooses between equal keys.
    place(m_numericalValue, edges(8, 18, 148, 41));
    resize(sz_Control);
}

bool TSimpleFrequencyEdit_::Create(const QString& caption, const QPoint& topLeft, QWidget* parent, int id)
{
    return createGroup(this, caption, QRect(topLeft, sz_Control), parent, id);
}

std::int32_t TSimpleFrequencyEdit_::GetFrequencyNumericalValue() const
{
    return m_numericalValue->GetValue();
}

void TSimpleFrequencyEdit_::SetFrequencyNumericalValue(std::int32_t frequency)
{
    m_numericalValue->SetValue(frequency);
}

bool TSimpleFrequencyEdit_::LoadFromParamVault(IParamVault_* vault)
{
    // The load result is ignored, and the load counts as done even when nothing was read.
    m_numericalValue->LoadFromParamVault(vault);
    return true;
}

bool TSimpleFrequencyEdit_::SaveToParamVault(IParamVault_* vault) const
{
    // With a single key, false and true write under the same key. The result is false only when
    // the set refuses the value.
    return m_numericalValue->SaveToParamVault(vault, false);
}
