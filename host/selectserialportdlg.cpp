/*
 * Shows a dialog listing the serial ports COM1 to COM9 that exist, and returns the one the user
 * picks. Prepare fills the list widget and m_ports in step, so a list row is also an index into
 * m_ports. ChooseSerialPort calls Prepare, runs the dialog modally and maps the selected row back
 * to a port number. The OK button is enabled only while a row is selected. Double-click and OK
 * accept only when a row is selected.
 */
#include "host/selectserialportdlg.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include "eepromimage/serialport.h"
#include "host/resource.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/fonts.h"
#include "platform/ui/help.h"

using namespace tarselsa;

TSelectSerialPortDlg_::TSelectSerialPortDlg_(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Выбрать COM-порт"));
    setFont(platform::ui::dialogFont());
    const QFont f = font();
    // Turns a rectangle in dialog units into pixels for the dialog font, so the layout scales with
    // the font; the font must be set first, as it is above.
    auto du = [&f](int x, int y, int w, int h) { return platform::ui::dialogUnitsToPixels(QRect(x, y, w, h), f); };
    setFixedSize(platform::ui::dialogUnitsToPixels(QSize(197, 86), f));

    auto* group = new QGroupBox(QStringLiteral("Найденные COM-порты:"), this);
    group->setGeometry(du(7, 7, 126, 72));
    m_list = new QListWidget(group);
    m_list->setObjectName(QStringLiteral("portList"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setGeometry(du(7, 15, 112, 51));  // below the group's title and frame line

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_ok->setGeometry(du(140, 7, 50, 14));
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setGeometry(du(140, 24, 50, 14));

    platform::ui::setHelpContext(this, HELP_SELECT_SERIAL_PORT);
    platform::ui::installHelpKey(this);

    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (!m_list->selectedItems().isEmpty())
            accept();
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (!m_list->selectedItems().isEmpty())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TSelectSerialPortDlg_::PortExists(int port)
{
    // Only the low byte is checked, so 0x103 tests port 3.
    return serialPortExists(port & 0xFF);
}

void TSelectSerialPortDlg_::Prepare(int current)
{
    m_list->clear();
    m_ports.clear();
    // Only ports 1 to 9 are probed; each existing port is added to the list and to m_ports
    // together, which keeps row n matched with m_ports[n].
    for (int n = 1; n <= 9; ++n) {
        if (!PortExists(n))
            continue;
        m_list->addItem(QStringLiteral("COM%1").arg(n));
        m_ports.push_back(n);
        // When `current` does not exist or is 0, no row is preselected and OK starts disabled.
        if (n == current)
            m_list->setCurrentRow(m_list->count() - 1);
    }
    // The list was cleared and refilled, so the OK button is brought in line with whatever is
    // selected now.
    OnSelectionChanged();
}

int TSelectSerialPortDlg_::ChooseSerialPort(int current)
{
    Prepare(current);
    if (platform::ui::runModal(this) != QDialog::Accepted)
        return 0;
    const int row = m_list->currentRow();
    // A bad row or an empty selection returns 0, just as a cancel does, so the caller cannot tell
    // the two apart.
    if (row < 0 || row >= static_cast<int>(m_ports.size()) || m_list->selectedItems().isEmpty())
        return 0;
    return m_ports[static_cast<std::size_t>(row)];
}

void TSelectSerialPortDlg_::OnSelectionChanged()
{
    m_ok->setEnabled(!m_list->selectedItems().isEmpty());
}
