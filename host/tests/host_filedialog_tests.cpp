// The open and save dialog: what it proposes, the names it gives back, the question before a file
// is replaced, its file list; the real dialog driven as a user does.
#include "hostfixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QTest>

#include "host/resource.h"
#include "host/settings.h"
#include "platform/ui/render.h"

using namespace hosttest;
using platform::ui::Answer;

using HostApp = HostFixture;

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
        QString shown;
        (void)QTest::qWaitFor(
            [&] {
                const QAbstractItemModel* model = view->model();
                for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                    if (model->index(row, 0, view->rootIndex()).data().toString() == name) {
                        shown = model->index(row, column, view->rootIndex()).data().toString();
                        return true;
                    }
                return false;
            },
            tarselsa::test::patienceMs());
        return shown;
    }

    // The open command's dialog, opened in the folder of `lastDocument`, in its detail view at
    // 636 x 412, is given with its list to `work`, then cancelled.
    // On a window system a resize arrives later, the later the busier the machine: wait for it
    // before measuring.
    static void resized(QWidget* dialog, const QSize& size)
    {
        dialog->resize(size);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->size() == size; }, tarselsa::test::patienceMs()))
            << "the window system did not resize the dialog to " << size.width() << " x " << size.height();
        flushEvents();
    }

    void inOpenDialogsList(const QString& lastDocument, const std::function<void(QFileDialog*, QTreeView*)>& work)
    {
        tarselsa::WriteProfileString(tarselsa::kSettingsUpper, "LastDocumentPath", lastDocument);
        bool shown = false;
        dialogs->push([&](QDialog* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            shown = true;
            dialog->setViewMode(QFileDialog::Detail);
            resized(dialog, QSize(636, 412));
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            work(dialog, view);
            dialog->reject();
        });
        EXPECT_FALSE(app->OnFileOpen());
        EXPECT_TRUE(shown);
    }
};

// Qt's own widget dialog, whatever the desktop offers: the type list, the name edit and the list
// the program works on are there, in the open dialog as in the save dialog.
TEST_F(RealFileDialog, IsQtsWidgetDialog)
{
    startedApp();
    for (const int command : {tarselsa::ID_FILE_OPEN, tarselsa::ID_FILE_SAVE_AS}) {
        SCOPED_TRACE(command);
        bool shown = false;
        dialogs->push([&](QDialog* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            ASSERT_NE(dialog, nullptr) << "expected the file dialog";
            shown = true;
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            for (const char* name : {"fileTypeCombo", "fileNameEdit", "treeView", "buttonBox"})
                EXPECT_NE(dialog->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
            dialog->reject();
        });
        mainFrame()->Action(command)->trigger();
        EXPECT_TRUE(shown);
    }
}

// A desktop theme that brings a dialog of its own (GTK) changes nothing: the real-dialog tests run
// again under it, on the X display.
TEST(FileDialogUnderGtkThemeOnDisplay, RunsAsTheWidgetDialog)
{
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes/libqgtk3.so");
    ASSERT_TRUE(QFile::exists(plugin)) << "no gtk3 platform theme (package qt6-gtk-platformtheme)";
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "the gtk3 platform theme needs a display";
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                  {QStringLiteral("--gtest_filter=RealFileDialog.*")});
    ASSERT_TRUE(process.waitForFinished(tarselsa::test::patienceMs()));
    const QString output = QString::fromLocal8Bit(process.readAll());
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ]"))) << output.toStdString();
}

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

// A name the extension makes a folder's is never offered for replacing: the dialog says it is a
// folder and stays open with the name as typed; another name is saved from it.
TEST_F(RealFileDialog, AFolderIsNotOfferedForReplacing)
{
    startedApp();
    TTarselSADoc_* doc = mainDoc();
    tarselsa::WriteProfileString(tarselsa::kSettingsUpper, "LastDocumentPath", path("earlier.dmp"));
    const struct {
        int type;  // 0 .dmp, 1 .tsl
        const char* folder;
        const char* saved;
    } cases[] = {
        {0, "sub.dmp", "other.dmp"},
        {1, "sub.tsl", "other.tsl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QString::fromLatin1(c.folder)));
        boxes->clear();
        boxes->expect(Answer::Ok, QStringLiteral("%1 — это папка.\nВведите другое имя файла.").arg(c.folder));
        bool stayed = false;
        QString nameAfter;
        const int type = c.type;
        dialogs->push([&, type](QDialog* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            ASSERT_NE(dialog, nullptr) << "expected the file dialog";
            chooseType(dialog, type);
            typeName(dialog, QStringLiteral("sub"));
            EXPECT_FALSE(pressSave(dialog, QStringLiteral("unexpected-question.png")));
            stayed = dialog->isVisible();
            nameAfter = nameEdit(dialog)->text();
            typeName(dialog, QStringLiteral("other"));
            EXPECT_FALSE(pressSave(dialog, QStringLiteral("unexpected-question.png")));
        });
        ASSERT_TRUE(doc->DoSave(QString()));
        ASSERT_EQ(boxes->boxes().size(), 1u);
        EXPECT_EQ(boxes->boxes()[0].caption, QStringLiteral("Сохранить как"));
        EXPECT_EQ(boxes->boxes()[0].icon, platform::ui::Icon::Warning);
        EXPECT_EQ(boxes->boxes()[0].buttons, platform::ui::Buttons::Ok);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(nameAfter, QStringLiteral("sub"));
        EXPECT_EQ(doc->GetPathName(), path(QString::fromLatin1(c.saved)));
        expectSavedAs(path(QString::fromLatin1(c.saved)), c.type == 0);
        EXPECT_TRUE(QFileInfo(path(QString::fromLatin1(c.folder))).isDir());
    }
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
        plain.setOption(QFileDialog::DontUseNativeDialog);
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
        resized(dialog, QSize(900, 480));
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        for (int column = 1; view && column < view->model()->columnCount(); ++column)
            view->resizeColumnToContents(column);
        EXPECT_TRUE(platform::ui::renderToTestOutput(dialog, QStringLiteral("open-dialog-list.png")));
        dialog->reject();
    });
    EXPECT_FALSE(app->OnFileOpen());
}

// At the dialog's size the list shows every size, type and date in full when it has room for them
// (the type of .tsl files needs a wider dialog), and widening the dialog widens the name column.
TEST_F(RealFileDialog, FileListColumnsShowTheirTexts)
{
    startedApp();
    writeFile(path("78.dmp"), QByteArray(78, '1'));
    writeFile(path("753.dmp"), QByteArray(753, '1'));
    writeFile(path("1023.dmp"), QByteArray(1023, '1'));
    QDir(m_dir.path()).mkdir(QStringLiteral("sub.dmp"));
    inOpenDialogsList(path("78.dmp"), [&](QFileDialog* dialog, QTreeView* view) {
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        // Whether all four columns fit at this size in this font; when not, the type column gives way.
        const auto room = [&] {
            const QAbstractItemView* list = view;
            int wanted = 0;
            for (int column = 0; column < 4; ++column)
                wanted += std::max(list->sizeHintForColumn(column), view->header()->sectionSizeHint(column));
            return wanted <= view->viewport()->width();
        };
        // What is cut or out of sight in the list, once its four rows are in; empty when nothing.
        const auto cut = [&] {
            const QModelIndex root = view->rootIndex();
            if (view->model()->rowCount(root) < 4)
                return QStringLiteral("rows missing");
            QString faults;
            for (int row = 0; row < 4; ++row) {
                for (int column = 1; column < 4; ++column) {
                    if (column == 2 && !room())
                        continue;
                    const QModelIndex index = view->model()->index(row, column, root);
                    const QString text = index.data().toString();
                    const QRect cell = view->visualRect(index);
                    if (cell.width() < view->fontMetrics().horizontalAdvance(text) + 2 * margin ||
                        cell.right() >= view->viewport()->width())
                        faults += QStringLiteral("\"%1\" in %2 pixels at %3; ").arg(text).arg(cell.width()).arg(cell.x());
                }
            }
            return faults;
        };
        QString faults;
        (void)QTest::qWaitFor([&] { return (faults = cut()).isEmpty(); }, tarselsa::test::patienceMs());
        EXPECT_EQ(faults.toStdString(), "");
        EXPECT_TRUE(platform::ui::renderToTestOutput(dialog, QStringLiteral("open-dialog-columns.png")));

        QHeaderView* header = view->header();
        const int name = header->sectionSize(0), listWidth = view->viewport()->width();
        const int others[] = {header->sectionSize(1), header->sectionSize(2), header->sectionSize(3)};
        const bool roomAtFirst = room();
        resized(dialog, QSize(900, 412));
        const int wider = view->viewport()->width() - listWidth;
        EXPECT_GT(wider, 200);
        // A type column cut for want of room takes back its width first; the name column the rest.
        (void)QTest::qWaitFor(
            [&] { return header->sectionSize(0) + header->sectionSize(2) == name + others[1] + wider; },
            tarselsa::test::patienceMs());
        EXPECT_EQ(header->sectionSize(0) + header->sectionSize(2), name + others[1] + wider);
        EXPECT_GT(header->sectionSize(0), name);
        EXPECT_EQ(header->sectionSize(1), others[0]);
        if (roomAtFirst) {
            EXPECT_EQ(header->sectionSize(2), others[1]);
        }
        EXPECT_GE(header->sectionSize(2), others[1]);
        EXPECT_EQ(header->sectionSize(3), others[2]);
        if (header->sectionSize(2) > others[1]) {
            EXPECT_EQ(cut().toStdString(), "");
        }
    });
}

// A column the user drags keeps its width when the list changes after (another folder, another
// type), and the columns not dragged are fitted as before.
TEST_F(RealFileDialog, DraggedColumnKeepsItsWidth)
{
    startedApp();
    writeFile(path("a.dmp"), QByteArray(78, '1'));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    writeFile(path("sub/a rather longer name of an image.dmp"), QByteArray(2048, '1'));
    writeFile(path("sub/b.tsl"), "[Params]\n");
    inOpenDialogsList(path("a.dmp"), [&](QFileDialog* dialog, QTreeView* view) {
        // The list in, its sizes too, and the columns fitted to it.
        ASSERT_FALSE(listed(dialog, QStringLiteral("a.dmp"), 1).isEmpty());
        flushEvents();
        QHeaderView* header = view->header();
        // The name and size columns made wider by their edges in the header.
        const struct {
            int column, by;
        } drags[] = {{0, 90}, {1, 40}};
        int dragged[2] = {};
        for (const auto& drag : drags) {
            const int before = header->sectionSize(drag.column);
            const QPoint edge(header->sectionViewportPosition(drag.column) + before - 1, header->height() / 2);
            QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
            QTest::mouseMove(header->viewport(), edge + QPoint(drag.by / 2, 0));
            QTest::mouseMove(header->viewport(), edge + QPoint(drag.by, 0));
            QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(drag.by, 0));
            ASSERT_EQ(header->sectionSize(drag.column), before + drag.by) << "column " << drag.column;
            dragged[drag.column] = before + drag.by;
        }
        const int date = header->sectionSize(3);
        dialog->setDirectory(path(QStringLiteral("sub")));
        ASSERT_FALSE(listed(dialog, QStringLiteral("b.tsl"), 0).isEmpty());
        chooseType(dialog, 1);
        // The list down to the images, and the columns fitted again.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QModelIndex root = view->rootIndex();
                return view->model()->rowCount(root) == 1 &&
                       view->model()->index(0, 0, root).data().toString().endsWith(QLatin1String(".dmp"));
            },
            tarselsa::test::patienceMs()));
        flushEvents();
        EXPECT_EQ(header->sectionSize(0), dragged[0]);
        EXPECT_EQ(header->sectionSize(1), dragged[1]);
        view->resizeColumnToContents(3);
        EXPECT_EQ(header->sectionSize(3), date);
        EXPECT_TRUE(platform::ui::renderToTestOutput(dialog, QStringLiteral("open-dialog-dragged-columns.png")));
    });
}
