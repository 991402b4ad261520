#pragma once
// Dialog 200 of the Morlit-2M: the stock property page, with nothing to edit.
#include "platform/ui/propertysheet.h"

class TMorlit2MPropPage_ : public platform::ui::PropertyPage {
public:
    explicit TMorlit2MPropPage_(QWidget* parent = nullptr);
};
