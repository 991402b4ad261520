/*
 * Builds the page with one note label, sizing the page and placing the label in dialog units;
 * setFont runs first because both conversions use the page's font.
 */
#include "blankunitproppage.h"

#include <QLabel>

#include "platform/ui/dialogunits.h"
#include "platform/ui/fonts.h"

TBlankUnitPropPage_::TBlankUnitPropPage_(QWidget* parent) : platform::ui::PropertyPage(parent)
{
    setWindowTitle(QStringLiteral("Общие"));
    setFont(platform::ui::dialogFont(8));
    setMinimumSize(platform::ui::dialogUnitsToPixels(QSize(600, 380), font()));
    m_note = new QLabel(QStringLiteral("Это устройство не особо попрограммируешь ;)"), this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setGeometry(platform::ui::dialogUnitsToPixels(QRect(206, 169, 190, 8), font()));
}
