#include "common/components/newmaskedit.h"

#include <QKeyEvent>
#include <algorithm>

#include "platform/ui/messagebox.h"

namespace {

bool isEntryMaskChar(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('?') || c == QLatin1Char('x');
}

bool isDecimalSeparator(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

}  // namespace

NewMaskEdit::NewMaskEdit(QWidget* parent) : platform::ui::PasteEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &NewMaskEdit::onTextEdited);
    // A change is announced before the caret and the selection it moved: these are the ones from
    // before the change.
    connect(this, &QLineEdit::cursorPositionChanged, this, &NewMaskEdit::noteCaret);
    connect(this, &QLineEdit::selectionChanged, this, &NewMaskEdit::noteCaret);
}

void NewMaskEdit::noteCaret()
{
    m_caret = cursorPosition();
    m_before = hasSelectedText() ? selectionStart() : m_caret;
    m_wholeSelected = wholeSelected();
}

void NewMaskEdit::setMask(const QString& mask, QChar placeholder)
{
    m_mask = mask;
    m_placeholder = placeholder;
    m_decimal = -1;
    for (int i = 0; i < m_mask.size() && m_decimal < 0; ++i)
        if (isDecimalLiteral(i))
            m_decimal = i;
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

bool NewMaskEdit::isDecimalLiteral(int position) const
{
    return isMaskChar(position) && isDecimalSeparator(m_mask[position]);
}

bool NewMaskEdit::isSeparator(QChar character)
{
    return character.isSpace() || character == QLatin1Char(':') || character == QLatin1Char('-') ||
           isDecimalSeparator(character);
}

QList<int> NewMaskEdit::entriesBetween(int from, int to) const
{
    QList<int> entries;
    for (int i = std::max(from, 0); i < to && i < m_mask.size(); ++i)
        if (isEntryPosition(i))
            entries.append(i);
    return entries;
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
    m_keyText = platform::ui::typedText(event);
    platform::ui::PasteEdit::keyPressEvent(event);
    m_lastKeyDelete = m_lastKeyBackspace = false;
    m_keyText.clear();
}

bool NewMaskEdit::acceptsInput(const QString&, bool) const
{
    return true;
}

std::optional<platform::ui::PasteEdit::Pasted> NewMaskEdit::paste(const QString& value, int start, int,
                                                                  bool whole) const
{
    Pasted pasted{m_text, 0};
    if (!acceptsInput(value, false) || !pasteIn(pasted.text, start, value, whole, pasted.caret))
        return std::nullopt;
    return pasted;
}

// The mask's shape, each entry position holding the placeholder or a character it takes.
bool NewMaskEdit::takes(const QString& text) const
{
    if (text.size() != m_mask.size())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (isEntryPosition(i) ? c != m_placeholder && (!getReplacementChar(i, c) || c != text[i]) : c != m_mask[i])
            return false;
    }
    return true;
}

bool NewMaskEdit::put(QString& text, int position, QChar character) const
{
    if (m_upperCase)
        character = character.toUpper();
    if (!getReplacementChar(position, character))
        return false;
    if (text.size() <= position)
        text = text.leftJustified(position + 1, m_placeholder);
    text[position] = character;
    return true;
}

bool NewMaskEdit::pasteIn(QString& text, int position, const QString& inserted, bool whole, int& caret) const
{
    // White space at the end (the line feed a spreadsheet adds to a cell) is dropped.
    const QString pasted = platform::ui::PasteEdit::pastedValue(inserted);
    // A text of separators alone holds no value; before a number's first digit a minus is a sign,
    // which no number here has.
    const auto value = std::find_if_not(pasted.begin(), pasted.end(), isSeparator);
    if (value == pasted.end() || (m_decimal >= 0 && std::find(pasted.begin(), value, QLatin1Char('-')) != value))
        return false;
    if (whole)
        position = 0;
    if (m_decimal >= 0) {
        // With both '.' and ',' the last one is the decimal separator, and it stands once.
        const qsizetype dot = pasted.lastIndexOf(QLatin1Char('.'));
        const qsizetype comma = pasted.lastIndexOf(QLatin1Char(','));
        qsizetype separator = -1;
        if (dot >= 0 && comma >= 0) {
            separator = std::max(dot, comma);
            if (pasted.indexOf(pasted[separator]) != separator)
                return false;
        } else {
            separator = std::find_if(pasted.begin(), pasted.end(), isDecimalSeparator) - pasted.begin();
            if (separator == pasted.size())
                separator = -1;
        }
        if (separator >= 0 || whole)
            return pasteNumberIn(text, position, pasted, separator, whole, caret);
    }
    if (whole)
        for (const int i : entriesBetween(0, static_cast<int>(text.size())))
            text[i] = m_placeholder;
    int p = position;
    for (const QChar c : pasted) {
        if (isSeparator(c))
            continue;
        p = firstEntryAtOrAfter(p);
        // Text left over when the mask ends is refused, not cut off.
        if (p >= m_mask.size() || !put(text, p, c))
            return false;
        ++p;
    }
    caret = firstEntryAtOrAfter(p);
    return true;
}

bool NewMaskEdit::pasteNumberIn(QString& text, int position, const QString& pasted, qsizetype separator, bool whole,
                                int& caret) const
{
    // The number's separator stands at the mask's: the one at the caret or just skipped, else the
    // next one.
    int decimal = position - 1;
    if (whole) {
        decimal = m_decimal;
    } else if (!isDecimalLiteral(decimal)) {
        decimal = position;
        while (decimal < m_mask.size() && !isDecimalLiteral(decimal))
            ++decimal;
        if (decimal == m_mask.size())
            return false;
    }
    // The digits before the separator (all of them without one) end at the mask's.
    const QList<int> room = entriesBetween(position, decimal);
    QString digits;
    for (qsizetype i = 0; i < (separator >= 0 ? separator : pasted.size()); ++i)
        if (!isSeparator(pasted[i]))
            digits += pasted[i];
    if (digits.size() > room.size())
        return false;
    for (const int i : entriesBetween(position, static_cast<int>(text.size())))
        text[i] = m_placeholder;
    const qsizetype skipped = room.size() - digits.size();
    for (qsizetype i = 0; i < digits.size(); ++i)
        if (!put(text, room[skipped + i], digits[i]))
            return false;
    // The fraction follows the separator, up to a blank or a separator that ends the number.
    int p = decimal + 1;
    if (separator >= 0) {
        for (qsizetype i = separator + 1; i < pasted.size(); ++i) {
            if (isSeparator(pasted[i])) {
                // Nothing may follow the end of the number.
                if (i + 1 < pasted.size())
                    return false;
                break;
            }
            p = firstEntryAtOrAfter(p);
            if (p >= m_mask.size() || !put(text, p, pasted[i]))
                return false;
            ++p;
        }
    }
    caret = firstEntryAtOrAfter(p);
    return true;
}

NewMaskEdit::Change NewMaskEdit::findChange(const QString& text, int caret) const
{
    // Usually the text after the caret is the end of the current text, and what was inserted
    // comes before the caret: from where the change put it in (a pasted text that begins as the
    // current text does is still all pasted), or where it differs from the current text.
    const int insertAt = m_before;
    const int tail = static_cast<int>(text.size()) - caret;
    const int end = static_cast<int>(m_text.size()) - tail;
    Change change;
    if (tail >= 0 && end >= 0 && QStringView(text).right(tail) == QStringView(m_text).right(tail)) {
        while (change.start < insertAt && change.start < caret && change.start < end &&
               text[change.start] == m_text[change.start])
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
    // A paste, an undo or a redo puts in a text the edit has taken.
    if (applying() || text == m_text) {
        m_text = text;
        return;
    }
    const int p = hasSelectedText() ? selectionStart() : cursorPosition();
    const bool deleted = m_lastKeyBackspace || m_lastKeyDelete;
    // A typed key: its one character stands before the caret.
    const bool typed = !deleted && m_keyText.size() == 1 && p >= 1 && p <= text.size() && text[p - 1] == m_keyText[0];
    const Change change = typed ? Change{p - 1, m_keyText} : findChange(text, p);
    // A refused change leaves the text and the caret as they were.
    const auto refuse = [this] {
        const int before = m_caret;
        display(m_text);
        setCursorPosition(std::min<int>(before, m_text.size()));
    };
    if (!change.inserted.isEmpty() && !acceptsInput(change.inserted, typed)) {
        platform::ui::beep();
        refuse();
        return;
    }
    int caret = p;
    if (deleted) {
        if (p < m_text.size())
            m_text[p] = isMaskChar(p) ? m_mask[p] : m_placeholder;
        caret = m_lastKeyBackspace ? gotoNextEntryChar(p) : firstEntryAtOrAfter(p + 1);
    } else if (typed) {
        // On a literal the literal stays.
        put(m_text, p - 1, text[p - 1]);
        caret = firstEntryAtOrAfter(p);
    } else if (!change.inserted.isEmpty()) {
        QString pasted = m_text;
        if (!pasteIn(pasted, change.start, change.inserted, m_wholeSelected, caret)) {
            platform::ui::beep();
            refuse();
            return;
        }
        m_text = pasted;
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
