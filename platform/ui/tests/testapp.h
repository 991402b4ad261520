#pragma once
// One QApplication for the whole test binary (offscreen platform).
#include <QApplication>

namespace platform::ui::test {

QApplication& app();

}  // namespace platform::ui::test
