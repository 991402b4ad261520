#pragma once
// Line edit taking a pasted text by one rule, whichever way it comes in: Ctrl+V, Shift+Insert, the
// context menu's paste, a middle click, a drop or an input method's text. White space at the end
// of the text (the line feed a spreadsheet cell or a terminal line adds) is dropped; the rest goes
// in whole or, when it holds nothing or the edit does not take it, is refused with a beep, the
// text and the caret staying. A drop onto a text that was all selected when the drag came over it
// replaces that text, as a paste over it does; any other drop goes in at the drop point. With an
// empty clipboard a paste changes nothing. Typed keys are the subclass's.
#include "platform/ui/lineedit.h"

#include <QClipboard>

class QMenu;

namespace platform::ui {

class PasteEdit : public LineEdit {
    Q_OBJECT
public:
    explicit PasteEdit(QWidget* parent = nullptr);

    // A pasted text without the white space at its end.
    static QString pastedValue(const QString& text);

protected:
    // Whether `value`, a pasted text without the white space at its end and not empty, may go in,
    // giving the text `result`.
    virtual bool acceptsPaste(const QString& value, const QString& result) const = 0;
    // The standard context menu, its paste going in as Ctrl+V's does.
    QMenu* createContextMenu();

    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void pasteFrom(QClipboard::Mode mode);
    // Puts `text` in over the characters from `start` up to `end`; false, with nothing changed,
    // when it is refused (with a beep) or empty.
    bool pasteOver(const QString& text, int start, int end);
    // Makes the next change an undo step of its own, as the line edit's own paste is.
    void endUndoStep();

    bool m_dropWhole = false;  // the drag came over the whole text selected
};

}  // namespace platform::ui
