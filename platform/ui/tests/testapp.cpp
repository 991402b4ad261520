#include "testapp.h"

namespace platform::ui::test {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

}  // namespace platform::ui::test
