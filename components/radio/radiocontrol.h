#pragma once
// What the radio controls share: the device tag and the reading and forming error boxes.
#include <string_view>

#include <QString>

#include "platform/com/unknown.h"

class QWidget;

namespace radio {

// After the control's other keys (`saved`: their result), writes "Transmitter" = tag when `set`
// is a parameter set; false when the keys or the tag were refused.
bool SaveDeviceTag(platform::com::IUnknown* set, std::u16string_view tag, bool saved);

// "Ошибка считывания карты памяти:\n" or "Ошибка формирования карты памяти:\n" and the text.
void ShowReadError(QWidget* parent, const QString& text);
void ShowFormError(QWidget* parent, const QString& text);

}  // namespace radio
