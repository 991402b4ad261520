#include "platform/ui/digitedit.h"

#include "platform/ui/messagebox.h"

#include <QEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QValidator>

#include <algorithm>

namespace platform::ui {

// Refuses user input that would put a non-digit into an all-digit text, or more digits than the
// limit leaves room for; the line edit undoes such a change. Beeps only while user input is
// handled, never for setText.
class DigitValidator : public QValidator {
public:
    explicit DigitValidator(DigitEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int&) const override
    {
        // A paste, an undo or a redo is checked by the edit itself.
        if (m_edit->applying())
            return Acceptable;
        bool digits = true;
        for (const QChar c : input)
            digits = digits && c >= u'0' && c <= u'9';
        // A text that already held non-digits (set by the program) is not refused.
        if (!digits && !m_edit->m_wasDigits)
            return Invalid;
        if (!digits || (m_edit->userInputActive() && m_edit->beyondLimit(input, m_edit->m_before))) {
            if (m_edit->userInputActive() && !m_edit->m_beeped) {
                m_edit->m_beeped = true;
                beep();
            }
            return Invalid;
        }
        return Acceptable;
    }

private:
    DigitEdit* m_edit;
};

DigitEdit::DigitEdit(int maxChars, QWidget* parent) : PasteEdit(parent)
{
    setCharLimit(maxChars);
    setValidator(new DigitValidator(this));
}

void DigitEdit::setCharLimit(int maxChars)
{
    m_limit = maxChars > 0 ? maxChars : 32767;
}

bool DigitEdit::isDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool DigitEdit::roomFor(int chars) const
{
    return text().size() - selectedText().size() + chars <= m_limit;
}

bool DigitEdit::beyondLimit(const QString& result, const QString& before) const
{
    return result.size() > m_limit && result.size() > before.size();
}

bool DigitEdit::acceptsPaste(const QString& value, const QString& result) const
{
    return isDigits(value) && !beyondLimit(result, text());
}

bool DigitEdit::isDigitsOrFrom(const QString& text, const QString& other)
{
    return std::all_of(text.begin(), text.end(), [&other](QChar c) { return (c >= u'0' && c <= u'9') || other.contains(c); });
}

// Digits, and what is left of the characters of a text the program set.
bool DigitEdit::takes(const QString& text) const
{
    return isDigitsOrFrom(text, programText());
}

void DigitEdit::beginUserInput()
{
    m_beeped = false;
    m_before = text();
    m_wasDigits = text().isEmpty() || isDigits(text());
}

bool DigitEdit::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return QLineEdit::event(event);
    }
    if (!userInputActive())
        beginUserInput();
    ++m_userInput;
    const bool handled = QLineEdit::event(event);
    --m_userInput;
    return handled;
}

void DigitEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = typedText(event);
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (printable && !isReadOnly() && (!isDigits(typed) || !roomFor(static_cast<int>(typed.size())))) {
        beep();
        m_beeped = true;
        event->accept();
        return;
    }
    PasteEdit::keyPressEvent(event);
}

// The standard menu, non-modal as the line edit's own.
void DigitEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    beginUserInput();
    m_menu = menu;
    menu->popup(event->globalPos());
}

}  // namespace platform::ui
