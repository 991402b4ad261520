// main() of every test program: points the tests at the build's folders and the headless window
// system, whether they run under ctest or by hand; tests on the X display skip without one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

// The font library keeps its configuration until the process ends, and so do the bus and GLib
// caches the X platform and the GTK theme start; none of that is ours to free.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgtk-3.so\n";
}

namespace {

// The exit code of a program whose tests cannot run here (ctest counts it as skipped).
constexpr int kSkipped = 77;

// True when an X server answers at $DISPLAY.
bool displayAnswers()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

}  // namespace

int main(int argc, char** argv)
{
    // The headless window system shows one 1920 x 1080 screen, room for a frame at its full size.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool onDisplay = platform && std::strncmp(platform, "xcb", 3) == 0;
    if (!platform || std::strcmp(platform, "offscreen") == 0)
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TARSELSA_TEST_SCREEN_CONFIG, 1);
    setenv("TARSELSA_TEST_OUTPUT", TARSELSA_TEST_OUTPUT_DIR, 0);
    setenv("TARSELSA_BIN_DIR", TARSELSA_BIN_DIR_PATH, 0);
    setenv("TARSELSA_LIB_DIR", TARSELSA_LIB_DIR_PATH, 0);
    testing::InitGoogleTest(&argc, argv);
    // Tests on the X display skip without one, unless the display was promised (scripts/test.sh).
    if (onDisplay && !GTEST_FLAG_GET(list_tests) && !displayAnswers()) {
        const char* display = std::getenv("DISPLAY");
        const bool required = std::getenv("TARSELSA_DISPLAY_REQUIRED") != nullptr;
        std::printf("%s: these tests need the X display scripts/test.sh starts (Xvfb with openbox); no X server "
                    "answers at DISPLAY=%s.\n",
                    required ? "Failed" : "Skipped", display ? display : "(unset)");
        return required ? 1 : kSkipped;
    }
    return RUN_ALL_TESTS();
}
