#include "components/gsm/gsmlineedit.h"

#include <QKeyEvent>
#include <QValidator>

#include "platform/ui/digitedit.h"
#include "platform/ui/messagebox.h"

namespace {

// The line edit undoes a user change that makes an acceptable text invalid; a text set by the
// program is never undone.
class TLimitValidator_ : public QValidator {
public:
    explicit TLimitValidator_(TGsmLineEdit_* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int&) const override
    {
        if (m_edit->Applying())
            return Acceptable;
        if (input.size() > m_edit->CharLimit())
            return Invalid;
        if (m_edit->DigitsOnly())
            for (const QChar c : input)
                if (c < u'0' || c > u'9')
                    return Invalid;
        return Acceptable;
    }

private:
    TGsmLineEdit_* m_edit;
};

}  // namespace

TGsmLineEdit_::TGsmLineEdit_(QWidget* parent) : platform::ui::PasteEdit(parent)
{
    setValidator(new TLimitValidator_(this));
}

void TGsmLineEdit_::SetCharLimit(int limit)
{
    m_limit = limit > 0 ? limit : 32767;
}

// A longer text set by the program may be shortened, not lengthened.
bool TGsmLineEdit_::acceptsPaste(const QString& value, const QString& result) const
{
    if (m_digitsOnly && !platform::ui::DigitEdit::isDigits(value))
        return false;
    return result.size() <= m_limit || result.size() <= text().size();
}

bool TGsmLineEdit_::takes(const QString& text) const
{
    if (!m_digitsOnly)
        return PasteEdit::takes(text);
    return platform::ui::DigitEdit::isDigitsOrFrom(text, programText());
}

// A typed character goes in by the paste's rule, so that a text the program set longer than the
// limit (or with other characters) takes no letter or blank; a refused one beeps.
void TGsmLineEdit_::keyPressEvent(QKeyEvent* event)
{
    const QString typed = platform::ui::typedText(event);
    if (!isReadOnly() && !typed.isEmpty() && typed[0].isPrint()) {
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        const QString result = text().replace(start, selectedText().size(), typed);
        if (!acceptsPaste(typed, result)) {
            platform::ui::beep();
            event->accept();
            return;
        }
    }
    PasteEdit::keyPressEvent(event);
}
