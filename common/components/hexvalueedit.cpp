/*
 * Implements the hex value edit. The constructor sets upper case, the digit mask and the help
 * context. Key and help events refuse non-hex characters and open help. Load and save move the
 * text to and from a parameter set: a 10-digit edit is split into five two-character values under
 * key1 to key5, and any other width uses one value under key.
 */
#include "common/components/hexvalueedit.h"

#include <algorithm>
#include <array>

#include <QKeyEvent>

#include "common/components/paramvaultof.h"
#include "interfaces/paramvault.h"
#include "platform/ui/help.h"
#include "platform/ui/lineedit.h"
#include "platform/ui/messagebox.h"

using namespace platform::com;

namespace {

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The mask: N 'x', a blank after every second digit but the last.
QString hexMask(int digits)
{
    QString mask;
    // Example, digits = 5: a blank goes before i = 2 and i = 4, giving "xx xx x"; no blank is ever
    // added after the last digit.
    for (int i = 0; i < digits; ++i) {
        if (i > 0 && i % 2 == 0)
            mask += QLatin1Char(' ');
        mask += QLatin1Char('x');
    }
    return mask;
}

}  // namespace

THEXValueEdit_::THEXValueEdit_(int digits, const TParameterKey_& key, const TParameterKey_& key1,
                               const TParameterKey_& key2, const TParameterKey_& key3, const TParameterKey_& key4,
                               const TParameterKey_& key5)
    : m_digits(digits), m_key(key), m_key1(key1), m_key2(key2), m_key3(key3), m_key4(key4), m_key5(key5)
{
    setUpperCase(true);
    setMask(hexMask(digits), QLatin1Char('0'));
    platform::ui::setHelpContext(this, HelpContext);
}

void THEXValueEdit_::Create(const QRect& rect, QWidget* parent, int id)
{
    setParent(parent);
    setGeometry(rect);
    setObjectName(QString::number(id));
    show();
}

bool THEXValueEdit_::isValid() const
{
    const QString text = getText();
    // Both the length and every character are checked, so text of the right length that holds a
    // non-hex character is still invalid.
    return text.size() == m_digits && std::all_of(text.begin(), text.end(), isHexDigit);
}

bool THEXValueEdit_::LoadFromParamVault(IUnknown* set)
{
    if (!set)
        return true;
    const ComPtr<IParamVault_> vault = ParamVaultOf(set);
    if (!vault)
        return false;
    // Reading stops at the first key without a value and discards the pairs read so far, so the
    // edit changes only when all five values exist. Only the first two characters of each value
    // are used.
    if (m_digits == 10) {
        QString text;
        for (const TParameterKey_* key : {&m_key1, &m_key2, &m_key3, &m_key4, &m_key5}) {
            BStr value;
            if (FAILED(vault->get_ParameterValue(*key, &value)))
                return false;
            if (value.isNull())
                return true;
            text += value.toQString().left(2);
        }
        setText(text);
        return true;
    }
    // Any width other than 10 reads the whole value under the single key; a null value leaves the
    // text as it is.
    BStr value;
    if (FAILED(vault->get_ParameterValue(m_key, &value)))
        return false;
    if (!value.isNull())
        setText(value.toQString());
    return true;
}

bool THEXValueEdit_::SaveToParamVault(IUnknown* set) const
{
    if (!set)
        return true;
    const ComPtr<IParamVault_> vault = ParamVaultOf(set);
    if (!vault)
        return false;
    const QString text = getText();
    // Key i+1 gets characters 2i and 2i+1: for i = 3 that is characters 6 and 7. Values put before
    // a failing put stay written.
    if (m_digits == 10) {
        const std::array<const TParameterKey_*, 5> keys{&m_key1, &m_key2, &m_key3, &m_key4, &m_key5};
        for (int i = 0; i < 5; ++i)
            if (FAILED(vault->put_ParameterValue(*keys[i], BStr::fromQString(text.mid(2 * i, 2)))))
                return false;
        return true;
    }
    return SUCCEEDED(vault->put_ParameterValue(m_key, BStr::fromQString(text)));
}

void THEXValueEdit_::keyPressEvent(QKeyEvent* event)
{
    // F1 opens this edit's help before the mask edit ever sees the key.
    if (event->key() == Qt::Key_F1) {
        platform::ui::showHelp(this, HelpContext);
        return;
    }
    const QString typed = platform::ui::typedText(event);
    // Only a single printable non-hex character is refused; control keys, empty text and
    // multi-character input go on to the mask edit.
    if (typed.size() == 1 && typed[0].isPrint() && !isHexDigit(typed[0])) {
        platform::ui::beep();
        event->accept();
        return;
    }
    NewMaskEdit::keyPressEvent(event);
}

void THEXValueEdit_::leaveField()
{
    // Invalid text does not keep the focus in the field; it only beeps.
    if (!isValid())
        platform::ui::beep();
}

bool THEXValueEdit_::event(QEvent* event)
{
    // A help-mode click on the edit opens its own context instead of being passed up.
    if (event->type() == QEvent::WhatsThis) {
        platform::ui::showHelp(this, HelpContext);
        event->accept();
        return true;
    }
    return NewMaskEdit::event(event);
}
