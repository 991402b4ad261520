#include "platform/ui/digitedit.h"

#include "platform/ui/messagebox.h"

#include <QEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QValidator>

namespace platform::ui {

// Refuses user input that would put a non-digit into an all-digit text; the line edit undoes
// such a change. Beeps only while user input is handled, never for setText, and cuts only
// what the user inserts to the limit.
class DigitValidator : public QValidator {
public:
    explicit DigitValidator(DigitEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& cursor) const override
    {
        for (const QChar c : input) {
            if (c < u'0' || c > u'9') {
                // A text that already held non-digits (set by the program) is not refused.
                if (m_edit->userInputActive() && m_edit->m_wasDigits && !m_edit->m_beeped) {
                    m_edit->m_beeped = true;
                    beep();
                }
                return Invalid;
            }
        }
        if (m_edit->userInputActive())
            cutToLimit(input, cursor);
        return Acceptable;
    }

private:
    // Inserted digits beyond the limit are dropped; the text around the insertion stays.
    void cutToLimit(QString& input, int& cursor) const
    {
        const QString& before = m_edit->m_before;
        const qsizetype limit = m_edit->m_limit;
        if (input.size() <= limit || input.size() <= before.size())
            return;
        qsizetype prefix = 0;
        while (prefix < before.size() && before[prefix] == input[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < before.size() - prefix
               && before[before.size() - 1 - suffix] == input[input.size() - 1 - suffix])
            ++suffix;
        const qsizetype room = qMax<qsizetype>(0, limit - prefix - suffix);
        const qsizetype inserted = input.size() - prefix - suffix;
        if (inserted <= room)
            return;
        input.remove(prefix + room, inserted - room);
        cursor = static_cast<int>(prefix + room);
    }

    DigitEdit* m_edit;
};

DigitEdit::DigitEdit(int maxChars, QWidget* parent) : LineEdit(parent)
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
    LineEdit::keyPressEvent(event);
}

// The standard menu, non-modal as the line edit's own; its paste goes through the validator.
void DigitEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    beginUserInput();
    m_menu = menu;
    menu->popup(event->globalPos());
}

}  // namespace platform::ui
