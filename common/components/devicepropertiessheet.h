#pragma once
// The property sheet of a device control: a child that fills the control. F1 and a help-mode click
// open help context 1 unless a widget closer to the focus has its own context.
#include "platform/ui/propertysheet.h"

class TDevicePropertiesSheet_ : public platform::ui::PropertySheet {
    Q_OBJECT
public:
    static constexpr int HelpContext = 1;

    explicit TDevicePropertiesSheet_(QWidget* parent = nullptr);

    // Makes every page once, from the last to the first, so the first page is active at the end.
    // False when a page refused to be left on the way.
    bool Initialize();

protected:
    bool event(QEvent* event) override;
};
