#pragma once
// The line edit of the GSM pages: a typed text stops at its character limit (and, for a
// digits-only edit, takes digits only), while a text set by the program is shown whole, so a
// longer value from a parameter set is seen and checked at saving instead of being cut quietly.
// A key pressed with Ctrl or Meta types nothing.
#include "platform/ui/lineedit.h"

class TGsmLineEdit_ : public platform::ui::LineEdit {
    Q_OBJECT
public:
    explicit TGsmLineEdit_(QWidget* parent = nullptr);

    void SetCharLimit(int limit);
    int CharLimit() const { return m_limit; }
    void SetDigitsOnly(bool digitsOnly) { m_digitsOnly = digitsOnly; }
    bool DigitsOnly() const { return m_digitsOnly; }

private:
    int m_limit = 32767;
    bool m_digitsOnly = false;
};
