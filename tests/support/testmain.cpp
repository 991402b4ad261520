// main() of every test program: points the tests at the build's folders and the headless window
// system, whether they run under ctest or by hand. The tests on the X display (suites named
// "...OnDisplay") run only on a display named to them on purpose; everywhere else each is skipped,
// or failed where a display was promised, and nothing is sent to any display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include <xcb/xcb.h>

#include "tests/support/testsupport.h"

// The font library keeps its configuration until the process ends, and so do the bus and GLib
// caches the X platform and the GTK theme start; none of that is ours to free.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgtk-3.so\n";
}

namespace {

// True when an X server answers at `display`.
bool answers(const char* display)
{
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answered;
}

// Stops every display test before its set-up: skipped (ctest counts it so), or failed when `fail`.
class DisplayGate : public testing::EmptyTestEventListener {
public:
    DisplayGate(std::string why, bool fail) : m_why(std::move(why)), m_fail(fail) {}

    void OnTestStart(const testing::TestInfo& test) override
    {
        const std::string_view suite = test.test_suite_name();
        if (!suite.ends_with("OnDisplay") && suite.find("OnDisplay/") == std::string_view::npos)
            return;
        tarselsa::test::application();  // the fixture, made before it is stopped, may hold widgets
        if (m_fail)
            FAIL() << m_why;
        GTEST_SKIP() << m_why;
    }

private:
    std::string m_why;
    bool m_fail;
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("TARSELSA_TEST_OUTPUT", TARSELSA_TEST_OUTPUT_DIR, 0);
    setenv("TARSELSA_BIN_DIR", TARSELSA_BIN_DIR_PATH, 0);
    setenv("TARSELSA_LIB_DIR", TARSELSA_LIB_DIR_PATH, 0);
    testing::InitGoogleTest(&argc, argv);

    // The display tests' X display is the one named by TARSELSA_TEST_DISPLAY (scripts/test.sh
    // names its own), in a program that ctest started on the X platform for them. Any other
    // display, $DISPLAY included, is never used: the run goes on the headless window system.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* given = std::getenv(tarselsa::test::kDisplayVariable);
    const bool onX = platform && std::strncmp(platform, "xcb", 3) == 0;
    const bool named = onX && given && *given;
    unsetenv("WAYLAND_DISPLAY");
    if (named && answers(given)) {
        setenv("DISPLAY", given, 1);
        return RUN_ALL_TESTS();
    }
    unsetenv("DISPLAY");
    // The headless window system shows one 1920 x 1080 screen, room for a frame at its full size.
    if (!platform || std::strncmp(platform, "offscreen:", 10) != 0)
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TARSELSA_TEST_SCREEN_CONFIG, 1);

    // A display named and dead fails its tests, as does none where scripts/test.sh promised one.
    std::string why = "these tests need the X display scripts/test.sh starts (Xvfb with openbox)";
    why += named ? std::string("; no X server answers at ") + tarselsa::test::kDisplayVariable + '=' + given + '.'
                 : std::string(", or one named by ") + tarselsa::test::kDisplayVariable +
                       " to ctest -L display, which starts them on the X platform; no other display is used.";
    testing::UnitTest::GetInstance()->listeners().Append(
        new DisplayGate(why, named || std::getenv("TARSELSA_DISPLAY_REQUIRED") != nullptr));
    return RUN_ALL_TESTS();
}
