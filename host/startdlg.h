#pragma once
// The start dialog: new image, open file, read from the programmer, read from the device.
#include <QDialog>

class QRadioButton;

class TStartDlg_ : public QDialog {
    Q_OBJECT
public:
    explicit TStartDlg_(QWidget* parent = nullptr);
    // The control number of the checked choice (IDC_START_NEW .. IDC_START_DEVICE).
    int Choice() const;
    void SetChoice(int id);
    QRadioButton* Button(int id) const;

private:
    QRadioButton* m_buttons[4] = {};
};
