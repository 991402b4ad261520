#include "common/components/newmaskedit.h"

#include <QKeyEvent>
#include <algorithm>

namespace {

bool isEntryMaskChar(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('?') || c == QLatin1Char('x');
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

}  // namespace

NewMaskEdit::NewMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &NewMaskEdit::onTextEdited);
}

void NewMaskEdit::setMask(const QString& mask, QChar placeholder)
{
    m_mask = mask;
    m_placeholder = placeholder;
    m_text = mask;
    for (int i = 0; i < m_text.size(); ++i)
        if (isEntryPosition(i))
            m_text[i] = m_placeholder;
    display(m_text);
}

void NewMaskEdit::setText(const QString& text)
{
    QString current = m_mask;
    int next = 0;
    for (int i = 0; i < current.size(); ++i) {
        if (!isEntryPosition(i))
            continue;
        current[i] = next < text.size() ? text[next++] : m_placeholder;
    }
    m_text = current;
    display(m_text);
}

QString NewMaskEdit::getText() const
{
    QString result;
    for (int i = 0; i < m_text.size() && i < m_mask.size(); ++i)
        if (isEntryPosition(i))
            result += m_text[i];
    return result;
}

bool NewMaskEdit::isEntryPosition(int position) const
{
    return position >= 0 && position < m_mask.size() && isEntryMaskChar(m_mask[position]);
}

bool NewMaskEdit::isMaskChar(int position) const
{
    return position >= 0 && position < m_mask.size() && !isEntryMaskChar(m_mask[position]);
}

int NewMaskEdit::firstEntryAtOrAfter(int position) const
{
    int p = std::max(position, 0);
    while (p < m_mask.size() && !isEntryPosition(p))
        ++p;
    return std::min<int>(p, m_mask.size());
}

int NewMaskEdit::gotoNextEntryChar(int position) const
{
    if (m_lastKeyBackspace) {
        int p = position;
        while (p > 0 && isMaskChar(p - 1))
            --p;
        return p;
    }
    return firstEntryAtOrAfter(position);
}

bool NewMaskEdit::getReplacementChar(int position, QChar& character) const
{
    if (position < 0 || position >= m_mask.size())
        return false;
    switch (m_mask[position].unicode()) {
    case '#':
        return character >= QLatin1Char('0') && character <= QLatin1Char('9');
    case '?':
        return character.isLetter();
    case 'x':
        return isHexDigit(character);
    default:
        character = m_mask[position];
        return true;
    }
}

void NewMaskEdit::keyPressEvent(QKeyEvent* event)
{
    m_lastKeyDelete = event->key() == Qt::Key_Delete;
    m_lastKeyBackspace = event->key() == Qt::Key_Backspace;
    QLineEdit::keyPressEvent(event);
}

bool NewMaskEdit::acceptsInput(const QString&)
{
    return true;
}

int NewMaskEdit::typeIn(int position, const QString& inserted)
{
    int p = position;
    for (QChar typed : inserted) {
        if (m_upperCase)
            typed = typed.toUpper();
        if (getReplacementChar(p, typed)) {
            if (m_text.size() <= p)
                m_text = m_text.leftJustified(p + 1, m_placeholder);
            m_text[p] = typed;
        }
        p = firstEntryAtOrAfter(p + 1);
    }
    return p;
}

// Runs after every change the user made (typing, deleting, pasting): puts the change into the
// current text position by position and shows the current text again.
void NewMaskEdit::onTextEdited(const QString& text)
{
    if (text == m_text)
        return;
    const int p = hasSelectedText() ? selectionStart() : cursorPosition();
    // What the change inserted: the text after the caret is the end of the text before the change,
    // what comes before the caret and differs from that text was inserted.
    const int tail = static_cast<int>(text.size()) - p;
    const int end = static_cast<int>(m_text.size()) - tail;
    int start = 0;
    QString inserted;
    if (tail >= 0 && end >= 0 && QStringView(text).right(tail) == QStringView(m_text).right(tail)) {
        while (start < p && start < end && text[start] == m_text[start])
            ++start;
        inserted = text.mid(start, p - start);
    }
    if (!inserted.isEmpty() && !acceptsInput(inserted)) {
        display(m_text);
        setCursorPosition(std::min<int>(start, m_text.size()));
        return;
    }
    int caret = p;
    if (inserted.size() > 1) {
        caret = typeIn(start, inserted);
    } else if (m_lastKeyBackspace || m_lastKeyDelete) {
        if (p < m_text.size())
            m_text[p] = isMaskChar(p) ? m_mask[p] : m_placeholder;
        caret = m_lastKeyBackspace ? gotoNextEntryChar(p) : firstEntryAtOrAfter(p + 1);
    } else if (p >= 1 && p - 1 < text.size()) {
        caret = typeIn(p - 1, QString(text[p - 1]));
    }
    display(m_text);
    setCursorPosition(std::min<int>(caret, m_text.size()));
}

void NewMaskEdit::display(const QString& text)
{
    if (QLineEdit::text() != text)
        QLineEdit::setText(text);
}
