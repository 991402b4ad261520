/*
 * Returns the test binary's single QApplication, kept by the shared test support.
 */
#include "testapp.h"

#include "tests/support/testsupport.h"

namespace platform::ui::test {

QApplication& app() { return tarselsa::test::application(); }

}  // namespace platform::ui::test
