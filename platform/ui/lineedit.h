#pragma once
// Line edit whose keys pressed with Ctrl, Alt or Meta are commands only (Ctrl+V pastes, Ctrl+A
// selects, Alt with a menu's letter opens the menu): the text such a key event carries is never
// typed, whatever the display puts in it, and an Alt key that is no command beeps. A character
// typed with AltGr (a layout's third level) is typed. With nothing to paste, a paste key changes
// nothing.
//
// It tells when the user leaves the field (leaveField). The focus going to the edit's own context
// menu (the menu's paste is an edit of the field) or to the window's menu bar and its menus and
// submenus, by the mouse or by keys, is no leaving: while the menu bar holds the focus, the field is
// left only when the focus goes on from the bar and its menus to anywhere but the field.
#include <QClipboard>
#include <QLineEdit>

class QFocusEvent;
class QKeyEvent;

namespace platform::ui {

// A key pressed with Ctrl, Alt or Meta.
bool isCommandKey(const QKeyEvent* event);
// The menu bar, or a menu or submenu it opens.
bool isMenuBarOrItsMenu(const QWidget* widget);
// The text a key event types: none for a command key.
QString typedText(const QKeyEvent* event);
// Where a paste key takes its text from: Ctrl+Shift+Insert the window system's selection (where
// there is one), any other the clipboard.
QClipboard::Mode pasteSource(const QKeyEvent* event);

class LineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LineEdit(QWidget* parent = nullptr);

    // The widget under edit: the focus widget, or while the menu bar or one of its menus holds the
    // focus it took from a line edit, that edit.
    static QWidget* fieldUnderEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Runs when the user leaves the field: a correction or a warning.
    virtual void leaveField() {}

private:
    bool leavesField(const QFocusEvent* event) const;

    QMetaObject::Connection m_menuBarHolding;  // while the menu bar holds the focus taken from here
};

}  // namespace platform::ui
