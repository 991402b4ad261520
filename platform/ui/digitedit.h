#pragma once
// Line edit that takes decimal digits only, up to a character limit. A typed key that is not a
// digit, or a digit beyond the limit, is refused with a beep. A pasted, dropped or input-method
// text goes in by the paste rule (PasteEdit): without the white space at its end, it must be
// digits only and fit in the room the limit leaves, else it is refused whole, with a beep.
// setText is not checked, not even against the limit (the program may show any text, and the
// user can still edit it). A key pressed with Ctrl or Meta types nothing.
#include <QPointer>

#include "platform/ui/pasteedit.h"

namespace platform::ui {

class DigitEdit : public PasteEdit {
    Q_OBJECT
public:
    explicit DigitEdit(int maxChars = 32767, QWidget* parent = nullptr);

    void setCharLimit(int maxChars);
    int charLimit() const { return m_limit; }

    // Digits only, at least one.
    static bool isDigits(const QString& text);
    // Every character a digit or one of `other`'s.
    static bool isDigitsOrFrom(const QString& text, const QString& other);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool acceptsPaste(const QString& value, const QString& result) const override;
    bool takes(const QString& text) const override;

private:
    friend class DigitValidator;
    bool roomFor(int chars) const;
    // Whether a user's change giving `result` makes the text longer than the limit (a longer text
    // set by the program may be shortened).
    bool beyondLimit(const QString& result, const QString& before) const;
    bool userInputActive() const { return m_userInput > 0 || m_menu; }
    void beginUserInput();

    int m_limit = 32767;
    QString m_before;          // the text when the user input began
    int m_userInput = 0;       // depth of user input events being handled
    bool m_beeped = false;     // one beep per user input event
    bool m_wasDigits = true;   // the text held only digits when the user input began
    QPointer<QObject> m_menu;  // the open context menu: its actions are the user's input
};

}  // namespace platform::ui
