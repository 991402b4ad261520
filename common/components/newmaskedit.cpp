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
    // A change is announced before the caret it moved: this is the caret from before the change.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int now) { m_caret = now; });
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
    m_keyText = event->text();
    QLineEdit::keyPressEvent(event);
    m_lastKeyDelete = m_lastKeyBackspace = false;
    m_keyText.clear();
}

bool NewMaskEdit::acceptsInput(const QString&)
{
    return true;
}

void NewMaskEdit::put(int position, QChar character)
{
    if (m_upperCase)
        character = character.toUpper();
    if (!getReplacementChar(position, character))
        return;
    if (m_text.size() <= position)
        m_text = m_text.leftJustified(position + 1, m_placeholder);
    m_text[position] = character;
}

int NewMaskEdit::pasteIn(int position, const QString& inserted)
{
    // The literal a character equal to it goes into: the one at the caret or just before it, then
    // the one after each entry position filled.
    int literal = isMaskChar(position) ? position : isMaskChar(position - 1) ? position - 1 : -1;
    int p = position;
    for (const QChar c : inserted) {
        if (literal >= 0 && c == m_mask[literal]) {
            p = std::max(p, literal + 1);
            literal = isMaskChar(literal + 1) ? literal + 1 : -1;
            continue;
        }
        p = firstEntryAtOrAfter(p);
        if (p >= m_mask.size())
            break;
        put(p, c);
        literal = isMaskChar(p + 1) ? p + 1 : -1;
        p = firstEntryAtOrAfter(p + 1);
    }
    return firstEntryAtOrAfter(p);
}

NewMaskEdit::Change NewMaskEdit::findChange(const QString& text, int caret) const
{
    // Usually the text after the caret is the end of the current text, and what comes before the
    // caret and differs from the current text was inserted.
    const int tail = static_cast<int>(text.size()) - caret;
    const int end = static_cast<int>(m_text.size()) - tail;
    Change change;
    if (tail >= 0 && end >= 0 && QStringView(text).right(tail) == QStringView(m_text).right(tail)) {
        while (change.start < caret && change.start < end && text[change.start] == m_text[change.start])
            ++change.start;
        change.inserted = text.mid(change.start, caret - change.start);
        return change;
    }
    // Otherwise (an input method replacing text away from the caret) the change lies between the
    // beginning and the end both texts share.
    const int shorter = static_cast<int>(std::min(text.size(), m_text.size()));
    while (change.start < shorter && text[change.start] == m_text[change.start])
        ++change.start;
    int shared = 0;
    while (shared < shorter - change.start &&
           text[text.size() - 1 - shared] == m_text[m_text.size() - 1 - shared])
        ++shared;
    change.inserted = text.mid(change.start, text.size() - change.start - shared);
    return change;
}

// Runs after every change the user made (typing, deleting, pasting, dropping, an input method):
// checks what the change inserted, puts it into the current text position by position and shows
// the current text again.
void NewMaskEdit::onTextEdited(const QString& text)
{
    if (text == m_text)
        return;
    const int p = hasSelectedText() ? selectionStart() : cursorPosition();
    const bool deleted = m_lastKeyBackspace || m_lastKeyDelete;
    // A typed key: its one character stands before the caret.
    const bool typed = !deleted && m_keyText.size() == 1 && p >= 1 && p <= text.size() && text[p - 1] == m_keyText[0];
    const Change change = typed ? Change{p - 1, m_keyText} : findChange(text, p);
    if (!change.inserted.isEmpty() && !acceptsInput(change.inserted)) {
        const int before = m_caret;
        display(m_text);
        setCursorPosition(std::min<int>(before, m_text.size()));
        return;
    }
    int caret = p;
    if (deleted) {
        if (p < m_text.size())
            m_text[p] = isMaskChar(p) ? m_mask[p] : m_placeholder;
        caret = m_lastKeyBackspace ? gotoNextEntryChar(p) : firstEntryAtOrAfter(p + 1);
    } else if (typed) {
        // On a literal the literal stays.
        put(p - 1, text[p - 1]);
        caret = firstEntryAtOrAfter(p);
    } else if (!change.inserted.isEmpty()) {
        caret = pasteIn(change.start, change.inserted);
    } else {
        // Text taken away otherwise (cut, dragged out, an input method's empty text): the current
        // text stays.
        caret = m_caret;
    }
    display(m_text);
    setCursorPosition(std::min<int>(caret, m_text.size()));
}

void NewMaskEdit::display(const QString& text)
{
    if (QLineEdit::text() != text)
        QLineEdit::setText(text);
}
