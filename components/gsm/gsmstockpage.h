#pragma once
// The dialog of the GSM modules' stock property page: captioned "General", nothing on it.
#include "platform/ui/propertysheet.h"

class TGsmStockPageDialog_ : public platform::ui::PropertyPage {
    Q_OBJECT
public:
    explicit TGsmStockPageDialog_(QWidget* parent = nullptr);
};
