/*
 * Implements the event-code edit, the format corrector and the format combo box. An edit checks
 * characters as they arrive and checks the whole code only when the field is left, falling back to
 * its default code for the current default format. The corrector changes the default format of the
 * edits through the device interface, and the combo box runs it when the installer picks a format.
 */
#include "common/alarmpanels/eventcodeedit.h"

#include "common/alarmpanels/uisupport.h"
#include "platform/ui/messagebox.h"

using platform::com::IUnknown;

// --- TEventCodeEdit_ ---

TEventCodeEdit_::TEventCodeEdit_(const TParameterName_& key) : m_key(key)
{
    setUpperCase(true);
    // With the fill character 'A' an empty edit reads as "AA", the code of number 0.
    setMask(QStringLiteral("??"), QLatin1Char('A'));
}

TEventCodeEdit_::~TEventCodeEdit_() = default;

bool TEventCodeEdit_::Create(const QPoint& topLeft, QWidget* parent, int id)
{
    alarmpanels::PlaceChild(this, QRect(topLeft, QSize(cx_Edit, cy_Edit)), parent, id);
    // Placement cannot fail here, so this always answers true.
    return true;
}

void TEventCodeEdit_::SetDefaultCodes(const QString& zmfCode, const QString& newZMFCode)
{
    m_zmfDefault = zmfCode;
    m_newZMFDefault = newZMFCode;
}

bool TEventCodeEdit_::LoadFromParamVault(IUnknown* set)
{
    std::optional<QString> value;
    // A failed read answers false; an absent parameter leaves the current text and still answers
    // true.
    if (!alarmpanels::ReadParameter(set, m_key, value))
        return false;
    if (value)
        SetCode(*value);
    return true;
}

bool TEventCodeEdit_::SaveToParamVault(IUnknown* set) const
{
    // The text is written as it stands, without checking that it is an event code.
    return alarmpanels::WriteParameter(set, m_key, GetCode());
}

// Anything but Latin letters (a typed blank, a format character, either half of a surrogate pair)
// refuses the whole change with a beep; blanks and separators in pasted, dropped or input-method
// text are passed over.
bool TEventCodeEdit_::acceptsInput(const QString& inserted, bool typed) const
{
    for (const QChar c : inserted) {
        if (!typed && isSeparator(c))
            continue;
        if (!QLatin1String(str_LatinLetters).contains(c))
            return false;
    }
    return true;
}

void TEventCodeEdit_::leaveField()
{
    try {
        // The code is built only for its check: "ZZ" (number 675) throws and is replaced by the
        // default.
        TEventCode_ code(GetCode());
    } catch (const TEventCode_::TEventCodeConversionError_&) {
        SetCode(m_defaultFormat == fvNewZMF ? m_newZMFDefault : m_zmfDefault);
    }
}

// --- TZMFVersionCorrectorBase_ ---

TZMFVersionCorrectorBase_::~TZMFVersionCorrectorBase_() = default;

void TZMFVersionCorrectorBase_::OnZMFVersionChanged(int format, bool ask)
{
    if (ask) {
        QString text = QStringLiteral("Введённое значение параметра соответствует формату ");
        if (format == fvZMF)
            text += QStringLiteral("ZMF");
        else if (format == fvNewZMF)
            text += QStringLiteral("NewZMF");
        text += QStringLiteral(".\nУстановить значения кодов событий по умолчанию для этого формата?");
        const auto answer = platform::ui::messageBox(m_owner, text, QString(), platform::ui::Icon::Question,
                                                     platform::ui::Buttons::YesNo);
        if (answer == platform::ui::Answer::Yes) {
            if (format == fvZMF)
                m_device->RestoreDefaultZMFEventCodes();
            else if (format == fvNewZMF)
                m_device->RestoreDefaultNewZMFEventCodes();
        }
    }
    // The default format changes whatever the answer, and also when no question was asked.
    if (format == fvZMF)
        m_device->SetZMFFormatAsDefault();
    else if (format == fvNewZMF)
        m_device->SetNewZMFFormatAsDefault();
}

// --- TZMFVersionComboBox_ ---

TZMFVersionComboBox_::TZMFVersionComboBox_(IOldNewZMFSupportingDevice_& device, IModificationObserver_& observer,
                                           const TParameterName_& key)
    : TFixedItemsComboBox_({QStringLiteral("ZMF"), QStringLiteral("NewZMF")},
                           {NParameterKeys_::ZMF.toQString(), NParameterKeys_::NewZMF.toQString()}, cx_Combo, key),
      TZMFVersionCorrectorBase_(device, this),
      TModifiableBase_(observer)
{
    // Qt emits activated only for the user's choice, not for setCurrentIndex; the corrector runs
    // before the modification is reported.
    connect(this, &QComboBox::activated, this, [this] {
        OnZMFVersionChanged(GetZMFVersion(), true);
        Modify();
    });
}

TZMFVersionComboBox_::~TZMFVersionComboBox_() = default;

TZMFVersion_ TZMFVersionComboBox_::GetZMFVersion() const
{
    // Any index but 1, including -1 for no selection, reads as ZMF.
    return currentIndex() == 1 ? fvNewZMF : fvZMF;
}

void TZMFVersionComboBox_::SetZMFVersion(int format)
{
    if (format == fvZMF)
        setCurrentIndex(0);
    else if (format == fvNewZMF)
        setCurrentIndex(1);
}

bool TZMFVersionComboBox_::Create(const QPoint& topLeft, QWidget* parent, int id)
{
    return CreateList(topLeft, parent, id);
}
