#pragma once
// Line edit whose keys pressed with Ctrl or Meta are commands only (Ctrl+V pastes, Ctrl+A selects):
// the text such a key event carries is never typed, whatever the display puts in it.
#include <QLineEdit>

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

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace platform::ui
