/*
 * Builds the start dialog: four exclusive radio buttons in a QButtonGroup, one per way of getting
 * a memory map. Slot i of m_buttons pairs with kIds[i], and Choice, SetChoice and Button all
 * translate through that index. Choice returns the control id of the checked button, and SetChoice
 * checks the button for an id.
 */
#include "host/startdlg.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include "host/resource.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/fonts.h"
#include "platform/ui/help.h"

using namespace tarselsa;

namespace {
// The order must match the texts array in the constructor, because both are indexed by the same i.
constexpr int kIds[4] = {IDC_START_NEW, IDC_START_OPEN, IDC_START_PROGRAMMATOR, IDC_START_DEVICE};
}

TStartDlg_::TStartDlg_(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Начать работу с ПО \"Tarsel-SA\""));
    setFont(platform::ui::dialogFont());
    const QFont f = font();
    auto du = [&f](int x, int y, int w, int h) { return platform::ui::dialogUnitsToPixels(QRect(x, y, w, h), f); };
    setFixedSize(platform::ui::dialogUnitsToPixels(QSize(199, 109), f));

    const QString texts[4] = {
        QStringLiteral("Создать новую карту памяти"),
        QStringLiteral("Считать карту памяти из файла"),
        QStringLiteral("Считать карту памяти из программатора"),
        QStringLiteral("Считать карту памяти из устройства"),
    };
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QRadioButton(texts[i], this);
        // The buttons sit 17 dialog units apart from y=12, so the fourth is at y=63.
        m_buttons[i]->setGeometry(du(14, 12 + 17 * i, 175, 12));
        group->addButton(m_buttons[i], kIds[i]);
    }
    // The first choice is checked at the start, so the dialog never opens with nothing chosen.
    m_buttons[0]->setChecked(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(du(87, 88, 50, 14));
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setGeometry(du(142, 88, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    platform::ui::setHelpContext(this, HELP_START_DIALOG);
    platform::ui::installHelpKey(this);
}

int TStartDlg_::Choice() const
{
    for (int i = 0; i < 4; ++i)
        if (m_buttons[i]->isChecked())
            return kIds[i];
    // Reached only if no button is checked.
    return IDC_START_NEW;
}

void TStartDlg_::SetChoice(int id)
{
    // An id that is not in kIds gives null and is ignored.
    if (QRadioButton* b = Button(id))
        b->setChecked(true);
}

QRadioButton* TStartDlg_::Button(int id) const
{
    for (int i = 0; i < 4; ++i)
        if (kIds[i] == id)
            return m_buttons[i];
    return nullptr;
}
