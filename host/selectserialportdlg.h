#pragma once
// COM-port selection among the ports that exist.
#include <QDialog>
#include <vector>

class QListWidget;
class QPushButton;

class TSelectSerialPortDlg_ : public QDialog {
    Q_OBJECT
public:
    explicit TSelectSerialPortDlg_(QWidget* parent = nullptr);

    // Only the low 8 bits of the number count.
    static bool PortExists(int port);
    // Runs the dialog with `current` preselected; the chosen port, 0 when cancelled.
    int ChooseSerialPort(int current);
    // Fills the list without running (pictures).
    void Prepare(int current);

    QListWidget* ListBox() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }
    const std::vector<int>& Ports() const { return m_ports; }

private:
    void OnSelectionChanged();

    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    std::vector<int> m_ports;
};
