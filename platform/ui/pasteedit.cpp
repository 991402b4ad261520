#include "platform/ui/pasteedit.h"

#include "platform/ui/messagebox.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace platform::ui {

PasteEdit::PasteEdit(QWidget* parent) : LineEdit(parent) {}

QString PasteEdit::pastedValue(const QString& text)
{
    qsizetype length = text.size();
    while (length > 0 && text[length - 1].isSpace())
        --length;
    return text.left(length);
}

bool PasteEdit::pasteOver(const QString& text, int start, int end)
{
    if (text.isEmpty())
        return false;
    const QString value = pastedValue(text);
    const QString result = QLineEdit::text().replace(start, end - start, value);
    if (value.isEmpty() || !acceptsPaste(value, result)) {
        beep();
        return false;
    }
    if (end > start) {
        setSelection(start, end - start);
    } else {
        setCursorPosition(start);
        endUndoStep();
    }
    insert(value);
    endUndoStep();
    return true;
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

void PasteEdit::pasteFrom(QClipboard::Mode mode)
{
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    pasteOver(QGuiApplication::clipboard()->text(mode), start, start + static_cast<int>(selectedText().size()));
}

QMenu* PasteEdit::createContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return nullptr;
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (!action->text().startsWith(paste))
            continue;
        QObject::disconnect(action, nullptr, this, nullptr);
        connect(action, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    }
    return menu;
}

void PasteEdit::keyPressEvent(QKeyEvent* event)
{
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
    const QString commit = event->commitString();
    if (isReadOnly() || commit.isEmpty()) {
        LineEdit::inputMethodEvent(event);
        return;
    }
    // The line edit takes the selection out, then replaces the given stretch from the caret on.
    QString result = text();
    int caret = cursorPosition();
    if (hasSelectedText()) {
        caret = selectionStart();
        result.remove(caret, selectedText().size());
    }
    const int start = std::max(0, caret + event->replacementStart());
    if (start + event->replacementLength() <= result.size())
        result.remove(start, event->replacementLength());
    const QString value = pastedValue(commit);
    if (value.isEmpty() || !acceptsPaste(value, result.insert(std::min<int>(start, result.size()), value))) {
        beep();
        // The input method's text is gone with its composition.
        QInputMethodEvent ended;
        LineEdit::inputMethodEvent(&ended);
        return;
    }
    QInputMethodEvent valued(event->preeditString(), event->attributes());
    valued.setCommitString(value, event->replacementStart(), event->replacementLength());
    LineEdit::inputMethodEvent(&valued);
}

// A drag moves the caret over the text (taking the selection away) from its entry on: whether it
// came over a whole selected text is noted there.
void PasteEdit::dragEnterEvent(QDragEnterEvent* event)
{
    m_dropWhole = hasSelectedText() && selectedText().size() == text().size() && event->source() != this;
    LineEdit::dragEnterEvent(event);
}

void PasteEdit::dropEvent(QDropEvent* event)
{
    const bool whole = std::exchange(m_dropWhole, false);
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
    if (pasteOver(text, whole ? 0 : at, whole ? static_cast<int>(QLineEdit::text().size()) : at))
        event->acceptProposedAction();
    else
        event->ignore();
}

}  // namespace platform::ui
