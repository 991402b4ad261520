// The menus' keys pressed on a real X display, with the focus in the fields, lists and combos of
// device pages and in the notes pane: each key runs its command, and the keys a field edits with
// stay in the field. The keys go through the window system (XTEST) as a keyboard sends them.
#include "hostfixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

#include <map>
#include <set>

#include "common/alarmpanels/valueedits.h"
#include "host/resource.h"
#include "platform/ui/render.h"

using namespace hosttest;
using namespace tarselsa;
using platform::ui::Answer;

namespace {

// Presses the keys (xdotool's names, "ctrl+e", one after another when separated by blanks) on the
// X display's keyboard.
void pressOnDisplay(const QString& keys)
{
    test::xdotool(QStringList{QStringLiteral("key")} + keys.split(u' '));
}

// xdotool's name of a key as the menus show it ("Ctrl+Shift+S" -> "ctrl+shift+s").
QString xdotoolName(const QString& shown)
{
    QStringList parts = shown.split(u'+');
    for (QString& part : parts)
        if (part.size() == 1 || part == QLatin1String("Ctrl") || part == QLatin1String("Shift") || part == QLatin1String("Alt"))
            part = part.toLower();
    return parts.join(u'+');
}

// The keys the frame's menus show: their items' shortcuts.
std::set<QString> menuKeys(const QMenu* menu)
{
    std::set<QString> keys;
    for (const QAction* a : menu->actions()) {
        if (a->menu())
            keys.merge(menuKeys(a->menu()));
        if (!a->shortcut().isEmpty())
            keys.insert(a->shortcut().toString(QKeySequence::PortableText));
    }
    return keys;
}

class MenuShortcutsOnDisplay : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        for (const char* module : {"Morlit2MComponent", "MorlitComponent"})
            ASSERT_NE(registerModule(QStringLiteral("lib%1.so").arg(QLatin1String(module))), nullptr) << module;
    }

    // The program with a modified new document of the device, its frame active; every command the
    // frame triggers is recorded.
    TMainFrame_* started(const char* module)
    {
        startedApp(titleOf(module));
        TMainFrame_* frame = mainFrame();
        if (!frame)
            return nullptr;
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame, tarselsa::test::patienceMs()));
        frame->GetDocument()->SetModifiedFlag(true);
        for (QAction* a : frame->findChildren<QAction*>())
            QObject::connect(a, &QAction::triggered, frame, [this, a] { fired.push_back(a->data().toInt()); });
        return frame;
    }

    // One widget of each class on the device pages that can hold the focus: fields, lists, combos.
    static std::vector<QWidget*> pageWidgets(TMainFrame_* frame)
    {
        QWidget* control = frame->GetFormView()->GetControlWidget();
        std::vector<QWidget*> found;
        if (!control)
            return found;
        showEveryPage(control);
        std::set<QString> classes;
        for (QWidget* w : control->findChildren<QWidget*>()) {
            if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QComboBox*>(w))
                continue;
            bringForward(w);
            if (!w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
                continue;
            if (classes.insert(QString::fromLatin1(w->metaObject()->className())).second)
                found.push_back(w);
        }
        return found;
    }

    // Puts the focus into the widget as the Tab key does, and waits for the window system to have
    // the keyboard on the frame with it.
    static bool focus(TMainFrame_* frame, QWidget* widget)
    {
        bringForward(widget);
        widget->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor(
            [&] {
                return frame->isActiveWindow() && QApplication::focusWidget() == widget
                       && keyboardWindow() == frame->winId();
            },
            tarselsa::test::patienceMs());
    }

    // The X window that has the keyboard.
    static WId keyboardWindow()
    {
        return test::xdotool({QStringLiteral("getwindowfocus")}).trimmed().toULongLong();
    }

    static QString textOf(QWidget* widget)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            return edit->text();
        if (auto* notes = qobject_cast<QPlainTextEdit*>(widget))
            return notes->toPlainText();
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            return combo->currentText();
        if (auto* view = qobject_cast<QAbstractItemView*>(widget))
            return view->currentIndex().data().toString();
        return {};
    }

    std::vector<int> fired;
};

// What a menu key does in the test's document: the command it triggers (0: none, the window
// manager closes the window) and what that command asks, each answered so nothing is done.
struct MenuCommand {
    const char* key;  // as the menus show it
    int action;
    const char* dialog = nullptr;  // the dialog's class, rejected
    int file = -1;                 // a file dialog (0 open, 1 save), cancelled
    QString box = {};              // a box, answered `answer`
    Answer answer = Answer::Ok;
    bool helpMode = false;  // context help mode, left with Esc
};

const MenuCommand kMenuCommands[] = {
    {.key = "Ctrl+N", .action = ID_FILE_NEW, .dialog = "TSelectDeviceDlg_"},
    {.key = "Ctrl+O", .action = ID_FILE_OPEN, .file = 0},
    {.key = "Ctrl+S", .action = ID_FILE_SAVE, .file = 1},
    {.key = "Ctrl+Shift+S", .action = ID_SAVE_AS_MENU, .file = 1},
    {.key = "Ctrl+R", .action = ID_READ_FROM_DEVICE, .dialog = "TSelectSerialPortDlg_", .box = text::NoPortForRead},
    {.key = "Ctrl+W", .action = ID_WRITE_TO_DEVICE, .dialog = "TSelectSerialPortDlg_", .box = text::NoPortForWrite},
    {.key = "Ctrl+E", .action = ID_READ_FROM_PROGRAMMATOR, .dialog = "TSelectSerialPortDlg_", .box = text::NoPortForRead},
    {.key = "Ctrl+Q", .action = ID_WRITE_TO_PROGRAMMATOR, .dialog = "TSelectSerialPortDlg_", .box = text::NoPortForWrite},
    {.key = "Shift+F1", .action = ID_CONTEXT_HELP, .helpMode = true},
    {.key = "Alt+F4", .action = 0, .box = text::AskSave, .answer = Answer::Cancel},
};

}  // namespace

// Every key the menus show, pressed with the focus in a field, list or combo of each kind on the
// device's pages and in the notes pane: the command runs (its dialog or box comes up and is
// answered) and the focus widget keeps its text.
class MenuKeysOnDeviceOnDisplay : public MenuShortcutsOnDisplay, public ::testing::WithParamInterface<const char*> {};

TEST_P(MenuKeysOnDeviceOnDisplay, EveryMenuKeyRunsItsCommandWhereverTheFocusIs)
{
    const char* module = GetParam();
    TMainFrame_* frame = started(module);
    ASSERT_NE(frame, nullptr) << module;

    std::set<QString> shown;
    for (const QAction* menu : frame->menuBar()->actions())
        shown.merge(menuKeys(menu->menu()));
    std::set<QString> covered;
    for (const MenuCommand& c : kMenuCommands)
        covered.insert(QLatin1String(c.key));
    ASSERT_EQ(shown, covered) << "a key the menus show has no case here";

    std::vector<QWidget*> targets = pageWidgets(frame);
    ASSERT_GE(targets.size(), 4u);
    targets.push_back(frame->GetNotesView());
    bool rendered = false;
    for (QWidget* target : targets) {
        const std::string where = std::string(target->metaObject()->className()) + " " + target->objectName().toStdString();
        for (const MenuCommand& c : kMenuCommands) {
            SCOPED_TRACE(where + ", " + c.key);
            ASSERT_TRUE(focus(frame, target)) << "the focus is not in the widget";
            const QString text = textOf(target);
            fired.clear();
            requests.clear();
            platform::ui::ModalDialogScript script(failTest());
            platform::ui::MessageBoxRecorder recorder(failTest());
            QString dialogShown;
            if (c.dialog)
                script.push([&](QDialog* d) {
                    dialogShown = QString::fromLatin1(d->metaObject()->className());
                    // The port dialog that Ctrl+E brings up with the cursor in a field.
                    if (!rendered && QLatin1String(c.key) == QLatin1String("Ctrl+E") && qobject_cast<QLineEdit*>(target))
                        rendered = platform::ui::renderToTestOutput(
                            d, QStringLiteral("menu-key-ctrl-e-from-a-field-%1.png").arg(QLatin1String(module)));
                    d->reject();
                });
            if (c.file >= 0)
                fileAnswers.push_back(std::nullopt);
            if (!c.box.isEmpty())
                recorder.expect(c.answer, c.box.contains(u'%') ? c.box.arg(frame->GetDocument()->GetTitle()) : c.box);

            pressOnDisplay(xdotoolName(QLatin1String(c.key)));
            const bool ran = QTest::qWaitFor(
                [&] {
                    return c.helpMode ? frame->InHelpMode()
                                      : script.pendingSteps() == 0 && recorder.pendingAnswers() == 0 && fileAnswers.empty();
                },
                tarselsa::test::patienceMs());
            EXPECT_TRUE(ran) << "the command did not run";
            if (c.helpMode) {
                pressOnDisplay(QStringLiteral("Escape"));
                EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->InHelpMode(); }, tarselsa::test::patienceMs())) << "Esc did not leave help mode";
            }
            EXPECT_EQ(fired, c.action ? std::vector<int>{c.action} : std::vector<int>{});
            if (c.dialog) {
                EXPECT_EQ(dialogShown, QLatin1String(c.dialog));
            }
            if (c.file >= 0 && ran) {
                EXPECT_TRUE(!requests.empty() && requests.back().save == (c.file == 1));
            }
            EXPECT_EQ(recorder.beeps(), 0);
            EXPECT_EQ(textOf(target), text) << "the key changed the widget";
            fileAnswers.clear();
            ASSERT_EQ(mainFrame(), frame);
        }
    }
    EXPECT_TRUE(rendered);
    frame->CloseWithoutPrompt();
}

// Morlit-2M: masked HEX and event-code edits, lists and combos; Morlit-V: the frequency edit.
INSTANTIATE_TEST_SUITE_P(Pages, MenuKeysOnDeviceOnDisplay, ::testing::Values("Morlit2MComponent", "MorlitComponent"),
                         [](const auto& info) { return std::string(info.param); });

// Select all, copy, cut, paste, undo and redo typed on the keyboard act in the field and in the
// notes pane and run no command.
TEST_F(MenuShortcutsOnDisplay, EditingKeysStayInTheField)
{
    TMainFrame_* frame = started("MorlitComponent");
    ASSERT_NE(frame, nullptr);
    QWidget* control = frame->GetFormView()->GetControlWidget();
    ASSERT_NE(control, nullptr);
    showEveryPage(control);
    QLineEdit* field = nullptr;
    for (auto* edit : control->findChildren<TIntegerValueEdit_*>())
        if (edit->isEnabled() && !field)
            field = edit;
    ASSERT_NE(field, nullptr);

    struct Step {
        const char* keys;
        const char* text;      // the widget's text after the keys
        const char* selected;  // its selected text
        const char* clipboard;
    };
    const Step steps[] = {
        {"ctrl+a", "12", "12", "-"},  {"ctrl+c", "12", "12", "12"}, {"ctrl+x", "", "", "12"},
        {"ctrl+v", "12", "", "12"},  {"ctrl+z", "", "", "12"},    {"ctrl+shift+z", "12", "", "12"},
    };
    for (QWidget* target : {static_cast<QWidget*>(field), static_cast<QWidget*>(frame->GetNotesView())}) {
        SCOPED_TRACE(target->metaObject()->className());
        ASSERT_TRUE(focus(frame, target));
        QGuiApplication::clipboard()->setText(QStringLiteral("-"));
        pressOnDisplay(QStringLiteral("ctrl+a"));
        pressOnDisplay(QStringLiteral("Delete"));
        pressOnDisplay(QStringLiteral("1 2"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(target) == QLatin1String("12"); }, tarselsa::test::patienceMs()))
            << textOf(target).toStdString();
        fired.clear();
        for (const Step& s : steps) {
            SCOPED_TRACE(s.keys);
            pressOnDisplay(QLatin1String(s.keys));
            const auto* edit = qobject_cast<QLineEdit*>(target);
            const auto* notes = qobject_cast<QPlainTextEdit*>(target);
            const auto selected = [&] { return edit ? edit->selectedText() : notes->textCursor().selectedText(); };
            // The keys reach the field through the X server, later the busier the machine.
            (void)QTest::qWaitFor(
                [&] {
                    return textOf(target) == QLatin1String(s.text) && selected() == QLatin1String(s.selected) &&
                           QGuiApplication::clipboard()->text() == QLatin1String(s.clipboard);
                },
                tarselsa::test::patienceMs());
            EXPECT_EQ(textOf(target), QLatin1String(s.text));
            EXPECT_EQ(selected(), QLatin1String(s.selected));
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QLatin1String(s.clipboard));
            EXPECT_EQ(QApplication::focusWidget(), target);
        }
        EXPECT_TRUE(fired.empty()) << "a menu command ran: " << fired.front();
    }
    frame->CloseWithoutPrompt();
}
