#pragma once
// The line edit of the GSM pages: a typed text stops at its character limit (and, for a
// digits-only edit, takes digits only), while a text set by the program is shown whole, so a
// longer value from a parameter set is seen and checked at saving instead of being cut quietly.
// A pasted, dropped or input-method text goes in by the paste rule (PasteEdit): one that would
// make the text longer than the limit, or holds a non-digit for a digits-only edit, is refused
// with a beep, and so is a typed character by the same rule. A key pressed with Ctrl, Alt or Meta
// types nothing.
#include "platform/ui/pasteedit.h"

class TGsmLineEdit_ : public platform::ui::PasteEdit {
    Q_OBJECT
public:
    explicit TGsmLineEdit_(QWidget* parent = nullptr);

    void SetCharLimit(int limit);
    int CharLimit() const { return m_limit; }
    void SetDigitsOnly(bool digitsOnly) { m_digitsOnly = digitsOnly; }
    bool DigitsOnly() const { return m_digitsOnly; }

    bool Applying() const { return applying(); }

protected:
    bool acceptsPaste(const QString& value, const QString& result) const override;
    bool takes(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_limit = 32767;
    bool m_digitsOnly = false;
};
