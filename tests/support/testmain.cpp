// main() of every test program: points the tests at the build's folders and the headless window
// system, whether they run under ctest or by hand. The tests on the X display (suites named
// "...OnDisplay") run only on a display given to them on purpose; everywhere else they are skipped
// and nothing is sent to any display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <xcb/xcb.h>

#include "tests/support/testsupport.h"

// The font library keeps its configuration until the process ends, and so do the bus and GLib
// caches the X platform and the GTK theme start; none of that is ours to free.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgtk-3.so\n";
}

namespace {

// The exit code of a program whose tests cannot run here (ctest counts it as skipped).
constexpr int kSkipped = 77;

// The tests that need the X display, as a test filter.
constexpr const char* kDisplayTests = "*OnDisplay.*:*OnDisplay/*";

// True when an X server answers at $DISPLAY.
bool displayAnswers()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// A test filter's pattern: '*' any run of characters, '?' one character.
bool globMatches(std::string_view pattern, std::string_view name)
{
    if (pattern.empty())
        return name.empty();
    if (pattern.front() == '*')
        return globMatches(pattern.substr(1), name) || (!name.empty() && globMatches(pattern, name.substr(1)));
    return !name.empty() && (pattern.front() == '?' || pattern.front() == name.front()) &&
           globMatches(pattern.substr(1), name.substr(1));
}

bool anyMatches(std::string_view patterns, std::string_view name)
{
    for (std::size_t start = 0; start <= patterns.size();) {
        const std::size_t end = std::min(patterns.find(':', start), patterns.size());
        if (globMatches(patterns.substr(start, end - start), name))
            return true;
        start = end + 1;
    }
    return false;
}

// Whether the filter ("positive[-negative]", patterns separated by ':') runs the test.
bool filterRuns(std::string_view filter, std::string_view name)
{
    const std::size_t dash = filter.find('-');
    std::string_view positive = filter.substr(0, dash);
    if (positive.empty())
        positive = "*";
    return anyMatches(positive, name) && (dash == std::string_view::npos || !anyMatches(filter.substr(dash + 1), name));
}

// What the run's filter selects: display tests, other tests.
struct Selection {
    bool display = false;
    bool other = false;
};

Selection selected()
{
    const std::string filter = GTEST_FLAG_GET(filter);
    Selection selection;
    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *tests.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string name = std::string(suite.name()) + '.' + suite.GetTestInfo(t)->name();
            if (filterRuns(filter, name))
                (anyMatches(kDisplayTests, name) ? selection.display : selection.other) = true;
        }
    }
    return selection;
}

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
    const bool onDisplay = platform && std::strncmp(platform, "xcb", 3) == 0 && given && *given;
    if (onDisplay) {
        setenv("DISPLAY", given, 1);
    } else {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // The headless window system shows one 1920 x 1080 screen, room for a frame at its full size.
        if (!platform || std::strncmp(platform, "offscreen:", 10) != 0)
            setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TARSELSA_TEST_SCREEN_CONFIG, 1);
    }
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    const bool required = std::getenv("TARSELSA_DISPLAY_REQUIRED") != nullptr;
    const Selection selection = selected();
    if (!selection.display)
        return RUN_ALL_TESTS();
    if (onDisplay && displayAnswers())
        return RUN_ALL_TESTS();
    // Failed where scripts/test.sh promised the display, else skipped.
    const char* outcome = required ? "Failed" : "Skipped";
    if (onDisplay)
        std::printf("%s: these tests need the X display scripts/test.sh starts (Xvfb with openbox); no X server "
                    "answers at %s=%s.\n",
                    outcome, tarselsa::test::kDisplayVariable, given);
    else
        std::printf("%s: these tests need the X display scripts/test.sh starts (Xvfb with openbox), or one named by "
                    "%s for ctest -L display; none was given, and no other display is used.\n",
                    outcome, tarselsa::test::kDisplayVariable);
    if (required)
        return 1;
    if (!selection.other)
        return kSkipped;
    // The other tests run without them.
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    filter += kDisplayTests;
    GTEST_FLAG_SET(filter, filter);
    return RUN_ALL_TESTS();
}
