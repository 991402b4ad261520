#pragma once
// Dialog 200 of the base Morlit: the stock property page, with nothing to edit.
#include "platform/ui/propertysheet.h"

class TMorlitPropPage_ : public platform::ui::PropertyPage {
public:
    explicit TMorlitPropPage_(QWidget* parent = nullptr);
};
