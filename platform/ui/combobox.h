#pragma once
// Drop-down list that makes its popup only when the popup is needed. A plain list builds its popup
// window on every font change, so a page of lists that take the page's font paid for a popup per
// list while it was built; here a font change reaches the popup, and the list's size, when they
// are first asked for.
#include <QComboBox>

namespace platform::ui {

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // True once the popup has been made (by showing it or by asking for its view).
    bool hasPopup() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyPendingFont();

    bool m_fontPending = false;
};

}  // namespace platform::ui
