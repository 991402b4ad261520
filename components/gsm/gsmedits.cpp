/*
 * Each edit binds to its own stretch of the image through LinkToMemoryMap: a span for text and
 * integer edits, a byte pointer for the check box. It converts that stretch to and from what it
 * shows, using the gsm read and write helpers. Represent and form dereference the binding, so
 * linking must come first. The plain text edit reads and writes text and saves the trimmed text.
 * The object-number edit swaps in the hexadecimal conversions. The check box stores 0 or 1, and
 * the integer edit uses ReadNumber and WriteNumber.
 */
#include "components/gsm/gsmedits.h"

#include "components/gsm/gsmctrlsupport.h"
#include "components/gsm/gsmmodel.h"

// --- CPindrelGsmTextEdit ---

CPindrelGsmTextEdit::CPindrelGsmTextEdit(TParameterKey_ key, bool zeroTerminated, bool keepsLoadedText)
    : m_key(key), m_zeroTerminated(zeroTerminated), m_keepsLoadedText(keepsLoadedText)
{
}

void CPindrelGsmTextEdit::LinkToMemoryMap(std::span<std::uint8_t> field)
{
    m_field = field;
    // Example: a zero-terminated 16-byte field allows 15 characters, which leaves room for the
    // terminator; a blank-padded one allows 16.
    SetCharLimit(static_cast<int>(m_zeroTerminated ? field.size() - 1 : field.size()));
}

bool CPindrelGsmTextEdit::RepresentMemoryMap()
{
    ShowFieldText(gsm::ReadText(m_field));
    return true;
}

bool CPindrelGsmTextEdit::FormMemoryMap()
{
    // The trimmed text is written, not the raw edit text.
    gsm::WriteText(m_field, GetTrimmedText(), m_zeroTerminated);
    return true;
}

// A stored text is shown whole, blanks and length included: what does not fit its field is checked
// when the image is formed, never cut here.
void CPindrelGsmTextEdit::LoadFromParamVault(IParamVault_& set)
{
    if (const auto value = gsm::ParamValue(set, m_key))
        setText(*value);
}

bool CPindrelGsmTextEdit::SaveToParamVault(IParamVault_& set)
{
    return gsm::PutParamValue(set, m_key, GetTrimmedText());
}

QString CPindrelGsmTextEdit::GetTrimmedText() const
{
    // Outer space is kept only when the edit was built with keepsLoadedText and the user has not
    // modified the text.
    return gsm::WithoutOuterSpace(text(), m_keepsLoadedText && AsLoaded());
}

void CPindrelGsmTextEdit::ShowFieldText(const QString& text)
{
    setText(gsm::ShowFieldText(text, m_zeroTerminated, m_field.size()));
}

// --- CPindrelGsmObjectNumber ---

CPindrelGsmObjectNumber::CPindrelGsmObjectNumber(TParameterKey_ key) : CPindrelGsmTextEdit(key, false) {}

bool CPindrelGsmObjectNumber::RepresentMemoryMap()
{
    // The object number is read from the image as hexadecimal, not as plain text.
    ShowFieldText(gsm::ReadObjectNumber(Field()));
    return true;
}

bool CPindrelGsmObjectNumber::FormMemoryMap()
{
    gsm::WriteObjectNumber(Field(), GetTrimmedText());
    return true;
}

bool CPindrelGsmObjectNumber::SaveToParamVault(IParamVault_& set)
{
    // The raw text goes through TextAsWritten, not through GetTrimmedText, so the set gets what
    // the field would read back.
    return gsm::PutParamValue(set, Key(), gsm::TextAsWritten(gsm::EGsmField_::ObjectNumber, text()));
}

// --- CPindrelGsmCheckBox ---

CPindrelGsmCheckBox::CPindrelGsmCheckBox(TParameterKey_ key) : m_key(key) {}

bool CPindrelGsmCheckBox::RepresentMemoryMap()
{
    // Any nonzero byte shows as checked.
    setChecked(*m_byte != 0);
    return true;
}

bool CPindrelGsmCheckBox::FormMemoryMap()
{
    *m_byte = isChecked() ? 1 : 0;
    return true;
}

void CPindrelGsmCheckBox::LoadFromParamVault(IParamVault_& set)
{
    if (const auto value = gsm::ParamValue(set, m_key)) {
        const auto number = gsm::ParseDecimal(*value);
        // Example: "0" unchecks, "5" checks, and "abc" fails to parse and checks. An absent key
        // leaves the box as it is.
        setChecked(!number || *number != 0);
    }
}

bool CPindrelGsmCheckBox::SaveToParamVault(IParamVault_& set)
{
    return gsm::PutParamValue(set, m_key, isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// --- CPindrelGmsIntegerEdit ---

CPindrelGmsIntegerEdit::CPindrelGmsIntegerEdit(int maxChars, TParameterKey_ key)
    : TIntegerValueEdit_(maxChars, 0, TParameterName_(key))
{
}

bool CPindrelGmsIntegerEdit::RepresentMemoryMap()
{
    // The field is read only after LinkToMemoryMap has bound it.
    SetValue(gsm::ReadNumber(m_field));
    return true;
}

bool CPindrelGmsIntegerEdit::FormMemoryMap()
{
    gsm::WriteNumber(m_field, GetValue());
    return true;
}
