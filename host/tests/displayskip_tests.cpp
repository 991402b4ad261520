// The tests on the X display run where there is none: each says it needs the display
// scripts/test.sh starts and counts as skipped (exit code 77), or fails where that script
// promised the display.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/testsupport.h"

TEST(DisplayTests, WithoutADisplayTheySkipOrFailWhereOneWasPromised)
{
    tarselsa::test::application();
    struct Case {
        const char* display;  // null: unset
        bool required;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {nullptr, false, 77, "Skipped"},
        {":65000", false, 77, "Skipped"},  // no server there
        {nullptr, true, 1, "Failed"},
        {":65000", true, 1, "Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "unset") + (c.required ? ", required" : ""));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("TARSELSA_DISPLAY_REQUIRED"));
        if (c.display)
            env.insert(QStringLiteral("DISPLAY"), QLatin1String(c.display));
        if (c.required)
            env.insert(QStringLiteral("TARSELSA_DISPLAY_REQUIRED"), QStringLiteral("1"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=*OnDisplay.*")});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(process.readAll());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode) << output.toStdString();
        EXPECT_TRUE(output.startsWith(QLatin1String(c.says) + QLatin1String(": these tests need the X display "
                                                                            "scripts/test.sh starts")))
            << output.toStdString();
        EXPECT_FALSE(output.contains(QLatin1String("[ RUN      ]"))) << output.toStdString();
    }
}
