// The host program's logic, headless: documents, files, settings, help, the command line.
#include "hostfixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QScrollBar>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QToolBar>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/resource.h"
#include "interfaces/windowmessages.h"
#include "host/settings.h"
#include "platform/base/clock.h"
#include "platform/registry/testregistry.h"
#include "platform/ui/render.h"

using namespace hosttest;
using platform::reg::Hive;
using platform::reg::Registry;
using platform::ui::Answer;

namespace {

QString settingString(const char* section, const char* name)
{
    return tarselsa::GetProfileString(section, name);
}

}  // namespace

// ---- pure helpers -----------------------------------------------------------------------------

TEST(HostHelpers, CutDeviceTitle)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Zelvar 2.0 (ver. 3)", "Zelvar 2.0"},
        {"  Plain title  ", "Plain title"},
        {"GSM 'x' (y)", "GSM"},
        {"Quote\"d", "Quote"},
        {"(all bracket)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSelectDeviceDlg_::CutDeviceTitle(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(HostHelpers, CommandLine)
{
    using C = TCommandLineInfo_;
    EXPECT_EQ(C::Parse({}).command, C::FileNew);
    EXPECT_EQ(C::Parse({"/RegServer"}).command, C::AppRegister);
    EXPECT_EQ(C::Parse({"-regserver"}).command, C::AppRegister);
    EXPECT_EQ(C::Parse({"/UnregServer"}).command, C::AppUnregister);
    EXPECT_TRUE(C::Parse({"/Embedding"}).runEmbedded);
    EXPECT_TRUE(C::Parse({"/Automation"}).runAutomated);
    const auto open = C::Parse({"a.DMP"});
    EXPECT_EQ(open.command, C::FileOpen);
    EXPECT_EQ(open.fileName, "a.DMP");
    // An absolute path that does not exist is still a file to open (its failure is reported).
    const auto missing = C::Parse({"/nonexistent/dir/b.tsl"});
    EXPECT_EQ(missing.command, C::FileOpen);
    EXPECT_EQ(missing.fileName, "/nonexistent/dir/b.tsl");
}

TEST(HostHelpers, NotesLineBreaks)
{
    // Line breaks are stored as CR "++" and every "++" reads back as a line break.
    EXPECT_EQ(TNotesView_::NotesToValue("a\nb"), "a\r++b");
    EXPECT_EQ(TNotesView_::ValueToNotes("a\r++b"), "a\nb");
    EXPECT_EQ(TNotesView_::ValueToNotes("x++y"), "x\ny");
    EXPECT_EQ(TNotesView_::ValueToNotes(TNotesView_::NotesToValue("one\ntwo\n\nthree")), "one\ntwo\n\nthree");
}

// ---- start-up and documents ------------------------------------------------------------------

using HostApp = HostFixture;

// The list keeps the four newest files, newest first, in the registry.
TEST(HostHelpers, RecentFilesKeepTheNewestFourNewestFirst)
{
    platform::reg::ScopedTestRegistry registry;
    tarselsa::TRecentFileList_ list;
    for (const char* name : {"/a.dmp", "/b.dmp", "/c.dmp", "/d.dmp", "/e.tsl"})
        list.Add(QString::fromLatin1(name));
    list.Add(QStringLiteral("/c.dmp"));
    list.Add(QStringLiteral("/c.dmp"));
    const QStringList expected{"/c.dmp", "/e.tsl", "/d.dmp", "/b.dmp"};
    EXPECT_EQ(list.Files(), expected);
    tarselsa::TRecentFileList_ reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded.Files(), expected);
}

TEST_F(HostApp, NewDocumentOpensTheMainFrame)
{
    QStringList listed;
    makeApp();
    startWith(IDC_NEW);
    chooseDevice(kTestDeviceTitle, false, &listed);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(listed.contains(kTestDeviceTitle));
    TMainFrame_* frame = mainFrame();
    ASSERT_NE(frame, nullptr);
    TTarselSADoc_* doc = frame->GetDocument();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "Тестовое устройство");
    EXPECT_EQ(doc->GetImage().GetSize(), 256);
    EXPECT_TRUE(frame->GetFormView()->HasControl());
    EXPECT_EQ(frame->PaneText(3), kTestDeviceTitle);
    // Created at 957 x 768, the frame shrinks to the width of its form pane.
    EXPECT_EQ(frame->size(), QSize(TTarselSAView_::ControlWidth, TMainFrame_::DefaultHeight));
    EXPECT_FALSE(frame->Action(tarselsa::ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(frame->Action(tarselsa::ID_DEFAULT_ZMF_CODES)->isEnabled());
    EXPECT_EQ(frame->windowTitle(), "Tarsel-SA - Тестовое устройство");
    // The command prompts have room left of the port pane.
    frame->show();
    flushEvents();
    const auto panes = frame->statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(panes.isEmpty());
    for (const QLabel* pane : panes)
        EXPECT_GE(pane->x(), frame->width() / 4);

    // No recent files yet: the file menu ends with the greyed placeholder.
    emit frame->RecentFilesMenu()->aboutToShow();
    EXPECT_EQ(frame->RecentFilesMenu()->actions().constLast(), frame->Action(tarselsa::ID_FILE_MRU_FILE1));
    EXPECT_FALSE(frame->Action(tarselsa::ID_FILE_MRU_FILE1)->isEnabled());

    // Typing notes modifies the document; loading them did not.
    frame->GetNotesView()->insertPlainText(QStringLiteral("x"));
    EXPECT_TRUE(doc->IsModified());
    doc->SetModifiedFlag(false);

    // A modification from the control reaches the document through the view.
    ASSERT_TRUE(testDevice<bool (*)()>("HostTestDevice_Modify")());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(frame->Action(tarselsa::ID_FILE_SAVE)->isEnabled());

    // The event-code format travels control -> view -> splitter -> frame.
    QWidget* control = frame->GetFormView()->GetControlWidget();
    platform::ui::sendMessage(control->parentWidget(), WM_EVENT_FORMAT_CHANGED, 0, 2);
    EXPECT_EQ(frame->PaneText(2), "NewZMF");
    platform::ui::sendMessage(control->parentWidget(), WM_EVENT_FORMAT_CHANGED, 0, 5);
    EXPECT_EQ(frame->PaneText(2), "");

    // Default codes: No leaves the control alone, Yes sets the format.
    boxes->expect(Answer::No);
    frame->Action(tarselsa::ID_DEFAULT_ZMF_CODES)->trigger();
    EXPECT_EQ(testDevice<int (*)()>("HostTestDevice_LastFormat")(), 0);
    boxes->expect(Answer::Yes, tarselsa::text::AskNewZMF);
    frame->Action(tarselsa::ID_DEFAULT_NEWZMF_CODES)->trigger();
    EXPECT_EQ(testDevice<int (*)()>("HostTestDevice_LastFormat")(), 2);

    EXPECT_TRUE(platform::ui::renderToTestOutput(frame, QStringLiteral("main-frame-test-device.png")));
}

TEST_F(HostApp, StartDialogCancelEndsTheStart)
{
    makeApp();
    cancelNextDialog();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(mainFrame(), nullptr);
}

TEST_F(HostApp, CancelledDeviceChoiceShowsTheStartDialogAgain)
{
    makeApp();
    startWith(IDC_NEW);
    cancelNextDialog();  // device list
    startWith(IDC_NEW);
    chooseDevice(kTestDeviceTitle);
    EXPECT_TRUE(app->InitInstance());
    EXPECT_EQ(app->Frames().size(), 1u);
}

TEST_F(HostApp, DumpSaveAndReopen)
{
    startedApp();
    TTarselSADoc_* doc = mainDoc();
    doc->GetImage().GetBytes()[7] = 0x77;
    const QString file = path("a.dmp");
    answerFile(file);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(requests.back().filterIndex, 0);
    EXPECT_TRUE(requests.back().save);
    const QByteArray bytes = readFile(file);
    ASSERT_EQ(bytes.size(), 256);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x5A);  // formed by the control before the write
    EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 0x77);
    EXPECT_EQ(settingString(tarselsa::kSettings, "LastDocumentPath"), file);
    EXPECT_EQ(settingString("settings", "LastDocumentDescriptorCLSID"), doc->GetDescriptorClsid());
    EXPECT_EQ(app->RecentFiles().Files().value(0), file);
    // The file menu ends with the recent files in place of the greyed item.
    QMenu* fileMenu = mainFrame()->RecentFilesMenu();
    emit fileMenu->aboutToShow();
    const QAction* last = fileMenu->actions().constLast();
    EXPECT_EQ(last->text(), QStringLiteral("&1 ") + file);
    EXPECT_TRUE(last->isEnabled());
    EXPECT_FALSE(fileMenu->actions().contains(mainFrame()->Action(tarselsa::ID_FILE_MRU_FILE1)));

    // The same file as a.DMP in another name opens like a.dmp, recommending the test device.
    const QString upper = path("B.DMP");
    QFile::copy(file, upper);
    QStringList listed;
    chooseDevice(kTestDeviceTitle, false, &listed);
    TTarselSADoc_* reopened = app->OpenDocumentFile(upper);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(listed.contains(kTestDeviceTitle));
    EXPECT_EQ(listed.size(), m_hasBlank ? 2 : 1);  // the placeholder takes any image
    EXPECT_EQ(reopened->GetImage().GetBytes()[7], 0x77);
    EXPECT_EQ(reopened->GetTitle(), "B.DMP");
    EXPECT_FALSE(reopened->IsModified());
    EXPECT_EQ(app->Frames().size(), 2u);
}

// A recent file chosen from the file menu stays in the list when the user cancels its open (the
// device list); it goes only when the file cannot be opened: missing or not a document.
TEST_F(HostApp, RecentFileStaysWhenItsOpenIsCancelled)
{
    startedApp();
    ASSERT_TRUE(mainDoc()->DoSave(path("saved.dmp")));
    ASSERT_TRUE(mainDoc()->DoSave(path("saved.tsl")));
    ASSERT_TRUE(QFile::copy(path("saved.dmp"), path("kept.dmp")));
    ASSERT_TRUE(QFile::copy(path("saved.tsl"), path("kept.tsl")));
    writeFile(path("note.txt"), "x");
    const struct {
        const char* name;
        bool cancelled;  // the device list is cancelled, else a message box reports the file
        bool kept;
    } cases[] = {
        {"kept.dmp", true, true},
        {"kept.tsl", true, true},
        {"gone.dmp", false, false},
        {"note.txt", false, false},
    };
    for (const auto& c : cases) {
        const QString file = path(QString::fromLatin1(c.name));
        SCOPED_TRACE(c.name);
        app->RecentFiles().Add(file);
        if (c.cancelled)
            cancelNextDialog();
        else
            boxes->expect(Answer::Ok);
        QMenu* fileMenu = mainFrame()->RecentFilesMenu();
        emit fileMenu->aboutToShow();
        QAction* entry = nullptr;
        for (QAction* a : fileMenu->actions())
            if (a->text() == QStringLiteral("&1 ") + file)
                entry = a;
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        flushEvents();
        EXPECT_EQ(app->RecentFiles().Files().contains(file), c.kept);
        EXPECT_EQ(app->Frames().size(), 1u);
    }
}

TEST_F(HostApp, UnknownExtensionsOnOpenAndSave)
{
    startedApp();
    writeFile(path("a.txt"), "x");
    boxes->expect(Answer::Ok, QStringLiteral("Не удалось открыть файл с расширением .txt!"));
    EXPECT_EQ(app->OpenDocumentFile(path("a.txt")), nullptr);
    EXPECT_EQ(app->Frames().size(), 1u);

    boxes->expect(Answer::Ok, QStringLiteral("ПО \"Tarsel-SA\" не может сохранить файл с расширением .bin."));
    EXPECT_FALSE(mainDoc()->DoSave(path("a.bin")));
    EXPECT_FALSE(QFile::exists(path("a.bin")));

    boxes->expect(Answer::Ok);
    EXPECT_EQ(app->OpenDocumentFile(path("missing.dmp")), nullptr);
    EXPECT_TRUE(boxes->boxes().back().text.startsWith(QStringLiteral("Не удалось открыть файл")));
    // A .tsl that cannot be read: the parameter set's own text.
    boxes->expect(Answer::Ok, QStringLiteral("Не удалось открыть файл!!!"));
    EXPECT_EQ(app->OpenDocumentFile(path("missing.tsl")), nullptr);
    EXPECT_EQ(app->Frames().size(), 1u);
}

TEST_F(HostApp, EmptyDumpOpensAtTheDevicesSize)
{
    startedApp();
    writeFile(path("empty.dmp"), QByteArray());
    chooseDevice(kTestDeviceTitle, true);  // nobody recognises no bytes: the whole list
    TTarselSADoc_* doc = app->OpenDocumentFile(path("empty.dmp"));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetImage().GetSize(), 256);
    EXPECT_EQ(doc->GetImage().GetBytes()[255], 0);
}

TEST_F(HostApp, TslSaveKeepsNotesUnderTheDevicesKey)
{
    startedApp();
    TTarselSADoc_* doc = mainDoc();
    TNotesView_* notes = mainFrame()->GetNotesView();
    notes->setPlainText(QStringLiteral("первая\nвторая++третья"));
    const QString file = path("set.tsl");
    boxes->expect(Answer::Ok, tarselsa::text::NotesLineBreakMark);
    ASSERT_TRUE(doc->DoSave(file));
    const QByteArray text = readFile(file);
    // The test device has the notes-key flag: "meNotes", not "NotesText".
    EXPECT_TRUE(text.contains("meNotes=")) << text.toStdString();
    EXPECT_FALSE(text.contains("NotesText="));
    EXPECT_TRUE(text.contains("\r++")) << text.toStdString();
    EXPECT_TRUE(text.contains("Transmitter=HostTestDevice"));

    // Reopened, recognised by its parameter set; "++" comes back as a line break.
    chooseDevice(kTestDeviceTitle);
    TTarselSADoc_* again = app->OpenDocumentFile(path("set.tsl").replace("set.tsl", "./set.tsl"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, doc);  // the same path: reloaded in place (unmodified, so without a question)
    EXPECT_EQ(mainFrame()->GetNotesView()->toPlainText(), "первая\nвторая\nтретья");

    // A .dmp save with notes warns and still saves.
    boxes->expect(Answer::Ok, tarselsa::text::NotesNotSaved);
    EXPECT_TRUE(doc->DoSave(path("n.dmp")));
}

TEST_F(HostApp, TslNotesWithTheByteWithoutACharacterSaveBackUnchanged)
{
    // The clock stands still: the saves write the same date.
    platform::setLocalDateTimeForTests([] { return platform::LocalDateTime{2026, 12, 14, 10, 5, 0}; });
    struct RealClock {
        ~RealClock() { platform::setLocalDateTimeForTests({}); }
    } realClock;
    startedApp();
    mainFrame()->GetNotesView()->setPlainText(QStringLiteral("x"));
    const QString file = path("notes.tsl");
    ASSERT_TRUE(mainDoc()->DoSave(file));
    // Byte 0x98 has no character in the code page: on both lines of the notes, beside Cyrillic.
    QByteArray bytes = readFile(file);
    ASSERT_TRUE(bytes.contains("meNotes=x\r\n"));
    bytes.replace("meNotes=x\r\n", "meNotes=\x98\xC0\x98\r++z\x98\r\n");
    writeFile(file, bytes);

    chooseDevice(kTestDeviceTitle);
    TTarselSADoc_* doc = app->OpenDocumentFile(file);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(mainFrame()->GetNotesView()->toPlainText(), QStringLiteral("\u0098А\u0098\nz\u0098"));
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(doc->DoSave(path("again.tsl")));
    EXPECT_EQ(readFile(path("again.tsl")), bytes);
}

TEST_F(HostApp, FailedTslSaveReportsKeepsModifiedAndTheOldFile)
{
    startedApp();
    TTarselSADoc_* doc = mainDoc();
    const QString file = path("keep.tsl");
    writeFile(file, "Old=1\r\n");
    doc->SetModifiedFlag(true);

    // A note the file's code page cannot hold: the set refuses the put.
    mainFrame()->GetNotesView()->setPlainText(QStringLiteral("знак \u2603"));
    boxes->expect(Answer::Ok);
    EXPECT_FALSE(doc->DoSave(file));
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_TRUE(boxes->boxes()[0].text.startsWith(tarselsa::text::NotesPutFailed.arg(QString()))) << boxes->boxes()[0].text.toStdString();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(readFile(file), "Old=1\r\n");

    // SaveToFile failing (no such folder): the set's error text, the save fails.
    mainFrame()->GetNotesView()->setPlainText(QStringLiteral("ok"));
    boxes->clear();
    boxes->expect(Answer::Ok);
    EXPECT_FALSE(doc->DoSave(path("missing/dir/x.tsl")));
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_TRUE(boxes->boxes()[0].text.startsWith(QStringLiteral("Не удалось сохранить набор параметров:\n")));
    EXPECT_GT(boxes->boxes()[0].text.size(), tarselsa::text::SaveParamFailed.size());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(HostApp, RefusingControlStopsSaveAndWrite)
{
    startedApp();
    TTarselSADoc_* doc = mainDoc();
    const QString file = path("keep.dmp");
    writeFile(file, QByteArray(256, '\x11'));
    doc->SetModifiedFlag(true);
    testDevice<void (*)(bool)>("HostTestDevice_SetRefuseForm")(true);
    // The control gives no reason: the general message says that nothing was done.
    boxes->expect(Answer::Ok, tarselsa::text::FailedWithoutReason);
    boxes->expect(Answer::Ok, tarselsa::text::FailedWithoutReason);
    EXPECT_FALSE(doc->DoSave(file));
    EXPECT_EQ(readFile(file), QByteArray(256, '\x11'));
    EXPECT_TRUE(doc->IsModified());
    // The write stops before asking for a port.
    EXPECT_FALSE(doc->WriteMemoryMap(1));
    EXPECT_EQ(boxes->boxes().size(), 2u);
    EXPECT_NE(std::string(testDevice<const char* (*)()>("HostTestDevice_Log")()).find("form2;"), std::string::npos);
}

TEST_F(HostApp, WriteWithoutPortSaysSo)
{
    startedApp();
    // A control asking for the port with none set gets the port dialog; cancelled, 0.
    cancelNextDialog();
    QWidget* site = mainFrame()->GetFormView()->GetControlWidget()->parentWidget();
    EXPECT_EQ(platform::ui::sendMessage(site, WM_GET_SERIAL_PORT, 0, 0), 0);
    cancelNextDialog();  // the port dialog
    boxes->expect(Answer::Ok, tarselsa::text::NoPortForWrite);
    EXPECT_FALSE(mainDoc()->WriteMemoryMap(0));
    boxes->expect(Answer::Ok, tarselsa::text::NoPortForRead);
    cancelNextDialog();
    EXPECT_FALSE(app->OnReadFromDevice());
    EXPECT_EQ(app->Frames().size(), 1u);
}

TEST_F(HostApp, ReloadInPlaceReplacesTheControlBeforeTheImage)
{
    startedApp();
    TTarselSADoc_* doc = mainDoc();
    const QString file = path("r.dmp");
    ASSERT_TRUE(doc->DoSave(file));
    answerFile(file);
    doc->SetModifiedFlag(true);

    // Modified: the question comes; No keeps everything.
    boxes->expect(Answer::No, tarselsa::text::AlreadyOpen);
    EXPECT_EQ(app->OpenDocumentFile(file), doc);
    EXPECT_TRUE(doc->IsModified());

    testDevice<void (*)()>("HostTestDevice_Reset")();
    boxes->expect(Answer::Yes, tarselsa::text::AlreadyOpen);
    chooseDevice(kTestDeviceTitle);
    EXPECT_EQ(app->OpenDocumentFile(file), doc);
    const std::string log = testDevice<const char* (*)()>("HostTestDevice_Log")();
    // The old control is gone before the image is read and recognised; the new one binds the new array.
    ASSERT_NE(log.find("destroy;"), std::string::npos) << log;
    EXPECT_LT(log.find("destroy;"), log.find("recognize;")) << log;
    EXPECT_GT(log.rfind("load;"), log.find("recognize;")) << log;
    EXPECT_EQ(testDevice<const void* (*)()>("HostTestDevice_BoundArray")(),
              doc->GetImage().GetVariantMemoryMap().array());
    EXPECT_FALSE(doc->IsModified());
    // Still the file's document: its name stays the title.
    EXPECT_EQ(doc->GetTitle(), "r.dmp");
    EXPECT_EQ(mainFrame()->windowTitle(), "Tarsel-SA - r.dmp");
    fileAnswers.clear();
}

TEST_F(HostApp, TemplatesCommandWithoutItsModule)
{
    startedApp();
    EXPECT_EQ(app->GetEventCodeAtlas(), nullptr);
    boxes->expect(Answer::Ok, tarselsa::text::NoTemplates);
    mainFrame()->Action(tarselsa::ID_EVENT_CODE_TEMPLATES)->trigger();
    EXPECT_EQ(app->Frames().size(), 1u);
}

TEST_F(HostApp, TemplatesCommandShowsTheWindowOfTheRegisteredModule)
{
    ASSERT_NE(registerModule(QStringLiteral("EventCodeAtlas.so")), nullptr);
    startedApp();
    ASSERT_NE(app->GetEventCodeAtlas(), nullptr);
    auto templateWindows = [] {
        std::vector<QWidget*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("Шаблоны"))
                found.push_back(w);
        return found;
    };
    mainFrame()->Action(tarselsa::ID_EVENT_CODE_TEMPLATES)->trigger();
    const auto shown = templateWindows();
    ASSERT_EQ(shown.size(), 1u);
    mainFrame()->Action(tarselsa::ID_EVENT_CODE_TEMPLATES)->trigger();
    EXPECT_EQ(templateWindows(), shown) << "the open window is brought forward, not made again";
    EXPECT_TRUE(boxes->boxes().empty());
    app.reset();
    flushEvents();
    EXPECT_TRUE(templateWindows().empty());
}

TEST_F(HostApp, TemplatesCommandWithABrokenModule)
{
    // Registered, but its file is gone: not reported as missing.
    ASSERT_TRUE(platform::reg::Registry::instance().setString(
        platform::reg::Hive::ClassesRoot, "CLSID\\{F0116216-007F-41F7-974F-A30FA9463454}\\InprocServer32", "",
        path(QStringLiteral("EventCodeAtlas.so")).toStdString()));
    startedApp();
    EXPECT_EQ(app->GetEventCodeAtlas(), nullptr);
    boxes->expect(Answer::Ok, tarselsa::text::TemplatesFailed);
    mainFrame()->Action(tarselsa::ID_EVENT_CODE_TEMPLATES)->trigger();
}

TEST_F(HostApp, HelpContexts)
{
    startedApp();
    app->OnHelp(mainFrame(), tarselsa::HELP_IGNORED_CONTEXT);
    app->OnHelp(mainFrame(), 131215);
    EXPECT_EQ(help->contexts(), std::vector<int>{131215});
}

// Shift+F1 enters help mode: the next click picks the window whose help is shown; Esc leaves.
TEST_F(HostApp, ContextHelpModePicksTheWindowClicked)
{
    startedApp();
    TMainFrame_* frame = mainFrame();
    frame->show();
    flushEvents();
    QAction* contextHelp = frame->Action(tarselsa::ID_CONTEXT_HELP);
    EXPECT_EQ(contextHelp->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));

    contextHelp->trigger();
    EXPECT_TRUE(frame->InHelpMode());
    EXPECT_TRUE(help->contexts().empty());
    QTest::keyClick(frame, Qt::Key_Escape);
    EXPECT_FALSE(frame->InHelpMode());
    EXPECT_TRUE(help->contexts().empty());

    // A click on the device page: the property sheet's context; on the notes: the frame's.
    QWidget* page = frame->GetFormView()->GetControlWidget();
    ASSERT_NE(page, nullptr);
    contextHelp->trigger();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() / 2, page->height() / 2));
    EXPECT_FALSE(frame->InHelpMode());
    contextHelp->trigger();
    QTest::mouseClick(frame->GetNotesView()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(help->contexts(), (std::vector<int>{1, 0}));
    EXPECT_FALSE(frame->InHelpMode());
}

// The program's own note, asked for by a whole click (press and release) in help mode, by F1 and
// by "Справка Tarsel-SA": it stays in sight until the user moves on.
TEST_F(HostApp, HelpNotesStayAfterTheClickThatAskedForThem)
{
    help.reset();
    startedApp();
    TMainFrame_* frame = mainFrame();
    frame->resize(800, 600);
    frame->show();
    QApplication::setActiveWindow(frame);
    flushEvents();
    const auto noteText = [] {
        auto* note = qobject_cast<QLabel*>(platform::ui::shownHelpNote());
        return note ? note->text() : QString();
    };

    // A field of the device page has no context of its own: the sheet's.
    auto* field = frame->GetFormView()->GetControlWidget()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    frame->Action(tarselsa::ID_CONTEXT_HELP)->trigger();
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 5));
    flushEvents();
    EXPECT_FALSE(frame->InHelpMode());
    EXPECT_EQ(noteText(), QStringLiteral("Справка по разделу 1 не установлена."));
    EXPECT_TRUE(platform::ui::renderToTestOutput(platform::ui::shownHelpNote(), QStringLiteral("host-help-note.png")) ||
                qEnvironmentVariableIsEmpty("TARSELSA_TEST_OUTPUT"));
    // A click elsewhere takes it away and does its ordinary work.
    QTest::mouseClick(frame->GetNotesView()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(platform::ui::shownHelpNote(), nullptr);

    // The toolbar's "Справка Tarsel-SA", clicked: the note of the frame.
    auto* toolBar = frame->findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    QWidget* button = toolBar->widgetForAction(frame->Action(tarselsa::ID_HELP_INDEX));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    flushEvents();
    EXPECT_EQ(noteText(), QStringLiteral("Справка по разделу 0 не установлена."));
    QTest::keyClick(frame->GetNotesView(), Qt::Key_Escape);
    EXPECT_EQ(platform::ui::shownHelpNote(), nullptr);
}

// ---- settings ---------------------------------------------------------------------------------

TEST_F(HostApp, SettingsAtStartAndExit)
{
    tarselsa::WriteProfileInt(tarselsa::kSettings, "SerialPortNumber", 7);  // no such device here
    Registry::instance().setString(Hive::CurrentUser, "Software\\Brondal\\TarselSA\\Ports", "COM7",
                                   "/nonexistent/tty7");
    tarselsa::WriteProfileInt(tarselsa::kSettings, "LoadLastFileFlag", 2);
    startedApp();  // the flag 2 counts as not set: the start dialog came
    EXPECT_EQ(app->GetSerialPort(false), 0);
    EXPECT_FALSE(app->GetLoadLastFileFlag());
    mainFrame()->Action(tarselsa::ID_LOAD_LAST_FILE)->trigger();
    EXPECT_TRUE(mainFrame()->Action(tarselsa::ID_LOAD_LAST_FILE)->isChecked());
    app->ExitInstance();
    EXPECT_EQ(tarselsa::GetProfileInt(tarselsa::kSettings, "SerialPortNumber", -1), 0);
    EXPECT_EQ(tarselsa::GetProfileInt("SETTINGS", "LoadLastFileFlag", -1), 1);
}

TEST_F(HostApp, ReopensTheLastDocumentOrFallsBackToTheStartDialog)
{
    startedApp();
    mainDoc()->GetImage().GetBytes()[3] = 0x33;
    const QString file = path("last.dmp");
    ASSERT_TRUE(mainDoc()->DoSave(file));
    tarselsa::WriteProfileInt(tarselsa::kSettings, "LoadLastFileFlag", 1);
    app.reset();
    flushEvents();

    // Reopened without any dialog; the stored descriptor is taken without asking it.
    makeApp();
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(mainDoc(), nullptr);
    EXPECT_EQ(mainDoc()->GetImage().GetBytes()[3], 0x33);
    EXPECT_TRUE(mainDoc()->GetPathName().isEmpty());  // a later Save asks for a name
    EXPECT_EQ(mainDoc()->GetTitle(), "last.dmp");
    app.reset();
    flushEvents();

    // The file is gone: the start dialog comes.
    QFile::remove(file);
    makeApp();
    cancelNextDialog();
    EXPECT_FALSE(app->InitInstance());
}

TEST_F(HostApp, CommandLinePathOpensTheFile)
{
    startedApp();
    const QString file = path("cmd.dmp");
    ASSERT_TRUE(mainDoc()->DoSave(file));
    app.reset();
    flushEvents();
    makeApp({file});
    chooseDevice(kTestDeviceTitle);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(mainDoc()->GetPathName(), file);
    app.reset();
    flushEvents();

    // A path that cannot be opened is reported and ends the start, without the start dialog.
    makeApp({path("gone.dmp")});
    boxes->expect(Answer::Ok);
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->ExitCode(), 1);
    EXPECT_TRUE(boxes->boxes().back().text.startsWith(QStringLiteral("Не удалось открыть файл")));
}

TEST_F(HostApp, APipeNamedAsADumpIsReportedNotRead)
{
    const QString pipe = path("pipe.dmp");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A writer keeps the open from blocking, so a pipe taken for a file reads as an empty dump.
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    makeApp({pipe});
    boxes->expect(Answer::Ok);
    EXPECT_FALSE(app->InitInstance());
    ASSERT_FALSE(boxes->boxes().empty());
    EXPECT_TRUE(boxes->boxes().back().text.startsWith(QStringLiteral("Не удалось открыть файл")));
    ::close(writer);
}

// ---- pictures ---------------------------------------------------------------------------------

TEST_F(HostApp, DialogPictures)
{
    makeApp();
    TStartDlg_ start;
    EXPECT_TRUE(platform::ui::renderToTestOutput(&start, QStringLiteral("start-dialog.png")));
    TSelectDeviceDlg_& select = app->SelectDeviceDlg();
    select.Prepare(nullptr, nullptr);
    EXPECT_FALSE(select.RecommendedCheckBox()->isEnabled());
    EXPECT_FALSE(select.RecommendedCheckBox()->isChecked());
    EXPECT_GE(select.ListBox()->count(), 1);
    EXPECT_TRUE(select.OkButton()->isEnabled());
    EXPECT_TRUE(platform::ui::renderToTestOutput(&select, QStringLiteral("select-device.png")));
    select.Finish();
    TSelectSerialPortDlg_ ports;
    ports.Prepare(0);
    EXPECT_TRUE(platform::ui::renderToTestOutput(&ports, QStringLiteral("com-port.png")));
}
