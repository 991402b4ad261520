// main() of every test program: points the tests at the build's folders and the headless window
// system, whether they run under ctest or by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The font library keeps its configuration, and on an X display the bus and GTK libraries their state,
// until the process ends; that is not ours to free.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\n";
}

int main(int argc, char** argv)
{
    // The headless window system shows one 1920 x 1080 screen, room for a frame at its full size.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::strcmp(platform, "offscreen") == 0)
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TARSELSA_TEST_SCREEN_CONFIG, 1);
    else if (std::strncmp(platform, "xcb", 3) == 0 && !std::getenv("DISPLAY")) {
        std::fprintf(stderr, "These tests need an X display: scripts/test.sh starts one (Xvfb with openbox).\n");
        return 1;
    }
    setenv("TARSELSA_TEST_OUTPUT", TARSELSA_TEST_OUTPUT_DIR, 0);
    setenv("TARSELSA_BIN_DIR", TARSELSA_BIN_DIR_PATH, 0);
    setenv("TARSELSA_LIB_DIR", TARSELSA_LIB_DIR_PATH, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
