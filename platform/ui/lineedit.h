#pragma once
// Line edit whose keys pressed with Ctrl or Meta are commands only (Ctrl+V pastes, Ctrl+A selects):
// the text such a key event carries is never typed, whatever the display puts in it. With nothing
// to paste, a paste key changes nothing.
#include <QLineEdit>

class QFocusEvent;
class QKeyEvent;

namespace platform::ui {

// A key pressed with Ctrl or Meta.
bool isCommandKey(const QKeyEvent* event);
// The text a key event types: none for a command key.
QString typedText(const QKeyEvent* event);

class LineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LineEdit(QWidget* parent = nullptr);

    // Whether losing the focus leaves the field: the focus going to the edit's own context menu
    // (the menu's paste is an edit of the field) does not.
    bool leavesField(const QFocusEvent* event) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace platform::ui
