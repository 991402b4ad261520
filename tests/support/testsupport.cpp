#include "tests/support/testsupport.h"

#include <QProcess>

namespace tarselsa::test {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "tarselsa_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

QString binDir() { return qEnvironmentVariable("TARSELSA_BIN_DIR"); }
QString libDir() { return qEnvironmentVariable("TARSELSA_LIB_DIR"); }

int runRegsvr(const QStringList& args, QString* errorOutput)
{
    QProcess p;
    p.start(binDir() + QStringLiteral("/regsvr"), args);
    const bool finished = p.waitForFinished(60000);
    if (errorOutput) *errorOutput = QString::fromLocal8Bit(p.readAllStandardError());
    if (!finished) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace tarselsa::test
