#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/ui/language.h"

namespace tarselsa::test {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "tarselsa_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        // The program's language, as the program sets it up.
        platform::ui::useRussianInterface();
        return made;
    }();
    return *app;
}

QString binDir() { return qEnvironmentVariable("TARSELSA_BIN_DIR"); }
QString libDir() { return qEnvironmentVariable("TARSELSA_LIB_DIR"); }

int patienceMs() { return TARSELSA_TEST_TIMEOUT_SECONDS * 1000; }

QString testDisplay() { return qEnvironmentVariable(kDisplayVariable); }

bool pasteThroughContextMenu(QWidget* edit)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &event);
    const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste")))
            paste = action;
    if (paste)
        paste->trigger();
    if (menu)
        menu->close();
    return paste != nullptr;
}

void dropText(QWidget* target, const QString& text, QPoint at)
{
    QMimeData dragged;
    dragged.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

QString xdotool(const QStringList& arguments)
{
    const QString display = testDisplay();
    if (display.isEmpty() || qEnvironmentVariable("DISPLAY") != display) {
        ADD_FAILURE() << "xdotool is used on the display named by " << kDisplayVariable << " only";
        return {};
    }
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    const bool ended = process.waitForFinished(patienceMs());
    EXPECT_TRUE(ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << "xdotool (scripts/install-deps.sh installs it) failed: " << arguments.join(u' ').toStdString() << ": "
        << (ended ? QString::fromLocal8Bit(process.readAllStandardError()) : process.errorString()).toStdString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void clickOnScreen(QPoint at, int button)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QString::number(button)});
}

int runRegsvr(const QStringList& args, QString* errorOutput)
{
    QProcess p;
    p.start(binDir() + QStringLiteral("/regsvr"), args);
    const bool finished = p.waitForFinished(patienceMs());
    if (errorOutput) *errorOutput = QString::fromLocal8Bit(p.readAllStandardError());
    if (!finished) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

std::pair<int, QString> runOnScreen(const QString& test, QSize screen, const QProcessEnvironment& env)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen-%1x%2.json").arg(screen.width()).arg(screen.height()));
    QFile file(config);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
        return {-1, QStringLiteral("cannot write ") + config};
    file.write(QStringLiteral(R"({"screens": [{"name": "Child", "width": %1, "height": %2}]})")
                   .arg(screen.width())
                   .arg(screen.height())
                   .toUtf8());
    file.close();
    QProcess process;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    all.insert(env);
    all.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    process.setProcessEnvironment(all);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    const bool ended = process.waitForFinished(patienceMs());
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, output};
}

}  // namespace tarselsa::test
