#include "platform/ui/pasteedit.h"

#include "platform/ui/messagebox.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace platform::ui {

PasteEdit::PasteEdit(QWidget* parent) : LineEdit(parent)
{
    // A user's change is announced as edited before it is announced as changed; setText only as changed.
    connect(this, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!std::exchange(m_edited, false))
            m_programText = text;
    });
}

QString PasteEdit::pastedValue(const QString& text)
{
    qsizetype length = text.size();
    while (length > 0 && text[length - 1].isSpace())
        --length;
    return text.left(length);
}

bool PasteEdit::wholeSelected() const
{
    return hasSelectedText() && selectedText().size() == text().size();
}

std::optional<PasteEdit::Pasted> PasteEdit::paste(const QString& value, int start, int end, bool) const
{
    const QString result = text().replace(start, end - start, value);
    if (!acceptsPaste(value, result))
        return std::nullopt;
    return Pasted{result, start + static_cast<int>(value.size())};
}

bool PasteEdit::acceptsPaste(const QString&, const QString&) const
{
    return true;
}

bool PasteEdit::takes(const QString& text) const
{
    return !text.contains(QChar(0));
}

PasteEdit::Place PasteEdit::place() const
{
    Place here;
    here.caret = cursorPosition();
    here.start = hasSelectedText() ? selectionStart() : here.caret;
    here.end = hasSelectedText() ? selectionEnd() : here.caret;
    here.whole = wholeSelected();
    here.text = text();
    return here;
}

void PasteEdit::restore(const Place& place)
{
    const int size = static_cast<int>(text().size());
    const int start = std::clamp(place.start, 0, size);
    const int end = std::clamp(place.end, start, size);
    if (end == start)
        setCursorPosition(std::clamp(place.caret, 0, size));
    else if (place.caret == place.start)
        setSelection(end, start - end);
    else
        setSelection(start, end - start);
}

bool PasteEdit::putIn(const QString& text, int start, int end, bool whole)
{
    if (text.isEmpty())
        return false;
    const QString value = pastedValue(text);
    const int size = static_cast<int>(QLineEdit::text().size());
    const std::optional<Pasted> result =
        value.isEmpty() ? std::nullopt : paste(value, whole ? 0 : start, whole ? size : end, whole);
    if (!result) {
        beep();
        return false;
    }
    replaceText(result->text, result->caret);
    return true;
}

void PasteEdit::replaceText(const QString& result, int caret)
{
    const QScopedValueRollback<bool> applying(m_applying, true);
    const QString current = text();
    const qsizetype shorter = std::min(current.size(), result.size());
    qsizetype prefix = 0;
    while (prefix < shorter && current[prefix] == result[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && current[current.size() - 1 - suffix] == result[result.size() - 1 - suffix])
        ++suffix;
    if (current != result) {
        setCursorPosition(static_cast<int>(prefix));
        endUndoStep();
        setSelection(static_cast<int>(prefix), static_cast<int>(current.size() - prefix - suffix));
        insert(result.mid(prefix, result.size() - prefix - suffix));
        endUndoStep();
    }
    setCursorPosition(std::clamp(caret, 0, static_cast<int>(text().size())));
}

// The line edit ends an undo step where the caret moves, and where it clears its text (an empty
// text stays as it is).
void PasteEdit::endUndoStep()
{
    if (text().isEmpty()) {
        clear();
        return;
    }
    const int at = cursorPosition();
    setCursorPosition(at > 0 ? at - 1 : at + 1);
    setCursorPosition(at);
}

void PasteEdit::undoOrRedo(bool redo)
{
    if (isReadOnly() || !(redo ? isRedoAvailable() : isUndoAvailable()))
        return;
    {
        const QScopedValueRollback<bool> applying(m_applying, true);
        redo ? QLineEdit::redo() : QLineEdit::undo();
        // The caret and the selection stay inside the text.
        const Place here = place();
        restore(here);
    }
    if (text() == m_programText || takes(text()))
        return;
    beep();
    const QScopedValueRollback<bool> applying(m_applying, true);
    redo ? QLineEdit::undo() : QLineEdit::redo();
}

void PasteEdit::pasteFrom(QClipboard::Mode mode)
{
    const Place here = place();
    putIn(QGuiApplication::clipboard()->text(mode), here.start, here.end, here.whole);
}

QMenu* PasteEdit::createContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return nullptr;
    const auto rewire = [this, menu](const QString& caption, auto&& run) {
        for (QAction* action : menu->actions()) {
            if (!action->text().startsWith(caption))
                continue;
            QObject::disconnect(action, nullptr, this, nullptr);
            connect(action, &QAction::triggered, this, run);
        }
    };
    rewire(QLineEdit::tr("&Paste"), [this] { pasteFrom(QClipboard::Clipboard); });
    rewire(QLineEdit::tr("&Undo"), [this] { undoOrRedo(false); });
    rewire(QLineEdit::tr("&Redo"), [this] { undoOrRedo(true); });
    return menu;
}

void PasteEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))) {
        undoOrRedo(event->matches(QKeySequence::Redo));
        event->accept();
        return;
    }
    if (isReadOnly() || !event->matches(QKeySequence::Paste)) {
        LineEdit::keyPressEvent(event);
        return;
    }
    pasteFrom(pasteSource(event));
    event->accept();
}

void PasteEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = createContextMenu()) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void PasteEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton || isReadOnly() || !QGuiApplication::clipboard()->supportsSelection()) {
        LineEdit::mouseReleaseEvent(event);
        return;
    }
    // A middle click pastes the window system's selection where the press put the caret; the line
    // edit gets the release without its button, for the rest of its handling.
    deselect();
    pasteFrom(QClipboard::Selection);
    QMouseEvent rest(event->type(), event->position(), event->scenePosition(), event->globalPosition(), Qt::NoButton,
                     event->buttons(), event->modifiers(), event->pointingDevice());
    LineEdit::mouseReleaseEvent(&rest);
}

void PasteEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (isReadOnly()) {
        LineEdit::inputMethodEvent(event);
        return;
    }
    if (!event->commitString().isEmpty()) {
        commitComposed(event);
        return;
    }
    // A composition is shown at the start of the selection, the field unchanged until its commit.
    if (m_composing && m_composing->text != text())
        m_composing.reset();  // set by the program meanwhile
    if (!event->preeditString().isEmpty() && !m_composing) {
        m_composing = place();
        if (hasSelectedText())
            setCursorPosition(selectionStart());
    }
    QInputMethodEvent shown(event->preeditString(), event->attributes());
    LineEdit::inputMethodEvent(&shown);
    // A composition given up leaves the selection as it was.
    if (event->preeditString().isEmpty() && m_composing)
        restore(*std::exchange(m_composing, std::nullopt));
}

// The commit goes in as a paste over the selection the composition began with (or the one now),
// together with the stretch the input method replaces around the caret.
void PasteEdit::commitComposed(const QInputMethodEvent* event)
{
    if (m_composing && m_composing->text != text())
        m_composing.reset();
    const bool composed = m_composing.has_value();
    const Place base = m_composing.value_or(place());
    m_composing.reset();
    if (composed) {
        QInputMethodEvent ended;
        LineEdit::inputMethodEvent(&ended);
    }
    const int size = static_cast<int>(text().size());
    // The replacement counts from the caret in the text without the selection.
    const int selected = base.end - base.start;
    const auto inText = [&](int p) { return p < base.start ? p : p + selected; };
    const int from = std::clamp(base.start + event->replacementStart(), 0, size - selected);
    const int to = std::clamp(from + event->replacementLength(), from, size - selected);
    const int start = std::min(base.start, inText(from));
    const int end = std::max(base.end, inText(to));
    const bool whole = base.whole || (start == 0 && end == size && size > 0);
    if (!putIn(event->commitString(), start, end, whole))
        restore(base);
    if (!event->preeditString().isEmpty()) {
        QInputMethodEvent next(event->preeditString(), event->attributes());
        inputMethodEvent(&next);
    }
}

// Leaving the field ends a composition with its preedit.
void PasteEdit::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason)
        m_composing.reset();
    LineEdit::focusOutEvent(event);
}

// A drag moves the caret over the text (taking the selection away) from its entry on: where the
// text stood, and whether it came over a whole selected text, is noted there.
void PasteEdit::dragEnterEvent(QDragEnterEvent* event)
{
    m_dragged = event->source() != this ? std::optional<Place>(place()) : std::nullopt;
    LineEdit::dragEnterEvent(event);
}

void PasteEdit::dropEvent(QDropEvent* event)
{
    const std::optional<Place> before = std::exchange(m_dragged, std::nullopt);
    const QString text = event->mimeData()->text();
    // A drag within the edit moves or copies its own text, as the line edit does it.
    if (isReadOnly() || text.isNull() || event->source() == this) {
        LineEdit::dropEvent(event);
        return;
    }
    // The caret the drag showed goes.
    QDragLeaveEvent leave;
    LineEdit::dragLeaveEvent(&leave);
    const int at = cursorPositionAt(event->position().toPoint());
    const bool whole = before && before->whole;
    if (putIn(text, at, at, whole)) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
    if (before)
        restore(*before);
}

}  // namespace platform::ui
