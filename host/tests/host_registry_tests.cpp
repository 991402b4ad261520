// A registry file that cannot be used, at start and in registration runs; registration.
#include "hostfixture.h"

#include <QClipboard>
#include <QFileInfo>
#include <QScreen>
#include <QMessageBox>
#include <QProcess>
#include <QScrollBar>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/settings.h"
#include "platform/registry/testregistry.h"
#include "platform/ui/render.h"

using namespace hosttest;
using platform::reg::Hive;
using platform::reg::Registry;
using platform::ui::Answer;

using HostApp = HostFixture;

namespace {

// The next real message box is shown to `look`, then answered with OK.
void answerRealBox(QTimer& timer, std::function<void(QMessageBox*)> look)
{
    // The box is found by polling rather than by a signal: each tick asks for the active modal
    // widget. The lambda holds the timer by reference, so the caller's QTimer must outlive the
    // box, as the stack timers below do across InitInstance.
    QObject::connect(&timer, &QTimer::timeout, [&timer, look = std::move(look)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A tick before the box opens, or while a modal dialog that is not a QMessageBox is
        // active, does nothing, and the timer keeps firing.
        if (!box)
            return;
        // Stopped before `look` and the click, so the box is answered once; a tick during `look`
        // would otherwise find the same box again.
        timer.stop();
        look(box);
        box->button(QMessageBox::Ok)->click();
    });
    // Ticks only arrive while an event loop runs, such as the box's own modal loop, so 10 ms is
    // the longest the box stays unanswered.
    timer.start(10);
}

}  // namespace

// Every way a registry file can be unusable is told in the user's words, with its line.
TEST(HostHelpers, RegistryDamageMessage)
{
    // Each case below overwrites this file, and RegistryDamageMessage reads it from there.
    platform::reg::ScopedTestRegistry registry;
    const QString file = QString::fromStdString(registry.path());
    const QByteArray section = "[HKEY_CURRENT_USER\\Software\\Brondal\\TarselSA\\Ports]\n";
    const struct {
        QByteArray text;
        int line;
        const char* fault;
    } cases[] = {
        {"[HKEY_CURRENT_USER\\A\n", 1, "заголовок раздела не закрыт скобкой \"]\""},
        {"[HKEY_ELSEWHERE\\A]\n", 1, "неизвестный корневой раздел \"HKEY_ELSEWHERE\""},
        {"[HKEY_CURRENT_USER\\A\\\\B]\n", 1, "пустое имя раздела в пути (два знака \"\\\" подряд или один в конце)"},
        {"[HKEY_CURRENT_USER\\A\x01]\n", 1, "управляющий символ в имени раздела"},
        {"[HKEY_CURRENT_USER\\\xff]\n", 1, "имя раздела не в кодировке UTF-8"},
        {"just text\n", 1, "строка не является ни заголовком раздела, ни значением"},
        {"\"COM5\"=\"/dev/ttyUSB0\"\n", 1, "значение стоит до первого заголовка раздела"},
        {section + "\"COM5\"=\"\\q\"\n", 2, "недопустимая последовательность \"\\q\" в кавычках"},
        {section + "\"COM5\"=\"\\x4\"\n", 2, "после \"\\x\" нужны две шестнадцатеричные цифры"},
        {section + "\"COM5\"=\"/dev/ttyUSB0\n", 2, "нет закрывающей кавычки"},
        {section + "\"\xff\"=\"a\"\n", 2, "имя значения не в кодировке UTF-8"},
        {section + "\"COM5\" \"a\"\n", 2, "после имени значения нет знака \"=\""},
        {section + "\"COM5\"=dword:xyz\n", 2, "после \"dword:\" нужны от одной до восьми шестнадцатеричных цифр"},
        {section + "\"COM5\"=\n", 2, "после \"=\" нет ни текста в кавычках, ни числа \"dword:\""},
        {section + "\"COM5\"=\"a\" b\n", 2, "лишний текст после значения"},
        {section + "\"COM5\"=\"a\"\n\"com5\"=\"b\"\n", 3, "значение \"com5\" задано в разделе дважды"},
        {section + "@=\"a\"\n@=\"b\"\n", 3, "значение по умолчанию (@) задано в разделе дважды"},
    };
    // The duplicate cases use "COM5" then "com5", and "@" twice; both must be refused, so value
    // names are compared without regard to letter case.
    for (const auto& c : cases) {
        QFile out(file);
        // Truncate matters: a shorter case must not leave the tail of the longer one before it in
        // the file.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A short write would make the message describe other text than the case's.
        ASSERT_EQ(out.write(c.text), c.text.size());
        out.close();
        const QString message = tarselsa::RegistryDamageMessage();
        // The message must begin with the file, the line and the fault, ended by a period;
        // startsWith lets the program add more text after it.
        const QString expected = QStringLiteral("Файл реестра программы повреждён:\n%1\nСтрока %2: %3.")
                                     .arg(file)
                                     .arg(c.line)
                                     .arg(QString::fromUtf8(c.fault));
        EXPECT_TRUE(message.startsWith(expected)) << c.text.toStdString() << ":\n" << message.toStdString();
    }
    ASSERT_TRUE(QFile::remove(file));
    // A directory at the file's path gives the not-a-regular-file message instead of a line fault.
    ASSERT_TRUE(QDir().mkdir(file));
    EXPECT_TRUE(tarselsa::RegistryDamageMessage().startsWith(
        QStringLiteral("Реестр программы не прочитан:\n%1\nЭто не обычный файл").arg(file)));
    ASSERT_TRUE(QDir().rmdir(file));
    // With no file at all the message is empty: a registry that is absent is not reported as
    // damaged.
    EXPECT_EQ(tarselsa::RegistryDamageMessage(), QString());
}

// ---- a registry file that cannot be used ------------------------------------------------------

// A hand edit that lost a port line's closing quote: the start shows it, before the start dialog,
// in the real box, with the file, the line and what is wrong; the file is left as it was, whatever
// the program tries to write until it ends. A named pipe in the file's place is shown alike.
TEST_F(HostApp, DamagedRegistryIsShownAtStart)
{
    // The fixture's registry already holds what registration wrote, so the damaged file is a real
    // one with one broken line added.
    const QString file = QString::fromStdString(m_registry->path());
    const QByteArray registered = readFile(file);
    ASSERT_FALSE(registered.isEmpty());
    const QByteArray damaged =
        registered + "[HKEY_CURRENT_USER\\Software\\Brondal\\TarselSA\\Ports]\n\"COM5\"=\"/dev/ttyUSB0\n";
    const int line = static_cast<int>(registered.count('\n')) + 2;
    writeFile(file, damaged);

    QString shown;
    bool shownFirst = false;
    // An empty handler lets the real QMessageBox show; the previous handler is returned and put
    // back at once after InitInstance, so later boxes are recorded again.
    const auto recorder = platform::ui::setMessageBoxHandler({});
    QTimer answerBox;
    answerRealBox(answerBox, [&](QMessageBox* box) {
        shown = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_TRUE(platform::ui::renderToTestOutput(box, QStringLiteral("registry-damaged.png")));
    });
    // The start dialog notes whether the box's text was already captured, which proves the order,
    // then is rejected so InitInstance fails.
    dialogs->push([&](QDialog* d) {
        shownFirst = !shown.isEmpty();
        d->reject();
    });
    makeApp();
    EXPECT_FALSE(app->InitInstance());
    platform::ui::setMessageBoxHandler(recorder);
    EXPECT_TRUE(shownFirst) << "the box comes before the start dialog";
    const QString parts[] = {
        file,
        QStringLiteral("Строка %1: нет закрывающей кавычки.").arg(line),
        QStringLiteral("с настройками по умолчанию и без зарегистрированных устройств"),
        QStringLiteral("Файл остаётся как есть, пока его не исправят или не удалят"),
    };
    for (const QString& part : parts)
        EXPECT_TRUE(shown.contains(part)) << part.toStdString() << " not in:\n" << shown.toStdString();
    app->ExitInstance();
    app.reset();
    flushEvents();
    // Compared byte for byte after ExitInstance and the app's destruction, since the program may
    // still try to write as it ends.
    EXPECT_EQ(readFile(file), damaged);

    // A named pipe: refused at once, and shown.
    ASSERT_TRUE(QFile::remove(file));
    // Opening a FIFO for reading blocks until a writer appears, so the start must refuse it from
    // its type, or the test would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    // The singleton still holds the state read from the old file; reset makes the next start look
    // at the path again.
    Registry::instance().reset();
    // The recorder handler is back, so this box is recorded and answered Ok instead of shown.
    boxes->expect(Answer::Ok);
    cancelNextDialog();
    makeApp();
    EXPECT_FALSE(app->InitInstance());
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_TRUE(boxes->boxes()[0].text.contains(file + QStringLiteral("\nЭто не обычный файл")))
        << boxes->boxes()[0].text.toStdString();
}

// On an 800 x 600 screen the start's box stays inside the screen with all its text in sight: a
// subject of 100 000 bytes that are not UTF-8 is cut like one of wide letters, after 80
// characters as shown, and the "…" of either cut is seen.
TEST_F(HostApp, DamagedRegistryBoxFitsASmallScreen)
{
    // The parent reruns this same test in a child process with an 800 x 600 screen and only checks
    // its exit code; the child takes the branch below.
    if (!qEnvironmentVariableIsSet("TARSELSA_SMALL_SCREEN_CHILD")) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("TARSELSA_SMALL_SCREEN_CHILD"), QStringLiteral("1"));
        const auto [exitCode, output] =
            runOnScreen(QStringLiteral("HostApp.DamagedRegistryBoxFitsASmallScreen"), QSize(800, 600), env);
        EXPECT_EQ(exitCode, 0) << output.toStdString();
        return;
    }
    const QString scoped = QString::fromStdString(m_registry->path());
    const QByteArray registered = readFile(scoped);
    // A registry file at the end of a path of about 1 900 characters.
    QString deep = QFileInfo(scoped).absolutePath();
    // Segments of 61 characters are added until the path has at least 1 880, so it ends between 1
    // 880 and 1 940 characters long.
    while (deep.size() < 1880)
        deep += QStringLiteral("/") + QString(60, u'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString deepFile = deep + QStringLiteral("/registry.txt");
    const struct {
        const char* what;
        QString file;
        QByteArray hive;
        QString shown;
    } cases[] = {
        {"not-utf8", scoped, "H" + QByteArray(100000, '\x80'), u'H' + QStringLiteral("\\x80").repeated(19) + u'…'},
        {"wide-letters", scoped, QString(100, u'Ж').toUtf8(), QString(80, u'Ж') + u'…'},
        {"long-path", deepFile, "HKEY_ELSEWHERE", QStringLiteral("HKEY_ELSEWHERE")},
    };
    const auto recorder = platform::ui::setMessageBoxHandler({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's text becomes a section header whose root is unknown, which is the fault the
        // box must name.
        writeFile(c.file, registered + '[' + c.hive + "]\n");
        // The program reads its registry path from this variable; the singleton reset makes it
        // open the case's file.
        qputenv("TARSELSA_REGISTRY", QFile::encodeName(c.file));
        Registry::instance().reset();
        bool seen = false;
        QTimer answerBox;
        answerRealBox(answerBox, [&](QMessageBox* box) {
            seen = true;
            EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()));
            const auto* view = box->findChild<QTextEdit*>(QStringLiteral("messageText"));
            ASSERT_NE(view, nullptr);
            const QString text = view->toPlainText();
            EXPECT_TRUE(text.contains(QStringLiteral("неизвестный корневой раздел \"%1\".").arg(c.shown)))
                << text.left(400).toStdString();
            // No word wider than the text; the whole text in sight or scrolled to, and copied.
            EXPECT_LE(view->document()->size().width(), view->viewport()->width());
            // Only the short path must show without vertical scrolling; the text with the long
            // path may scroll.
            if (c.file == scoped) {
                EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
            }
            QTest::keyClick(box->focusWidget(), Qt::Key_C, Qt::ControlModifier);
            // The copy is the title, a blank line, then the whole text, including what the view
            // had to scroll or cut.
            EXPECT_EQ(QGuiApplication::clipboard()->text(), box->windowTitle() + QStringLiteral("\n\n") + box->text());
            EXPECT_TRUE(box->text().contains(c.file));
            std::cout << c.what << ": " << box->frameGeometry().width() << " x " << box->frameGeometry().height()
                      << " with its frame\n";
            EXPECT_TRUE(platform::ui::renderToTestOutput(
                box, QStringLiteral("registry-damaged-%1-800x600.png").arg(QLatin1String(c.what))));
        });
        cancelNextDialog();
        makeApp();
        EXPECT_FALSE(app->InitInstance());
        EXPECT_TRUE(seen);
        app->ExitInstance();
        app.reset();
        flushEvents();
    }
    // The variable and handler are restored so the fixture's own registry and box recorder serve
    // the rest of this child.
    qputenv("TARSELSA_REGISTRY", QFile::encodeName(scoped));
    platform::ui::setMessageBoxHandler(recorder);
}

// Registration runs report a registry that cannot be used on standard error, without a box; a
// named pipe in the file's place is refused at once rather than waited on.
TEST_F(HostApp, RegistrationRefusesARegistryThatIsAPipe)
{
    // The FIFO replaces the registry file for every run below; none of them may open it and wait.
    const QString fifo = path(QStringLiteral("registry-pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString bin = QString::fromLocal8Bit(qgetenv("TARSELSA_BIN_DIR"));
    const struct {
        QString program;
        QStringList arguments;
    } runs[] = {
        {bin + QStringLiteral("/TarselSA"), {QStringLiteral("/RegServer")}},
        {bin + QStringLiteral("/TarselSA"), {QStringLiteral("/UnregServer")}},
        {bin + QStringLiteral("/regsvr"), {libDir() + QStringLiteral("/ParamVault.so")}},
    };
    for (const auto& run : runs) {
        const std::string what = (run.program + u' ' + run.arguments.join(u' ')).toStdString();
        QProcess process;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARSELSA_REGISTRY"), fifo);
        // The offscreen platform lets the child run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(run.program, run.arguments);
        // A run that outlives the patience is taken to be blocked on the pipe; it is killed and
        // reaped so no process is left behind.
        if (!process.waitForFinished(tarselsa::test::patienceMs())) {
            ADD_FAILURE() << what << " waits on the pipe";
            process.kill();
            process.waitForFinished(5000);
            continue;
        }
        EXPECT_EQ(process.exitCode(), 1) << what;
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(errors.contains(fifo + QStringLiteral(" is not a regular file"))) << what << ": " << errors.toStdString();
    }
    // The runs must leave the pipe as it was, not replace it with a regular file.
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    EXPECT_TRUE(boxes->boxes().empty());
}

// Registration runs that cannot write the registry say why on standard error, also when the
// write that failed is undone by later ones that succeed (a file size limit); a registry file with
// a name of 255 bytes is written like any other.
TEST_F(HostApp, RegistrationSaysWhyTheRegistryCannotBeWritten)
{
    const QString bin = QString::fromLocal8Bit(qgetenv("TARSELSA_BIN_DIR"));
    // Each 'r' is one byte in UTF-8, so the file name is exactly 255 bytes.
    const QString longName = path(QString(255, u'r'));
    const QString lockRefused = path(QStringLiteral("lock-refused.txt"));
    // A directory where the lock file would be makes opening the lock fail.
    ASSERT_TRUE(QDir().mkdir(lockRefused + QStringLiteral(".lock")));
    const QString limited = path(QStringLiteral("limited.txt"));
    const struct {
        const char* what;
        QString registry;
        bool sizeLimit;  // run with a file size limit of 0
        QString reason;  // empty: the run succeeds
    } cases[] = {
        {"a name of 255 bytes", longName, false, {}},
        {"the lock refused", lockRefused, false, QStringLiteral("cannot open the lock file ") + lockRefused + ".lock"},
        {"no file may grow", limited, true, QStringLiteral("cannot write ") + path(QStringLiteral(".limited.txt."))},
    };
    const struct {
        QString program;
        QStringList arguments;
    } runs[] = {
        {bin + QStringLiteral("/TarselSA"), {QStringLiteral("/RegServer")}},
        {bin + QStringLiteral("/regsvr"), {libDir() + QStringLiteral("/ParamVault.so")}},
    };
    for (const auto& c : cases) {
        for (const auto& run : runs) {
            const std::string what = c.what + std::string(": ") + QFileInfo(run.program).fileName().toStdString();
            QProcess process;
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TARSELSA_REGISTRY"), c.registry);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            process.setProcessEnvironment(env);
            if (c.sizeLimit) {
                // An ignored signal stays ignored in the program: the write fails instead of ending it.
                process.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"),
                                                                     QStringLiteral("trap '' XFSZ; ulimit -f 0; exec \"$@\""),
                                                                     QStringLiteral("sh"), run.program} +
                                                             run.arguments);
            } else {
                process.start(run.program, run.arguments);
            }
            ASSERT_TRUE(process.waitForFinished(tarselsa::test::patienceMs())) << what;
            const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
            // A case with no reason must succeed with 0; any reason means exit code 1.
            EXPECT_EQ(process.exitCode(), c.reason.isEmpty() ? 0 : 1) << what << ": " << errors.toStdString();
            if (!c.reason.isEmpty()) {
                EXPECT_TRUE(errors.contains(c.reason)) << what << ": " << errors.toStdString();
            }
        }
        // In the successful case both runs wrote into the same file, so each one's entry must be
        // there.
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(readFile(c.registry).contains("TarselSA.MemoryMapDump.TSL")) << c.what;
            EXPECT_TRUE(readFile(c.registry).contains("ParamVault.so")) << c.what;
        }
    }
}

// ---- registration -----------------------------------------------------------------------------

TEST_F(HostApp, RegServerAndUnregServerExitWithoutAWindow)
{
    const std::string appIdKey = "AppID\\" + CTarselSAModule::AppId.toString();
    // A registration run does its work inside InitInstance and returns false, so no window is
    // made, with exit code 0.
    makeApp({"/RegServer"});
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->ExitCode(), 0);
    EXPECT_EQ(mainFrame(), nullptr);
    EXPECT_TRUE(Registry::instance().keyExists(Hive::ClassesRoot, appIdKey));
    EXPECT_EQ(Registry::instance().getString(Hive::ClassesRoot, ".tsl", ""), "TarselSA.MemoryMapDump.TSL");
    // Settings are not touched by a registration run.
    app->ExitInstance();
    // ExitInstance is where settings would be written; a registration run must leave them absent.
    EXPECT_FALSE(Registry::instance().getNumber(Hive::CurrentUser, "Software\\Brondal\\TarselSA\\Settings",
                                                "SerialPortNumber"));

    makeApp({"/UnregServer"});
    EXPECT_FALSE(app->InitInstance());
    EXPECT_FALSE(Registry::instance().keyExists(Hive::ClassesRoot, appIdKey));
    EXPECT_FALSE(Registry::instance().keyExists(Hive::ClassesRoot, ".tsl"));

    // An embedding start succeeds and stays windowless.
    makeApp({"/Embedding"});
    EXPECT_TRUE(app->InitInstance());
    EXPECT_TRUE(app->IsEmbedded());
    EXPECT_EQ(mainFrame(), nullptr);
}

TEST_F(HostApp, ProgramRegistersAndEnds)
{
    const QString program = QString::fromLocal8Bit(qgetenv("TARSELSA_BIN_DIR")) + QStringLiteral("/TarselSA");
    ASSERT_TRUE(QFile::exists(program));
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARSELSA_REGISTRY"), QString::fromStdString(m_registry->path()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(program, {QStringLiteral("/RegServer")});
    ASSERT_TRUE(process.waitForFinished(tarselsa::test::patienceMs()));
    EXPECT_EQ(process.exitCode(), 0);
    // The child wrote the file; reset makes this process read it anew instead of its cached state.
    Registry::instance().reset();
    EXPECT_TRUE(Registry::instance().keyExists(Hive::ClassesRoot, "AppID\\" + CTarselSAModule::AppId.toString()));

    // An embedding run with no client must end by itself with code 0 within the patience.
    process.start(program, {QStringLiteral("/Embedding")});
    ASSERT_TRUE(process.waitForFinished(tarselsa::test::patienceMs()));
    EXPECT_EQ(process.exitCode(), 0);
}
