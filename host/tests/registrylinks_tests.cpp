// The start's registry box with a long or odd subject, and documents saved over symbolic links.
#include "hostfixture.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "platform/ui/render.h"

using namespace hosttest;

namespace {

class RegistryAndLinks : public HostFixture {};

}  // namespace

// A damaged line's subject is cut to 80 characters in the box, which then fits the screen, and a
// NUL in a value name shows as its escape.
TEST_F(RegistryAndLinks, StartBoxCutsAndEscapesTheSubject)
{
    const QString file = QString::fromStdString(m_registry->path());
    const struct {
        QByteArray text;
        QString subject;
        const char* png;
    } cases[] = {
        {"[" + QByteArray(100000, 'H') + "]\n", QString(80, u'H') + QChar(0x2026), "registry-long-subject.png"},
        {"[HKEY_CURRENT_USER\\A]\n\"a\\x00b\"=\"1\"\n\"a\\x00b\"=\"2\"\n", QStringLiteral("a\\x00b"),
         "registry-nul-subject.png"},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        writeFile(file, c.text);
        platform::reg::Registry::instance().reset();
        QString shown;
        QSize size;
        const auto recorder = platform::ui::setMessageBoxHandler({});
        QTimer answerBox;
        QObject::connect(&answerBox, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            answerBox.stop();
            shown = box->text();
            size = box->frameGeometry().size();
            EXPECT_TRUE(platform::ui::renderToTestOutput(box, QString::fromLatin1(c.png)));
            box->button(QMessageBox::Ok)->click();
        });
        answerBox.start(5);
        cancelNextDialog();
        makeApp();
        EXPECT_FALSE(app->InitInstance());
        platform::ui::setMessageBoxHandler(recorder);
        EXPECT_TRUE(shown.contains(QLatin1Char('"') + c.subject + QLatin1Char('"'))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QChar(0)));
        EXPECT_LE(size.height(), screen.height());
        EXPECT_LE(size.width(), screen.width());
        app->ExitInstance();
        app.reset();
        flushEvents();
        EXPECT_EQ(readFile(file), c.text);
    }
}

// A document saved under a path that is a symbolic link (to a file or dangling) changes the
// file the link leads to; the link stays.
TEST_F(RegistryAndLinks, DocumentSavedOverALinkKeepsTheLink)
{
    startedApp();
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("real"))));
    for (const char* ext : {"dmp", "tsl"}) {
        for (const bool dangling : {false, true}) {
            const QString name = QStringLiteral("%1-%2.%3").arg(dangling ? "dangling" : "file").arg(ext).arg(ext);
            SCOPED_TRACE(name.toStdString());
            const QString target = path(QStringLiteral("real/") + name);
            const QString link = path(name);
            if (!dangling)
                writeFile(target, "old");
            ASSERT_TRUE(QFile::link(QStringLiteral("real/") + name, link));
            ASSERT_TRUE(doc->DoSave(link));
            EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
            const QByteArray saved = readFile(target);
            EXPECT_NE(saved, "old");
            EXPECT_FALSE(saved.isEmpty());
            EXPECT_TRUE(boxes->boxes().empty());
        }
    }
}
