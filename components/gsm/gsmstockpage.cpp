/*
 * Sets up an empty property page captioned "General" in the size-8 dialog font.
 */
#include "components/gsm/gsmstockpage.h"

#include "platform/ui/fonts.h"

TGsmStockPageDialog_::TGsmStockPageDialog_(QWidget* parent) : platform::ui::PropertyPage(parent)
{
    setWindowTitle(QStringLiteral("General"));
    setFont(platform::ui::dialogFont(8));
}
