#pragma once
// What the radio controls share: the device tag and the reading and forming error boxes.
#include <string_view>

#include <QString>

#include "interfaces/paramvault.h"

class QWidget;

namespace radio {

// Writes "Transmitter" = tag; false when the set refuses it.
bool WriteDeviceTag(IParamVault_* vault, std::u16string_view tag);

// "Ошибка считывания карты памяти:\n" or "Ошибка формирования карты памяти:\n" and the text.
void ShowReadError(QWidget* parent, const QString& text);
void ShowFormError(QWidget* parent, const QString& text);

}  // namespace radio
