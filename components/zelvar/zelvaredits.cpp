/*
 * Ties one widget to a byte offset in the panel image and to a key in the parameter set. There are
 * three kinds: a check box over one bit, a number field over a byte, word, nibble, minutes or
 * tenths field, and a digit code over a run of bytes. RepresentMemoryMap reads the image into the
 * widget and FormMemoryMap writes it back, both only once the element is bound. The vault methods
 * move the same value as text under the element's key.
 */
#include "components/zelvar/zelvaredits.h"

#include <optional>


using namespace platform::com;

using alarmpanels::ReadParameter;
using alarmpanels::WriteParameter;

// --- check box ---

TZelvarCheckBox_::TZelvarCheckBox_(const QString& key, const QString& caption, std::size_t offset, int bit)
    : platform::ui::WrapCheckBox(caption), TZelvarElement_(offset), m_key(key), m_bit(bit)
{
}

void TZelvarCheckBox_::RepresentMemoryMap()
{
    if (IsBound())
        setChecked(zelvar::ReadBit(Bytes(), m_bit));
}

void TZelvarCheckBox_::FormMemoryMap()
{
    if (IsBound())
        zelvar::WriteBit(Bytes(), m_bit, isChecked());
}

bool TZelvarCheckBox_::CheckedByValue(const QString& value)
{
    // A decimal number at the start of the text ("%d"): checked when it is not 0.
    qsizetype i = 0;
    // For example, " -0" gives unchecked and "12abc" gives checked. Text with no leading digits,
    // such as "" or "yes", counts as checked.
    while (i < value.size() && value[i].isSpace())
        ++i;
    if (i < value.size() && (value[i] == u'-' || value[i] == u'+'))
        ++i;
    bool digits = false;
    bool nonzero = false;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
        digits = true;
        nonzero = nonzero || value[i] != u'0';
    }
    return digits ? nonzero : true;
}

bool TZelvarCheckBox_::LoadFromParamVault(IUnknown* set)
{
    std::optional<QString> value;
    if (!ReadParameter(set, m_key, value))
        return false;
    // A missing value leaves the box as it was. Only a failed read reports false.
    if (value)
        setChecked(CheckedByValue(*value));
    return true;
}

bool TZelvarCheckBox_::SaveToParamVault(IUnknown* set)
{
    // "1" and "0" read back through CheckedByValue as checked and unchecked.
    return WriteParameter(set, m_key, isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// --- numeric fields ---

TZelvarFieldEdit_::TZelvarFieldEdit_(zelvar::EFieldKind_ kind, int maxChars, const QString& key, std::size_t offset,
                                     int nibble)
    : TIntegerValueEdit_(maxChars, 0, key), TZelvarElement_(offset), m_kind(kind), m_nibble(nibble)
{
}

void TZelvarFieldEdit_::RepresentMemoryMap()
{
    if (IsBound())
        SetValue(zelvar::ReadField(m_kind, Bytes(), m_nibble));
}

void TZelvarFieldEdit_::FormMemoryMap()
{
    // WriteField leaves the bytes unchanged when the value is outside the field kind's range; the
    // value is never cut to the low bits.
    if (IsBound())
        zelvar::WriteField(m_kind, Bytes(), GetValue(), m_nibble);
}

bool TZelvarFieldEdit_::LoadFromParamVault(IUnknown* set)
{
    return TIntegerValueEdit_::LoadFromParamVault(set);
}

bool TZelvarFieldEdit_::SaveToParamVault(IUnknown* set)
{
    return TIntegerValueEdit_::SaveToParamVault(set);
}

zelvar::TCheck_ TZelvarFieldEdit_::RangeCheck(const std::string& subject) const
{
    // Uses the kind's full range, such as 0..15359 for Minutes. The other overload lets a page
    // pass a narrower range.
    return RangeCheck(zelvar::FieldRange(m_kind), subject);
}

zelvar::TCheck_ TZelvarFieldEdit_::RangeCheck(zelvar::TRange_ range, const std::string& subject) const
{
    return zelvar::CheckRange(const_cast<TZelvarFieldEdit_*>(this)->GetValue(), range, subject);
}

// --- code ---

TZelvarTextEdit2_::TZelvarTextEdit2_(const QString& key, std::size_t offset, std::size_t length)
    : platform::ui::DigitEdit(static_cast<int>(length)), TZelvarElement_(offset), m_key(key), m_length(length)
{
}

void TZelvarTextEdit2_::RepresentMemoryMap()
{
    if (IsBound())
        setText(QString::fromStdU16String(zelvar::ReadCode(Bytes(), m_length)));
}

void TZelvarTextEdit2_::FormMemoryMap()
{
    // WriteCode pads the rest of the m_length bytes with 0x20, so a shorter code clears the old
    // digits after it.
    if (IsBound())
        zelvar::WriteCode(Bytes(), m_length, GetTrimmedText().toStdU16String());
}

bool TZelvarTextEdit2_::LoadFromParamVault(IUnknown* set)
{
    std::optional<QString> value;
    if (!ReadParameter(set, m_key, value))
        return false;
    // Keeps the text before the first space. With no space, indexOf gives -1 and left(-1) returns
    // the whole text, so "9583 x" gives "9583" and "4718" stays "4718".
    if (value)
        setText(value->left(value->indexOf(u' ')));
    return true;
}

bool TZelvarTextEdit2_::SaveToParamVault(IUnknown* set)
{
    return WriteParameter(set, m_key, GetTrimmedText());
}
