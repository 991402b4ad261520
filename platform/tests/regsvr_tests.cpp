// regsvr's report when the registry cannot take the registration.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/registry/testregistry.h"
#include "tests/support/testsupport.h"

namespace {

void writeFile(const std::string& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

// The registry file's own fault is named, also when the lock file cannot be had, and a NUL in a
// value name does not cut the report short.
TEST(Regsvr, NamesTheRegistryFilesOwnFault)
{
    const QString module = tarselsa::test::libDir() + "/libplatform_testmodule.so";
    const struct {
        QByteArray text;
        bool lockRefused;
        QString fault;
    } cases[] = {
        {"[HKEY_CURRENT_USER\\A]\ngarbage\n", true, QStringLiteral("line 2: unrecognised line")},
        {"[HKEY_CURRENT_USER\\A]\n\"a\\x00b\"=\"1\"\n\"a\\x00b\"=\"2\"\n", false,
         QStringLiteral("line 3: value \"a\\x00b\" given twice in one key (the registry reads as empty")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        platform::reg::ScopedTestRegistry registry;
        writeFile(registry.path(), c.text);
        if (c.lockRefused) {
            ASSERT_TRUE(QDir().mkdir(QString::fromStdString(registry.path() + ".lock")));
        }
        QString err;
        EXPECT_EQ(tarselsa::test::runRegsvr({module}, &err), 1);
        EXPECT_TRUE(err.contains(QStringLiteral("regsvr: registry: damaged registry file %1, %2")
                                     .arg(QString::fromStdString(registry.path()), c.fault)))
            << err.toStdString();
        EXPECT_FALSE(err.contains(QChar(0))) << err.toStdString();
    }
}
