// The host program's logic, headless: documents, files, settings, frames, the command line.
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

TEST(HostHelpers, SaveDialogProposal)
{
    // The name's own extension is kept as written: on Linux "a.tsl" is another file.
    auto r = TTarselSADocManager_::MakeRequest(true, "/tmp/a.TSL");
    EXPECT_EQ(r.proposedName, "/tmp/a.TSL");
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(r.filters.size(), 2);
    r = TTarselSADocManager_::MakeRequest(true, "dump.dmp");
    EXPECT_EQ(r.proposedName, "dump.dmp");
    EXPECT_EQ(r.filterIndex, 0);
    r = TTarselSADocManager_::MakeRequest(false, {});
    EXPECT_EQ(r.filters, QStringList({QStringLiteral("Файлы ПО \"Tarsel-SA\" 3.x (*.dmp, *.tsl)"),
                                      QStringLiteral("Файлы дампа карты памяти (*.dmp)"),
                                      QStringLiteral("Файлы набора параметров устройств (*.tsl)")}));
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

// Device titles hold dots: Save As proposes the title with the filter's extension, and a typed
// name that does not end in .dmp or .tsl takes the extension of the filter chosen.
TEST_F(HostApp, SaveAsKeepsTheDotsInANameAndAddsTheFiltersExtension)
{
    startedApp();
    TTarselSADoc_* doc = mainDoc();
    const struct {
        const char* title;
        const char* proposed;
    } proposals[] = {
        {"Zelvar 2.0", "Zelvar 2.0.dmp"},
        {"Pindrel GSM 1.2", "Pindrel GSM 1.2.dmp"},
        {"Тестовое устройство", "Тестовое устройство.dmp"},
    };
    for (const auto& c : proposals) {
        doc->SetTitle(QString::fromUtf8(c.title));
        fileAnswers.push_back(std::nullopt);
        EXPECT_FALSE(doc->DoFileSave());
        EXPECT_EQ(requests.back().proposedName.toStdString(), c.proposed);
        EXPECT_EQ(requests.back().filterIndex, 0);
    }

    const struct {
        const char* typed;
        int filter;  // 0 .dmp, 1 .tsl
        const char* saved;
        bool dump;  // saved as an image, else as a parameter set
    } names[] = {
        {"obj 1.5", 0, "obj 1.5.dmp", true},
        {"obj 1.5", 1, "obj 1.5.tsl", false},
        {"plain", 1, "plain.tsl", false},
        {"Zelvar 2.0.dmp", 0, "Zelvar 2.0.dmp", true},
        // A name's own extension wins over the filter.
        {"set.TSL", 0, "set.TSL", false},
        {"image.dmp", 1, "image.dmp", true},
    };
    for (const auto& c : names) {
        const QString saved = path(QString::fromUtf8(c.saved));
        answerFile(path(QString::fromUtf8(c.typed)), c.filter);
        ASSERT_TRUE(doc->DoSave(QString())) << c.typed;
        EXPECT_EQ(doc->GetPathName().toStdString(), saved.toStdString());
        const QByteArray bytes = readFile(saved);
        if (c.dump) {
            ASSERT_EQ(bytes.size(), 256) << c.saved;
            EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x5A);
        } else {
            EXPECT_TRUE(bytes.contains('=')) << c.saved;
        }
    }
    EXPECT_TRUE(boxes->boxes().empty());
    // Saved once, the document proposes its path.
    fileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(doc->DoSave(QString()));
    EXPECT_EQ(requests.back().proposedName, path("image.dmp"));
}

// ---- the real file dialog ---------------------------------------------------------------------

namespace {

// What a message box of its own (not through the message-box service) showed.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QStringList buttonTexts;
};

// Answers the next message box shown as a window by clicking `answer`, after noting what it
// showed and rendering it to `png`.
class BoxAnswerer {
public:
    BoxAnswerer(QMessageBox::StandardButton answer, QString png) : m_answer(answer), m_png(std::move(png))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }
    std::optional<ShownBox> shown;

private:
    void poll()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            m_timer.stop();
            ShownBox s{box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                       box->standardButton(box->defaultButton()), {}};
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No})
                if (QAbstractButton* button = box->button(b))
                    s.buttonTexts << button->text();
            shown = s;
            EXPECT_TRUE(platform::ui::renderToTestOutput(box, m_png));
            if (QAbstractButton* button = box->button(m_answer))
                button->click();
            else
                box->reject();
            return;
        }
    }

    QMessageBox::StandardButton m_answer;
    QString m_png;
    QTimer m_timer;
};

}  // namespace

// The program's own file dialog, driven as a user does: the file-name hook is off.
class RealFileDialog : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        TTarselSADocManager_::SetFileNameHook({});
    }

    // What a file dialog offered when it came up.
    struct Offered {
        int type = -1;
        QString name;
        QString folder;
    };

    // How the next save dialog is worked.
    struct SaveRun {
        bool typeFirst = true;  // the type chosen before the name is typed, else after
        QString png;            // the dialog rendered before Save is pressed
        Offered* offered = nullptr;        // what the dialog offered when it came up
        QString* nameAtSave = nullptr;     // the name field when Save is pressed
        // A question shown as a window of its own is answered No and comes back here; without
        // it, such a question is a failure.
        std::optional<ShownBox>* question = nullptr;
        QString questionPng = QStringLiteral("replace-question.png");
        std::function<void()> afterSave;  // called once Save is pressed and answered
    };

    // The next save dialog: `type` chosen in its type list (-1: the one preselected), `name`
    // typed (null: the name offered kept), Save pressed.
    void saveInDialog(int type, const QString& name) { saveInDialog(type, name, SaveRun()); }
    void saveInDialog(int type, const QString& name, const SaveRun& run)
    {
        dialogs->push([=](QDialog* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            ASSERT_NE(dialog, nullptr) << "expected the file dialog";
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Сохранить как"));
            if (run.offered)
                *run.offered = {typeList(dialog)->currentIndex(), nameEdit(dialog)->text(),
                                dialog->directory().absolutePath()};
            if (run.typeFirst)
                chooseType(dialog, type);
            if (!name.isNull())
                typeName(dialog, name);
            if (!run.typeFirst)
                chooseType(dialog, type);
            if (!run.png.isEmpty()) {
                dialog->setViewMode(QFileDialog::Detail);
                EXPECT_TRUE(platform::ui::renderToTestOutput(dialog, run.png));
            }
            if (run.nameAtSave)
                *run.nameAtSave = nameEdit(dialog)->text();
            const auto shown = pressSave(dialog, run.question ? run.questionPng : QStringLiteral("unexpected-question.png"));
            if (run.question)
                *run.question = shown;
            else
                EXPECT_FALSE(shown) << shown->text.toStdString();
            if (run.afterSave)
                run.afterSave();
        });
    }

    static QComboBox* typeList(QFileDialog* dialog)
    {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        EXPECT_NE(types, nullptr);
        return types;
    }
    static QLineEdit* nameEdit(QFileDialog* dialog)
    {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_NE(edit, nullptr);
        return edit;
    }

    // The keys that move through the type list, as a user picks a type (-1: no change).
    static void chooseType(QFileDialog* dialog, int type)
    {
        QComboBox* types = typeList(dialog);
        while (type >= 0 && types->currentIndex() != type)
            QTest::keyClick(types, types->currentIndex() < type ? Qt::Key_Down : Qt::Key_Up);
    }

    // Typed into the name's edit, which has the focus: a file picked in the list lets go.
    static void typeName(QFileDialog* dialog, const QString& name)
    {
        QLineEdit* edit = nameEdit(dialog);
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        QTest::mouseClick(edit, Qt::LeftButton);
        EXPECT_TRUE(edit->hasFocus());
        edit->selectAll();
        edit->insert(name);
    }

    // Presses Save; a question shown as a window of its own is answered No, rendered to `png` and
    // returned.
    static std::optional<ShownBox> pressSave(QFileDialog* dialog, const QString& png)
    {
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        EXPECT_NE(buttons, nullptr);
        BoxAnswerer answerer(QMessageBox::No, png);
        buttons->button(QDialogButtonBox::Save)->click();
        return answerer.shown;
    }

    // The file holds the test device's document as an image, or else as a parameter set.
    static void expectSavedAs(const QString& file, bool dump)
    {
        const QByteArray bytes = readFile(file);
        if (dump) {
            ASSERT_EQ(bytes.size(), 256) << file.toStdString();
            EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x5A);
        } else {
            EXPECT_TRUE(bytes.contains("Transmitter=HostTestDevice")) << bytes.toStdString();
        }
    }

    // The next file dialog is cancelled after noting the folder it opened in.
    void cancelDialogIn(QString* folder)
    {
        dialogs->push([folder](QDialog* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            ASSERT_NE(dialog, nullptr) << "expected the file dialog";
            *folder = dialog->directory().absolutePath();
            dialog->reject();
        });
    }

    // The text a file dialog's list shows for `name` in `column`, once the list has it.
    static QString listed(QFileDialog* dialog, const QString& name, int column)
    {
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!view)
            return {};
        for (int wait = 0; wait < 250; ++wait) {
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                if (model->index(row, 0, view->rootIndex()).data().toString() == name)
                    return model->index(row, column, view->rootIndex()).data().toString();
            QTest::qWait(20);
        }
        return {};
    }
};

// Whatever type is chosen and whatever is typed, the file has the form its name says; a name
// without .dmp or .tsl (in any case) takes the chosen type's extension, and replacing a file of
// that name is asked first.
TEST_F(RealFileDialog, SaveAsTakesTheChosenTypesExtension)
{
    startedApp();
    TTarselSADoc_* doc = mainDoc();
    const QByteArray old(256, '\x11');
    tarselsa::WriteProfileString(tarselsa::kSettingsUpper, "LastDocumentPath", path("earlier.tsl"));
    const struct {
        int type;  // 0 .dmp, 1 .tsl, -1 the one preselected
        const char* typed;
        const char* offered;  // the name the dialog shows at first
        int preselected;      // the type the dialog offers at first
        const char* saved;    // null: nothing saved
        bool dump;            // saved as an image, else as a parameter set
        const char* existing = nullptr;  // a file there before, of the old bytes
        Answer replace = Answer::No;     // the answer to the question about it
    } cases[] = {
        {1, "plain", "Тестовое устройство.dmp", 0, "plain.tsl", false},
        {0, "plain", "plain.tsl", 1, "plain.dmp", true},
        {1, "obj 1.5", "plain.dmp", 0, "obj 1.5.tsl", false},
        // Saved as .tsl, the document offers .tsl next: a bare name takes it.
        {-1, "ул.Ленина 5", "obj 1.5.tsl", 1, "ул.Ленина 5.tsl", false},
        {0, "obj 1.5", "ул.Ленина 5.tsl", 1, "obj 1.5.dmp", true},
        // The other type's extension, in either case, decides the form.
        {1, "image.dmp", "obj 1.5.dmp", 0, "image.dmp", true},
        {0, "set.TSL", "image.dmp", 0, "set.TSL", false},
        {0, "UPPER.DMP", "set.TSL", 1, "UPPER.DMP", true},
        // A file of the name the extension makes: "No" keeps it, "Yes" replaces it.
        {0, "old 1.5", "UPPER.DMP", 0, nullptr, true, "old 1.5.dmp", Answer::No},
        {1, "old 1.5", "UPPER.DMP", 0, nullptr, false, "old 1.5.tsl", Answer::No},
        {1, "old 1.5", "UPPER.DMP", 0, "old 1.5.tsl", false, "old 1.5.tsl", Answer::Yes},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(typed.toStdString() + " as type " + std::to_string(c.type));
        boxes->clear();
        if (c.existing) {
            writeFile(path(QString::fromUtf8(c.existing)), old);
            boxes->expect(c.replace,
                          QStringLiteral("%1 уже существует.\nЗаменить его?").arg(QString::fromUtf8(c.existing)));
        }
        const QString before = doc->GetPathName();
        Offered offered;
        SaveRun run;
        run.offered = &offered;
        saveInDialog(c.type, typed, run);
        EXPECT_EQ(doc->DoSave(QString()), c.saved != nullptr);
        EXPECT_EQ(offered.type, c.preselected);
        EXPECT_EQ(offered.name, QString::fromUtf8(c.offered));
        EXPECT_EQ(offered.folder, m_dir.path());
        EXPECT_EQ(boxes->pendingAnswers(), 0u);
        if (c.existing) {
            ASSERT_EQ(boxes->boxes().size(), 1u);
            EXPECT_EQ(boxes->boxes()[0].caption, QStringLiteral("Сохранить как"));
            EXPECT_EQ(boxes->boxes()[0].icon, platform::ui::Icon::Warning);
            EXPECT_EQ(boxes->boxes()[0].buttons, platform::ui::Buttons::YesNoDefaultNo);
        } else {
            EXPECT_TRUE(boxes->boxes().empty());
        }
        if (!c.saved) {
            EXPECT_EQ(doc->GetPathName(), before);
            EXPECT_EQ(readFile(path(QString::fromUtf8(c.existing))), old);
            continue;
        }
        const QString saved = path(QString::fromUtf8(c.saved));
        EXPECT_EQ(doc->GetPathName(), saved);
        expectSavedAs(saved, c.dump);
    }
    // Nothing lands anywhere else.
    QStringList files = QDir(m_dir.path()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, QStringList({"UPPER.DMP", "image.dmp", "obj 1.5.dmp", "obj 1.5.tsl", "old 1.5.dmp",
                                  "old 1.5.tsl", "plain.dmp", "plain.tsl", "set.TSL", "ул.Ленина 5.tsl"}));
}

// A name typed before the type is chosen keeps its dots; only a name ending in one of the types'
// extensions switches it with the type.
TEST_F(RealFileDialog, TypedNameKeepsItsDotsWhenTheTypeIsChosenAfter)
{
    startedApp();
    TTarselSADoc_* doc = mainDoc();
    tarselsa::WriteProfileString(tarselsa::kSettingsUpper, "LastDocumentPath", path("earlier.dmp"));
    const struct {
        const char* typed;  // null: the name offered kept
        int type;           // 0 .dmp, 1 .tsl
        const char* shown;  // the name field when Save is pressed
        const char* saved;
    } cases[] = {
        {"obj 1.5", 1, "obj 1.5", "obj 1.5.tsl"},
        {"ул.Ленина 5", 0, "ул.Ленина 5", "ул.Ленина 5.dmp"},
        {"image.dmp", 1, "image.tsl", "image.tsl"},
        {"set.TSL", 0, "set.dmp", "set.dmp"},
        // Offered "set.dmp", the name of the last save.
        {nullptr, 1, "set.tsl", "set.tsl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        QString shown;
        SaveRun run;
        run.typeFirst = false;
        run.nameAtSave = &shown;
        if (&c == &cases[0])
            run.png = QStringLiteral("save-as-typed-name-then-type.png");
        saveInDialog(c.type, c.typed ? QString::fromUtf8(c.typed) : QString(), run);
        ASSERT_TRUE(doc->DoSave(QString()));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(doc->GetPathName(), path(QString::fromUtf8(c.saved)));
        expectSavedAs(path(QString::fromUtf8(c.saved)), c.type == 0);
    }
    EXPECT_TRUE(boxes->boxes().empty());
    QStringList files = QDir(m_dir.path()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, QStringList({"image.tsl", "obj 1.5.tsl", "set.dmp", "set.tsl", "ул.Ленина 5.dmp"}));
}

// The save asks about the file it writes, and only when that file is there; "No" goes back to the
// dialog with the name as typed.
TEST_F(RealFileDialog, ReplaceQuestionOnlyAboutTheFileWritten)
{
    startedApp();
    TTarselSADoc_* doc = mainDoc();
    const QByteArray other(100, '\x22');
    writeFile(path("noext"), other);
    tarselsa::WriteProfileString(tarselsa::kSettingsUpper, "LastDocumentPath", path("earlier.dmp"));

    // "noext" is there, "noext.dmp" is not: nothing is replaced, nothing asked.
    saveInDialog(0, QStringLiteral("noext"));
    ASSERT_TRUE(doc->DoSave(QString()));
    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_EQ(doc->GetPathName(), path("noext.dmp"));
    expectSavedAs(path("noext.dmp"), true);

    // Both there: one question, about the file written.
    const QString question = QStringLiteral("noext.dmp уже существует.\nЗаменить его?");
    writeFile(path("noext.dmp"), other);
    boxes->expect(Answer::Yes, question);
    saveInDialog(0, QStringLiteral("noext"));
    ASSERT_TRUE(doc->DoSave(QString()));
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].caption, QStringLiteral("Сохранить как"));
    EXPECT_EQ(boxes->boxes()[0].icon, platform::ui::Icon::Warning);
    EXPECT_EQ(boxes->boxes()[0].buttons, platform::ui::Buttons::YesNoDefaultNo);
    expectSavedAs(path("noext.dmp"), true);

    // "No": the dialog stays, the name as typed; another name is saved from it.
    boxes->clear();
    writeFile(path("noext.dmp"), other);
    boxes->expect(Answer::No, question);
    bool openAfterNo = false;
    QString nameAfterNo;
    dialogs->push([&](QDialog* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(dialog, nullptr) << "expected the file dialog";
        typeName(dialog, QStringLiteral("noext"));
        EXPECT_FALSE(pressSave(dialog, QStringLiteral("unexpected-question.png")));
        openAfterNo = dialog->isVisible();
        nameAfterNo = nameEdit(dialog)->text();
        EXPECT_TRUE(platform::ui::renderToTestOutput(dialog, QStringLiteral("save-as-after-no.png")));
        typeName(dialog, QStringLiteral("other"));
        EXPECT_FALSE(pressSave(dialog, QStringLiteral("unexpected-question.png")));
    });
    ASSERT_TRUE(doc->DoSave(QString()));
    EXPECT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->pendingAnswers(), 0u);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(nameAfterNo, QStringLiteral("noext"));
    EXPECT_EQ(doc->GetPathName(), path("other.dmp"));
    expectSavedAs(path("other.dmp"), true);
    EXPECT_EQ(readFile(path("noext.dmp")), other);
    EXPECT_EQ(readFile(path("noext")), other);
}

// The program's question before a file is replaced is the one Qt's dialog asks of its own: the
// same caption, text, icon and buttons, in Russian; for a name typed in full as for one the
// extension is added to.
TEST_F(RealFileDialog, ReplaceQuestionIsTheDialogsOwn)
{
    startedApp();
    TTarselSADoc_* doc = mainDoc();
    const QByteArray old(2048, '\x11');
    const QString file = path("old.dmp");
    writeFile(file, old);
    tarselsa::WriteProfileString(tarselsa::kSettingsUpper, "LastDocumentPath", file);

    std::optional<ShownBox> asked;
    {
        QFileDialog plain(nullptr, QStringLiteral("Сохранить как"), m_dir.path());
        plain.setAcceptMode(QFileDialog::AcceptSave);
        SaveRun run;
        run.question = &asked;
        run.questionPng = QStringLiteral("replace-question-of-qt.png");
        saveInDialog(-1, QStringLiteral("old.dmp"), run);
        EXPECT_NE(platform::ui::runModal(&plain), QDialog::Accepted);
    }
    ASSERT_TRUE(asked);

    // Shown as a window, as Qt's.
    const auto recorder = platform::ui::setMessageBoxHandler({});
    for (const QString& typed : {QStringLiteral("old.dmp"), QStringLiteral("old")}) {
        SCOPED_TRACE(typed.toStdString());
        std::optional<ShownBox> ours;
        // A question after the dialog has closed is answered too, and is a failure.
        std::unique_ptr<BoxAnswerer> late;
        SaveRun run;
        run.question = &ours;
        run.afterSave = [&late] {
            late = std::make_unique<BoxAnswerer>(QMessageBox::No, QStringLiteral("question-after-the-dialog.png"));
        };
        if (typed == QStringLiteral("old"))
            run.png = QStringLiteral("save-as-dialog.png");
        saveInDialog(0, typed, run);
        EXPECT_FALSE(doc->DoSave(QString()));
        EXPECT_FALSE(late && late->shown);
        ASSERT_TRUE(ours);
        EXPECT_EQ(ours->title, asked->title);
        EXPECT_EQ(ours->text, asked->text);
        EXPECT_EQ(ours->icon, asked->icon);
        EXPECT_EQ(ours->buttons, asked->buttons);
        EXPECT_EQ(ours->defaultButton, asked->defaultButton);
        EXPECT_EQ(ours->buttonTexts, asked->buttonTexts);
    }
    platform::ui::setMessageBoxHandler(recorder);
    EXPECT_EQ(readFile(file), old);
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    // In Russian, as the rest of the interface.
    EXPECT_EQ(asked->text, QStringLiteral("old.dmp уже существует.\nЗаменить его?"));
    EXPECT_EQ(asked->buttonTexts, QStringList({"&Да", "&Нет"}));
    EXPECT_EQ(asked->defaultButton, QMessageBox::No);
}

// A document without a file opens the dialog in the folder of the last document opened or saved,
// else in the documents folder; never in the process's current folder.
TEST_F(RealFileDialog, NewDocumentsDialogOpensInTheLastDocumentsFolder)
{
    startedApp();
    QString folder;
    cancelDialogIn(&folder);
    EXPECT_FALSE(mainDoc()->DoSave(QString()));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(folder, QFileInfo(documents).isDir() ? documents : QDir::homePath());

    QDir(m_dir.path()).mkdir(QStringLiteral("sites"));
    tarselsa::WriteProfileString(tarselsa::kSettingsUpper, "LastDocumentPath", path("sites/a.tsl"));
    cancelDialogIn(&folder);
    EXPECT_FALSE(mainDoc()->DoSave(QString()));
    EXPECT_EQ(folder, path("sites"));
    // The open dialog as well.
    cancelDialogIn(&folder);
    EXPECT_FALSE(app->OnFileOpen());
    EXPECT_EQ(folder, path("sites"));
    // A folder since removed: the documents folder again.
    QDir(path("sites")).removeRecursively();
    cancelDialogIn(&folder);
    EXPECT_FALSE(mainDoc()->DoSave(QString()));
    EXPECT_NE(folder, path("sites"));
}

// The dialog's list speaks Russian: sizes with the word in its right form, dates the Russian way,
// folders as "Папка", and the program's files by the names of their types.
TEST_F(RealFileDialog, FileListSpeaksRussian)
{
    startedApp();
    const struct {
        const char* name;
        int size;
        const char* shown;
    } sizes[] = {
        {"0.dmp", 0, "0 байт"},       {"1.dmp", 1, "1 байт"},         {"2.dmp", 2, "2 байта"},
        {"4.dmp", 4, "4 байта"},      {"5.dmp", 5, "5 байт"},         {"11.dmp", 11, "11 байт"},
        {"12.dmp", 12, "12 байт"},    {"21.dmp", 21, "21 байт"},      {"22.dmp", 22, "22 байта"},
        {"78.dmp", 78, "78 байт"},    {"112.dmp", 112, "112 байт"},   {"1023.tsl", 1023, "1\u00a0023 байта"},
        {"2048.dmp", 2048, "2,00 кБ"},
    };
    for (const auto& c : sizes)
        writeFile(path(QString::fromUtf8(c.name)), QByteArray(c.size, '1'));
    writeFile(path("UPPER.DMP"), QByteArray(256, '\0'));
    QDir(m_dir.path()).mkdir(QStringLiteral("папка.dmp"));
    tarselsa::WriteProfileString(tarselsa::kSettingsUpper, "LastDocumentPath", path("2048.dmp"));
    const QString image = QStringLiteral("Файлы дампа карты памяти");
    const QString set = QStringLiteral("Файлы набора параметров устройств");
    dialogs->push([&](QDialog* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->setViewMode(QFileDialog::Detail);
        for (const auto& c : sizes)
            EXPECT_EQ(listed(dialog, QString::fromUtf8(c.name), 1).toStdString(), c.shown);
        EXPECT_EQ(listed(dialog, QStringLiteral("2048.dmp"), 3),
                  QFileInfo(path("2048.dmp")).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        EXPECT_EQ(listed(dialog, QStringLiteral("папка.dmp"), 2), QStringLiteral("Папка"));
        EXPECT_EQ(listed(dialog, QStringLiteral("78.dmp"), 2), image);
        EXPECT_EQ(listed(dialog, QStringLiteral("UPPER.DMP"), 2), image);
        EXPECT_EQ(listed(dialog, QStringLiteral("1023.tsl"), 2), set);
        // Every column whole in the picture.
        dialog->resize(900, 480);
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        for (int column = 1; view && column < view->model()->columnCount(); ++column)
            view->resizeColumnToContents(column);
        EXPECT_TRUE(platform::ui::renderToTestOutput(dialog, QStringLiteral("open-dialog-list.png")));
        dialog->reject();
    });
    EXPECT_FALSE(app->OnFileOpen());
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

// ---- frames -----------------------------------------------------------------------------------

TEST_F(HostApp, TwoFramesHandOverTheMainWindow)
{
    startedApp();
    TMainFrame_* first = mainFrame();
    chooseDevice(kTestDeviceTitle);
    ASSERT_TRUE(app->OnFileNew());
    ASSERT_EQ(app->Frames().size(), 2u);
    TMainFrame_* second = app->Frames()[1];
    EXPECT_EQ(mainFrame(), first);

    first->resize(900, 700);
    EXPECT_TRUE(first->close());
    flushEvents();
    EXPECT_EQ(mainFrame(), second);
    EXPECT_EQ(tarselsa::GetProfileInt(tarselsa::kSettings, "InitialMainFrameWidth", -1), -1);

    second->resize(2000, 600);  // wider than allowed
    EXPECT_EQ(second->width(), TMainFrame_::MaxWidth);
    second->resize(800, 600);
    EXPECT_TRUE(second->close());
    flushEvents();
    EXPECT_EQ(mainFrame(), nullptr);
    EXPECT_EQ(tarselsa::GetProfileInt(tarselsa::kSettings, "InitialMainFrameWidth", -1), 800);
    EXPECT_EQ(tarselsa::GetProfileInt(tarselsa::kSettings, "InitialMainFrameHeight", -1), 600);
    EXPECT_GT(tarselsa::GetProfileInt(tarselsa::kSettings, "InitialTarselSAViewHeight", -1), 0);
}

TEST_F(HostApp, ClosingAModifiedDocumentAsksToSave)
{
    startedApp();
    mainDoc()->SetModifiedFlag(true);
    boxes->expect(Answer::Cancel);
    EXPECT_FALSE(mainFrame()->close());
    EXPECT_EQ(app->Frames().size(), 1u);
    boxes->expect(Answer::No);
    EXPECT_TRUE(mainFrame()->close());
    flushEvents();
    EXPECT_TRUE(app->Frames().empty());
}

// ---- settings ---------------------------------------------------------------------------------

TEST_F(HostApp, AbsurdStoredSizesStillGiveAFrameThatPaints)
{
    // A hand-edited registry: a height of 2^31-1 made a frame taller than any window can be drawn.
    for (const char* name : {"InitialMainFrameWidth", "InitialMainFrameHeight", "InitialTarselSAViewHeight"})
        tarselsa::WriteProfileInt(tarselsa::kSettings, name, 0x7FFFFFFF);
    startedApp();
    TMainFrame_* frame = mainFrame();
    frame->show();
    flushEvents();
    EXPECT_LE(frame->width(), TMainFrame_::MaxWidth);
    EXPECT_TRUE(frame->screen()->availableGeometry().contains(frame->frameGeometry()));
    EXPECT_LT(frame->GetFormView()->height(), frame->height());
    EXPECT_FALSE(frame->grab().isNull());
}

// The form pane opens at the stored view size (920 x 650 without one), whole, without a scroll
// bar; the frame shrinks to fit it.
TEST_F(HostApp, FormPaneOpensAtTheStoredViewSize)
{
    struct Case {
        int width, height;  // stored; 0: none
        QSize pane;
    };
    const Case cases[] = {
        {0, 0, QSize(920, 650)},
        {800, 500, QSize(800, 500)},
        {2000, 650, QSize(TMainFrame_::MaxWidth, 650)},
    };
    for (const Case& c : cases) {
        tarselsa::WriteProfileInt(tarselsa::kSettings, "InitialTarselSAViewWidth", c.width);
        tarselsa::WriteProfileInt(tarselsa::kSettings, "InitialTarselSAViewHeight", c.height);
        startedApp();
        TMainFrame_* frame = mainFrame();
        frame->show();
        flushEvents();
        EXPECT_EQ(frame->GetFormView()->size(), c.pane) << c.width << "x" << c.height;
        EXPECT_EQ(frame->width(), c.pane.width());
        EXPECT_EQ(frame->height(), TMainFrame_::DefaultHeight);
        if (c.pane.width() >= TTarselSAView_::ControlWidth && c.pane.height() >= TTarselSAView_::ControlHeight) {
            EXPECT_FALSE(frame->GetFormView()->verticalScrollBar()->isVisible());
            EXPECT_FALSE(frame->GetFormView()->horizontalScrollBar()->isVisible());
        }
        EXPECT_GT(frame->GetNotesView()->height(), 0);
        app.reset();
        flushEvents();
    }
}

TEST(HostHelpers, FrameSizeOnScreen)
{
    const QMargins none, decoration(4, 30, 4, 4);
    const struct {
        QSize stored;  // 0: none
        QRect available;
        QMargins margins;
        QSize frame;
    } cases[] = {
        {{0, 0}, {0, 0, 800, 600}, none, {800, 600}},
        {{0, 0}, {0, 0, 800, 600}, decoration, {792, 566}},
        {{0, 0}, {0, 0, 1024, 768}, none, {957, 768}},
        {{0, 0}, {0, 24, 1024, 744}, decoration, {957, 710}},
        {{0, 0}, {0, 0, 1920, 1080}, decoration, {957, 768}},
        {{0, 0}, {}, none, {957, 768}},  // no screen: no bound
        // Stored sizes: kept when they fit, cut to the screen when not, never wider than 957.
        {{700, 500}, {0, 0, 800, 600}, none, {700, 500}},
        {{957, 2000}, {0, 0, 1920, 1080}, none, {957, 1080}},
        {{2000, 400}, {0, 0, 1920, 1080}, none, {957, 400}},
        {{957, 768}, {1920, 0, 800, 600}, none, {800, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMainFrame_::FrameSizeOnScreen(c.stored, c.available, c.margins), c.frame)
            << c.stored.width() << "x" << c.stored.height() << " on " << c.available.width() << "x"
            << c.available.height();
}

// The bar the user drags sets the form pane's height: a smaller frame then takes from the notes
// pane first again, and a larger one gives its height back to the notes pane.
TEST_F(HostApp, DraggedSplitterBarSetsTheFormPanesHeight)
{
    startedApp();
    TMainFrame_* frame = mainFrame();
    flushEvents();
    TTarselSASplitterWnd_* splitter = frame->GetSplitter();
    QWidget* view = frame->GetFormView();
    ASSERT_EQ(view->height(), TTarselSAView_::ControlHeight);
    QSplitterHandle* bar = splitter->handle(1);
    const QPoint grip = bar->rect().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip - QPoint(0, 200));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip - QPoint(0, 200));
    flushEvents();
    const int dragged = view->height();
    ASSERT_LT(dragged, TTarselSAView_::ControlHeight - 100);
    for (const int height : {frame->height() - 150, frame->height() + 150}) {
        frame->resize(frame->width(), height);
        flushEvents();
        EXPECT_EQ(view->height(), dragged) << "frame " << height;
    }
    EXPECT_TRUE(platform::ui::renderToTestOutput(frame, QStringLiteral("main-frame-bar-dragged.png")));
}

// Every way a registry file can be unusable is told in the user's words, with its line.
TEST(HostHelpers, RegistryDamageMessage)
{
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
    for (const auto& c : cases) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(c.text), c.text.size());
        out.close();
        const QString message = tarselsa::RegistryDamageMessage();
        const QString expected = QStringLiteral("Файл реестра программы повреждён:\n%1\nСтрока %2: %3.")
                                     .arg(file)
                                     .arg(c.line)
                                     .arg(QString::fromUtf8(c.fault));
        EXPECT_TRUE(message.startsWith(expected)) << c.text.toStdString() << ":\n" << message.toStdString();
    }
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    EXPECT_TRUE(tarselsa::RegistryDamageMessage().startsWith(
        QStringLiteral("Реестр программы не прочитан:\n%1\nЭто не обычный файл").arg(file)));
    ASSERT_TRUE(QDir().rmdir(file));
    EXPECT_EQ(tarselsa::RegistryDamageMessage(), QString());
}

TEST(HostHelpers, SplitterPaneHeights)
{
    const struct {
        int total, upper, floor;
        std::pair<int, int> panes;
    } cases[] = {
        {900, 650, 50, {650, 250}},  // room to spare: the lower pane takes it
        {700, 650, 50, {650, 50}},
        {600, 650, 50, {550, 50}},  // the lower pane is down to its floor: the upper one gives up
        {30, 650, 50, {1, 29}},
        {0, 650, 50, {1, 0}},
        {600, 0, 50, {1, 599}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTarselSASplitterWnd_::PaneHeights(c.total, c.upper, c.floor), c.panes)
            << c.total << " " << c.upper << " " << c.floor;
}

// The frame fits the free area of its screen: here on the tests' desktop, then in child processes
// on small screens, with no stored sizes, with stored sizes larger than the screen and with the
// sizes a frame closed maximized on 1920 x 1080 leaves. On a small screen the notes pane gives up
// height first, down to a few lines, then the form pane, which scrolls; the notes pane and the
// status bar stay in sight. The form pane shows the whole form when the screen has room for it
// beside a few lines of notes.
TEST_F(HostApp, FrameFitsItsScreen)
{
    const bool child = qEnvironmentVariableIsSet("TARSELSA_SCREEN_TEST_CHILD");
    const struct {
        const char* what;
        int frameWidth, frameHeight, viewHeight;  // stored; 0: none
        const char* picture;
    } cases[] = {
        {"no stored sizes", 0, 0, 0, "main-frame-on-%1.png"},
        {"stored larger", 957, 1400, 1300, nullptr},
        {"closed maximized on 1920x1080", 957, 1050, TTarselSAView_::ControlHeight,
         "main-frame-closed-maximized-on-%1.png"},
    };
    for (const auto& c : cases) {
        for (const auto& [name, value] : {std::pair{"InitialMainFrameWidth", c.frameWidth},
                                          std::pair{"InitialMainFrameHeight", c.frameHeight},
                                          std::pair{"InitialTarselSAViewHeight", c.viewHeight}})
            tarselsa::WriteProfileInt(tarselsa::kSettings, name, value);
        startedApp();
        TMainFrame_* frame = mainFrame();
        flushEvents();
        const QRect available = frame->screen()->availableGeometry();
        const QString screen = QStringLiteral("%1x%2").arg(available.width()).arg(available.height());
        const std::string what = screen.toStdString() + ", " + c.what;
        EXPECT_TRUE(available.contains(frame->frameGeometry())) << what;
        const QWidget* inSight[] = {frame->statusBar(), frame->GetNotesView()};
        for (const QWidget* part : inSight) {
            EXPECT_TRUE(part->isVisible()) << what;
            EXPECT_GT(part->height(), 0) << what;
            EXPECT_TRUE(frame->rect().contains(QRect(part->mapTo(frame, QPoint()), part->size()))) << what;
        }
        // The form pane keeps its stored height, or gives up only what a few lines of notes need.
        const TNotesView_* notes = frame->GetNotesView();
        const int notesLines = notes->viewport()->height() / notes->fontMetrics().lineSpacing();
        const int viewHeight = frame->GetFormView()->height();
        const int wanted = c.viewHeight > 0 ? c.viewHeight : TTarselSAView_::ControlHeight;
        EXPECT_GT(notes->height(), notes->minimumHeight()) << what;
        if (viewHeight < wanted) {
            EXPECT_LE(notesLines, TMainFrame_::NotesLinesKept) << what << ": the form pane " << viewHeight;
        } else {
            EXPECT_EQ(viewHeight, wanted) << what;
        }
        if (c.viewHeight == TTarselSAView_::ControlHeight && available.height() >= 1024) {
            EXPECT_EQ(viewHeight, TTarselSAView_::ControlHeight) << what << ": the whole form";
        }
        const bool narrow = available.width() < TTarselSAView_::ControlWidth;
        if (narrow || viewHeight >= TTarselSAView_::ControlHeight) {
            EXPECT_EQ(frame->GetFormView()->verticalScrollBar()->isVisible(), narrow) << what;
            EXPECT_EQ(frame->GetFormView()->horizontalScrollBar()->isVisible(), narrow) << what;
        }
        if (c.picture) {
            EXPECT_TRUE(platform::ui::renderToTestOutput(frame, QString::fromLatin1(c.picture).arg(screen)));
        }
        app.reset();
        flushEvents();
    }
    if (child)
        return;

    for (const QSize screen : {QSize(800, 600), QSize(1024, 768), QSize(1280, 1024)}) {
        const QString config = path(QStringLiteral("screen-%1x%2.json").arg(screen.width()).arg(screen.height()));
        writeFile(config, QStringLiteral(R"({"screens": [{"name": "Small", "width": %1, "height": %2}]})")
                              .arg(screen.width())
                              .arg(screen.height())
                              .toUtf8());
        QProcess process;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QStringLiteral("TARSELSA_SCREEN_TEST_CHILD"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=HostApp.FrameFitsItsScreen")});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    }
}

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

// ---- a registry file that cannot be used ------------------------------------------------------

// A hand edit that lost a port line's closing quote: the start shows it, before the start dialog,
// in the real box, with the file, the line and what is wrong; the file is left as it was, whatever
// the program tries to write until it ends. A named pipe in the file's place is shown alike.
TEST_F(HostApp, DamagedRegistryIsShownAtStart)
{
    const QString file = QString::fromStdString(m_registry->path());
    const QByteArray registered = readFile(file);
    ASSERT_FALSE(registered.isEmpty());
    const QByteArray damaged =
        registered + "[HKEY_CURRENT_USER\\Software\\Brondal\\TarselSA\\Ports]\n\"COM5\"=\"/dev/ttyUSB0\n";
    const int line = static_cast<int>(registered.count('\n')) + 2;
    writeFile(file, damaged);

    QString shown;
    bool shownFirst = false;
    const auto recorder = platform::ui::setMessageBoxHandler({});
    QTimer answerBox;
    QObject::connect(&answerBox, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        answerBox.stop();
        shown = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_TRUE(platform::ui::renderToTestOutput(box, QStringLiteral("registry-damaged.png")));
        box->button(QMessageBox::Ok)->click();
    });
    answerBox.start(10);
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
    EXPECT_EQ(readFile(file), damaged);

    // A named pipe: refused at once, and shown.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    Registry::instance().reset();
    boxes->expect(Answer::Ok);
    cancelNextDialog();
    makeApp();
    EXPECT_FALSE(app->InitInstance());
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_TRUE(boxes->boxes()[0].text.contains(file + QStringLiteral("\nЭто не обычный файл")))
        << boxes->boxes()[0].text.toStdString();
}

// Registration runs report a registry that cannot be used on standard error, without a box; a
// named pipe in the file's place is refused at once rather than waited on.
TEST_F(HostApp, RegistrationRefusesARegistryThatIsAPipe)
{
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
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(run.program, run.arguments);
        if (!process.waitForFinished(20000)) {
            ADD_FAILURE() << what << " waits on the pipe";
            process.kill();
            process.waitForFinished(5000);
            continue;
        }
        EXPECT_EQ(process.exitCode(), 1) << what;
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(errors.contains(fifo + QStringLiteral(" is not a regular file"))) << what << ": " << errors.toStdString();
    }
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    EXPECT_TRUE(boxes->boxes().empty());
}

// ---- registration -----------------------------------------------------------------------------

TEST_F(HostApp, RegServerAndUnregServerExitWithoutAWindow)
{
    const std::string appIdKey = "AppID\\" + CTarselSAModule::AppId.toString();
    makeApp({"/RegServer"});
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->ExitCode(), 0);
    EXPECT_EQ(mainFrame(), nullptr);
    EXPECT_TRUE(Registry::instance().keyExists(Hive::ClassesRoot, appIdKey));
    EXPECT_EQ(Registry::instance().getString(Hive::ClassesRoot, ".tsl", ""), "TarselSA.MemoryMapDump.TSL");
    // Settings are not touched by a registration run.
    app->ExitInstance();
    EXPECT_FALSE(Registry::instance().getNumber(Hive::CurrentUser, "Software\\Brondal\\TarselSA\\Settings",
                                                "SerialPortNumber"));

    makeApp({"/UnregServer"});
    EXPECT_FALSE(app->InitInstance());
    EXPECT_FALSE(Registry::instance().keyExists(Hive::ClassesRoot, appIdKey));
    EXPECT_FALSE(Registry::instance().keyExists(Hive::ClassesRoot, ".tsl"));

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
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    Registry::instance().reset();
    EXPECT_TRUE(Registry::instance().keyExists(Hive::ClassesRoot, "AppID\\" + CTarselSAModule::AppId.toString()));

    process.start(program, {QStringLiteral("/Embedding")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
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
