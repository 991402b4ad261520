// The tests on the X display run only on the display named to them: anywhere else each says it
// needs the display scripts/test.sh starts and counts as skipped (exit code 77), or fails where
// that script promised the display, and no key or click goes to any display.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "TARSELSA_DISPLAY_REQUIRED", tarselsa::test::kDisplayVariable})
        env.remove(QLatin1String(name));
    return env;
}

}  // namespace

TEST(DisplayTests, WithoutTheirDisplayTheySkipOrFailWhereOneWasPromised)
{
    tarselsa::test::application();
    struct Case {
        const char* platform;  // null: unset, as in a program started by hand
        const char* given;     // the display named to the tests; null: none
        const char* display;   // $DISPLAY; null: unset
        bool required;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"xcb", nullptr, nullptr, false, 77, "Skipped"},
        {"xcb", nullptr, ":65000", false, 77, "Skipped"},
        {"xcb", ":65000", nullptr, false, 77, "Skipped"},  // no server there
        {nullptr, ":65000", ":65000", false, 77, "Skipped"},  // the offscreen platform
        {"xcb", nullptr, nullptr, true, 1, "Failed"},
        {"xcb", ":65000", nullptr, true, 1, "Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform ? c.platform : "no platform") + ", given " +
                     (c.given ? c.given : "none") + ", DISPLAY " + (c.display ? c.display : "unset") +
                     (c.required ? ", required" : ""));
        QProcessEnvironment env = plainEnvironment();
        if (c.platform)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(c.platform));
        if (c.given)
            env.insert(QLatin1String(tarselsa::test::kDisplayVariable), QLatin1String(c.given));
        if (c.display)
            env.insert(QStringLiteral("DISPLAY"), QLatin1String(c.display));
        if (c.required)
            env.insert(QStringLiteral("TARSELSA_DISPLAY_REQUIRED"), QStringLiteral("1"));
        const Ended ran = run(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=*OnDisplay.*")}, env);
        EXPECT_EQ(ran.exitCode, c.exitCode) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.startsWith(QLatin1String(c.says) +
                                          QLatin1String(": these tests need the X display scripts/test.sh starts")))
            << ran.output.toStdString();
        EXPECT_FALSE(ran.output.contains(QLatin1String("[ RUN      ]"))) << ran.output.toStdString();
    }
}

// A person's own screen: the display test programs started by hand and a plain "ctest -L display",
// with DISPLAY naming a live X server (the tests' own here), send it nothing. A stand-in xdotool
// first on PATH notes every call.
TEST(DisplayGateOnDisplay, ByHandNoDisplayGetsAKeyOrAClick)
{
    tarselsa::test::application();
    QTemporaryDir stand;
    ASSERT_TRUE(stand.isValid());
    const QString calls = stand.filePath(QStringLiteral("calls"));
    QFile stub(stand.filePath(QStringLiteral("xdotool")));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(QStringLiteral("#!/bin/sh\necho \"DISPLAY=$DISPLAY $*\" >>'%1'\n").arg(calls).toUtf8());
    stub.close();
    ASSERT_TRUE(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment env = plainEnvironment();
    env.insert(QStringLiteral("DISPLAY"), tarselsa::test::testDisplay());
    env.insert(QStringLiteral("PATH"), stand.path() + u':' + env.value(QStringLiteral("PATH")));
    const QString self = QStringLiteral("DisplayGateOnDisplay.*");
    int programs = 0;
    for (const char* name : {"platform_ui_tests", "host_tests", "host_save_tests", "morlit2m_tests"}) {
        const QString program = tarselsa::test::binDir() + u'/' + QLatin1String(name);
        if (!QFileInfo::exists(program))
            continue;
        ++programs;
        SCOPED_TRACE(name);
        const Ended ran = run(program, {QStringLiteral("--gtest_filter=*OnDisplay.*:*OnDisplay/*-") + self}, env);
        EXPECT_EQ(ran.exitCode, 77) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.startsWith(QLatin1String("Skipped: "))) << ran.output.toStdString();
    }
    EXPECT_GT(programs, 0);
    // ctest in a folder of its own that takes the build's tests, so its logs stay out of the build.
    QFile tests(stand.filePath(QStringLiteral("CTestTestfile.cmake")));
    ASSERT_TRUE(tests.open(QIODevice::WriteOnly));
    tests.write("subdirs(\"" TARSELSA_BUILD_DIR "\")\n");
    tests.close();
    const Ended ctest = run(QStringLiteral(TARSELSA_CTEST_COMMAND),
                          {QStringLiteral("-L"), QStringLiteral("display"), QStringLiteral("-E"), self.chopped(2)}, env,
                          stand.path());
    EXPECT_EQ(ctest.exitCode, 0) << ctest.output.toStdString();
    EXPECT_TRUE(ctest.output.contains(QLatin1String("Skipped"))) << ctest.output.toStdString();
    QFile noted(calls);
    EXPECT_FALSE(noted.exists()) << (noted.open(QIODevice::ReadOnly) ? noted.readAll().toStdString() : "");
}
