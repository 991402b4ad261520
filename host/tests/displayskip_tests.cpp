// The tests on the X display run only on the display named to them: anywhere else each says it
// needs the display scripts/test.sh starts and is skipped, or fails where a display was named or
// that script promised one, and no key or click goes to any display.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "tests/support/testsupport.h"

namespace {

struct Ended {
    int exitCode = -1;
    QString output;
};

// Runs `program` with `arguments` in `env` (in `folder` when given), as a person or ctest starts it.
Ended run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
        const QString& folder = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Ended result;
    if (!process.waitForFinished(tarselsa::test::patienceMs())) {
        process.kill();
        process.waitForFinished(5000);
        result.output = QStringLiteral("did not end: ") + process.errorString();
        return result;
    }
    result.output = QString::fromLocal8Bit(process.readAll());
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

// The environment of a shell with none of the test scripts' variables.
QProcessEnvironment plainEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "TARSELSA_DISPLAY_REQUIRED",
                             tarselsa::test::kDisplayVariable})
        env.remove(QLatin1String(name));
    return env;
}

// A stand-in xdotool first on PATH that notes every call.
class RecordingXdotool {
public:
    RecordingXdotool()
    {
        QFile stub(m_folder.filePath(QStringLiteral("xdotool")));
        EXPECT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write(QStringLiteral("#!/bin/sh\necho \"DISPLAY=$DISPLAY $*\" >>'%1'\n").arg(callsFile()).toUtf8());
        stub.close();
        EXPECT_TRUE(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QString folder() const { return m_folder.path(); }
    // `env` with the stand-in first on its PATH.
    void putFirst(QProcessEnvironment& env) const
    {
        env.insert(QStringLiteral("PATH"), folder() + u':' + env.value(QStringLiteral("PATH")));
    }
    // The calls noted so far, one a line.
    QString calls() const
    {
        QFile noted(callsFile());
        return noted.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(noted.readAll()) : QString();
    }

private:
    QString callsFile() const { return m_folder.filePath(QStringLiteral("calls")); }
    QTemporaryDir m_folder;
};

constexpr char kGateMessage[] = "these tests need the X display scripts/test.sh starts";
// The display test the runs below select; off its display it would fail at once.
constexpr char kProbe[] = "DisplayGateOnDisplay.ItsProgramIsOnTheDisplayNamedToIt";

}  // namespace

// Off the display named to the tests, a test program names none to what it starts, sets the
// headless window system, and its xdotool helper sends nothing. Also run by the next test in a
// program with a display in its environment.
TEST(DisplayTests, OffTheirDisplayNoDisplayIsNamed)
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("xcb")))
        GTEST_SKIP() << "on the display named to the tests";
    EXPECT_EQ(qEnvironmentVariable("DISPLAY").toStdString(), "");
    EXPECT_EQ(qEnvironmentVariable("WAYLAND_DISPLAY").toStdString(), "");
    EXPECT_TRUE(qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")));
    EXPECT_NONFATAL_FAILURE(tarselsa::test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}),
                            "xdotool is used on the display named by");
}

// The display tests started off their display, alone or with other tests, by hand or as ctest
// starts them: each is skipped, or failed where a display was named or promised, and the other
// tests run on the headless window system; no display is used and xdotool is never called.
TEST(DisplayTests, WithoutTheirDisplayTheySkipOrFailWhereOneWasPromised)
{
    tarselsa::test::application();
    struct Case {
        const char* platform;  // null: unset, as in a program started by hand
        const char* given;     // the display named to the tests; null: none
        const char* display;   // $DISPLAY (and a Wayland display); null: unset
        bool required;
        bool withOthers;       // another test selected with them
        bool fails;
    };
    const Case cases[] = {
        {"xcb", nullptr, nullptr, false, false, false},
        {"xcb", nullptr, ":65000", false, false, false},
        {"xcb", ":65000", nullptr, false, false, true},      // no server there
        {nullptr, ":65000", ":65000", false, false, false},  // the offscreen platform
        {"xcb", nullptr, nullptr, true, false, true},
        {"xcb", ":65000", nullptr, true, false, true},
        {nullptr, nullptr, ":65000", false, true, false},  // by hand, with other tests
        {"xcb", nullptr, ":65000", false, true, false},
        {"xcb", ":65000", ":65000", false, true, true},  // the other tests pass all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform ? c.platform : "no platform") + ", given " +
                     (c.given ? c.given : "none") + ", DISPLAY " + (c.display ? c.display : "unset") +
                     (c.required ? ", required" : "") + (c.withOthers ? ", with other tests" : ""));
        const RecordingXdotool xdotool;
        QProcessEnvironment env = plainEnvironment();
        xdotool.putFirst(env);
        if (c.platform)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(c.platform));
        if (c.given)
            env.insert(QLatin1String(tarselsa::test::kDisplayVariable), QLatin1String(c.given));
        if (c.display) {
            env.insert(QStringLiteral("DISPLAY"), QLatin1String(c.display));
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-65000"));
        }
        if (c.required)
            env.insert(QStringLiteral("TARSELSA_DISPLAY_REQUIRED"), QStringLiteral("1"));
        QString filter = QStringLiteral("--gtest_filter=") + QLatin1String(kProbe);
        if (c.withOthers)
            filter += QStringLiteral(":DisplayTests.OffTheirDisplayNoDisplayIsNamed");
        const Ended ran = run(QCoreApplication::applicationFilePath(), {filter}, env);
        const std::string output = ran.output.toStdString();
        EXPECT_EQ(ran.exitCode, c.fails ? 1 : 0) << output;
        EXPECT_TRUE(ran.output.contains(QLatin1String(kGateMessage))) << output;
        // Only the other test passes.
        EXPECT_TRUE(ran.output.contains(c.withOthers ? QLatin1String("[  PASSED  ] 1 test.")
                                                     : QLatin1String("[  PASSED  ] 0 tests.")))
            << output;
        EXPECT_TRUE(ran.output.contains(c.fails ? QLatin1String("[  FAILED  ]") : QLatin1String("[  SKIPPED ]")))
            << output;
        EXPECT_EQ(xdotool.calls().toStdString(), "");
    }
}

// ctest counts the display tests skipped where none was named, failed where the display named
// does not answer, never passed.
TEST(DisplayTests, CtestCountsThemSkippedOrFailedNeverPassed)
{
    tarselsa::test::application();
    // ctest in a folder of its own that takes the build's tests, so its logs stay out of the build.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile tests(folder.filePath(QStringLiteral("CTestTestfile.cmake")));
    ASSERT_TRUE(tests.open(QIODevice::WriteOnly));
    tests.write("subdirs(\"" TARSELSA_BUILD_DIR "\")\n");
    tests.close();
    for (const char* given : {static_cast<const char*>(nullptr), ":65000"}) {
        SCOPED_TRACE(given ? given : "none given");
        QProcessEnvironment env = plainEnvironment();
        if (given)
            env.insert(QLatin1String(tarselsa::test::kDisplayVariable), QLatin1String(given));
        const Ended ctest = run(QStringLiteral(TARSELSA_CTEST_COMMAND),
                                {QStringLiteral("-L"), QStringLiteral("display"), QStringLiteral("-R"),
                                 QLatin1String(kProbe), QStringLiteral("--output-on-failure")},
                                env, folder.path());
        const std::string output = ctest.output.toStdString();
        EXPECT_EQ(ctest.exitCode != 0, given != nullptr) << output;
        EXPECT_TRUE(ctest.output.contains(given ? QLatin1String("***Failed") : QLatin1String("***Skipped")))
            << output;
        if (given) {
            EXPECT_TRUE(ctest.output.contains(QLatin1String(kGateMessage))) << output;
        }
    }
}

// On the display named to them the display tests' program is on it, and on no other.
TEST(DisplayGateOnDisplay, ItsProgramIsOnTheDisplayNamedToIt)
{
    tarselsa::test::application();
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    EXPECT_FALSE(tarselsa::test::testDisplay().isEmpty());
    EXPECT_EQ(qEnvironmentVariable("DISPLAY"), tarselsa::test::testDisplay());
    EXPECT_EQ(qEnvironmentVariable("WAYLAND_DISPLAY").toStdString(), "");
}

// A person's own screen: the display test programs started by hand and a plain "ctest -L display",
// with DISPLAY naming a live X server (the tests' own here), send it nothing. A stand-in xdotool
// first on PATH notes every call.
TEST(DisplayGateOnDisplay, ByHandNoDisplayGetsAKeyOrAClick)
{
    tarselsa::test::application();
    const RecordingXdotool xdotool;
    QProcessEnvironment env = plainEnvironment();
    env.insert(QStringLiteral("DISPLAY"), tarselsa::test::testDisplay());
    xdotool.putFirst(env);
    const QString self = QStringLiteral("DisplayGateOnDisplay.*");
    int programs = 0;
    for (const char* name : {"platform_ui_tests", "host_tests", "host_save_tests", "morlit2m_tests"}) {
        const QString program = tarselsa::test::binDir() + u'/' + QLatin1String(name);
        if (!QFileInfo::exists(program))
            continue;
        ++programs;
        SCOPED_TRACE(name);
        const Ended ran = run(program, {QStringLiteral("--gtest_filter=*OnDisplay.*:*OnDisplay/*-") + self}, env);
        EXPECT_EQ(ran.exitCode, 0) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(QLatin1String("[  SKIPPED ]"))) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(QLatin1String("[  PASSED  ] 0 tests."))) << ran.output.toStdString();
    }
    EXPECT_GT(programs, 0);
    // ctest in a folder of its own that takes the build's tests, so its logs stay out of the build.
    QFile tests(xdotool.folder() + QStringLiteral("/CTestTestfile.cmake"));
    ASSERT_TRUE(tests.open(QIODevice::WriteOnly));
    tests.write("subdirs(\"" TARSELSA_BUILD_DIR "\")\n");
    tests.close();
    const Ended ctest = run(QStringLiteral(TARSELSA_CTEST_COMMAND),
                            {QStringLiteral("-L"), QStringLiteral("display"), QStringLiteral("-E"), self.chopped(2)}, env,
                            xdotool.folder());
    EXPECT_EQ(ctest.exitCode, 0) << ctest.output.toStdString();
    EXPECT_TRUE(ctest.output.contains(QLatin1String("Skipped"))) << ctest.output.toStdString();
    EXPECT_EQ(xdotool.calls().toStdString(), "");
}
