#pragma once
// Line edit taking a pasted text by one rule, whichever way it comes in: Ctrl+V, Shift+Insert, the
// context menu's paste, a middle click, a drop or an input method's text. White space at the end
// of the text (the line feed a spreadsheet cell or a terminal line adds) is dropped; the rest goes
// in whole or, when it holds nothing or the edit does not take it, is refused with a beep, the
// text, the caret and the selection staying. A text over a value all selected, a drop onto a text
// that was all selected when the drag came over it, and an input method's text replacing the whole
// text are over the whole value; a middle click pastes at the click point. With an empty clipboard
// a paste changes nothing. A text taken is an undo step of its own.
//
// An input method's composition is shown over the field without changing it; its commit is one
// paste over what was selected when the composition began. After an undo or a redo the field
// holds only what it takes: a text it does not take is undone again, with a beep.
//
// Each kind of edit says what it takes and what a text gives in it (paste, or acceptsPaste for a
// plain text put in where it was pasted); typed keys are the subclass's.
#include "platform/ui/lineedit.h"

#include <QClipboard>

#include <optional>

class QMenu;

namespace platform::ui {

class PasteEdit : public LineEdit {
    Q_OBJECT
public:
    explicit PasteEdit(QWidget* parent = nullptr);

    // A pasted text without the white space at its end.
    static QString pastedValue(const QString& text);
    // The whole text is selected.
    bool wholeSelected() const;

protected:
    struct Pasted {
        QString text;
        int caret = 0;
    };
    // What `value` (a pasted text without the white space at its end, not empty) gives put over the
    // characters from `start` up to `end` (all of them when `whole`): the new text and the caret
    // after it; nothing when the edit does not take it. By default the value replaces those
    // characters when acceptsPaste takes the result.
    virtual std::optional<Pasted> paste(const QString& value, int start, int end, bool whole) const;
    // Whether `value` may go in, giving the text `result`.
    virtual bool acceptsPaste(const QString& value, const QString& result) const;
    // Whether the edit holds `text` as the user's (a text the program set is always held).
    virtual bool takes(const QString& text) const;
    // The text the program set last.
    const QString& programText() const { return m_programText; }
    // True while a paste, an undo or a redo puts its text in: the line edit's own checks of a change
    // stand aside.
    bool applying() const { return m_applying; }
    // The standard context menu, its paste, undo and redo going as the keys' do.
    QMenu* createContextMenu();

    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The selection (or the caret, start == end) in the text, and whether it was the whole text.
    struct Place {
        int start = 0;
        int end = 0;
        int caret = 0;
        bool whole = false;
        QString text;
    };
    Place place() const;
    void restore(const Place& place);

    void pasteFrom(QClipboard::Mode mode);
    // Puts `text` in over the characters from `start` up to `end` (the whole value when `whole`);
    // false, with a beep and nothing changed, when it is refused or holds nothing.
    bool putIn(const QString& text, int start, int end, bool whole);
    // Makes the text `result` by one undo step, the caret at `caret` after it.
    void replaceText(const QString& result, int caret);
    // Makes the next change an undo step of its own, as the line edit's own paste is.
    void endUndoStep();
    void undoOrRedo(bool redo);
    void commitComposed(const QInputMethodEvent* event);

    bool m_applying = false;
    bool m_edited = false;       // the text change under way is the user's
    QString m_programText;       // the text the program set last
    std::optional<Place> m_composing;  // where an input method's composition began
    std::optional<Place> m_dragged;    // where the text stood when a drag came over it
};

}  // namespace platform::ui
