/*
 * Sets the sheet's help context at construction and answers a help-mode click on the sheet itself
 * with that context; every other event goes to PropertySheet.
 */
#include "common/components/devicepropertiessheet.h"

#include <QEvent>

#include "platform/ui/help.h"

TDevicePropertiesSheet_::TDevicePropertiesSheet_(QWidget* parent) : PropertySheet(parent)
{
    setHelpContextNumber(HelpContext);
}

bool TDevicePropertiesSheet_::Initialize()
{
    return createAllPages();
}

bool TDevicePropertiesSheet_::event(QEvent* event)
{
    if (event->type() == QEvent::WhatsThis) {
        platform::ui::showHelp(this, HelpContext);
        event->accept();
        return true;
    }
    return PropertySheet::event(event);
}
