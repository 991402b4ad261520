#pragma once
// Dialog 200 of the placeholder: the page "Общие" with its one note.
#include "platform/ui/propertysheet.h"

class QLabel;

class TBlankUnitPropPage_ : public platform::ui::PropertyPage {
    Q_OBJECT
public:
    explicit TBlankUnitPropPage_(QWidget* parent = nullptr);

    QLabel* Note() const { return m_note; }

private:
    QLabel* m_note = nullptr;
};
