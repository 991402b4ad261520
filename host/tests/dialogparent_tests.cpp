// With two document windows, the dialogs and boxes of a command come over the window it was given
// in, centred on it, and closing them leaves that window active. Offscreen, and on an X display
// with a window manager (the ...OnDisplay suite).
#include "hostfixture.h"

#include <algorithm>
#include <cstring>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "common/alarmpanels/eventcodeedit.h"
#include "common/alarmpanels/groups.h"
#include "components/radio/pindrelsamodel.h"
#include "host/resource.h"
#include "platform/registry/registry.h"
#include "platform/ui/render.h"
#include "tests/support/devices.h"

using namespace hosttest;

namespace {

// Where a dialog or box came up.
struct Shown {
    QString title;
    QWidget* parent = nullptr;  // the window it was given
    QPoint centre;
};

// How far a dialog's centre may be from its window's on the X display (the frames' borders).
constexpr int kSlackOnDisplay = 40;

using tarselsa::test::clickOnScreen;
using tarselsa::test::frameOnScreen;
using tarselsa::test::xdotool;

// The window manager frames and places a window a moment after it is shown and active, the later
// the busier the machine: waits, as long as the build allows, until the dialog is framed and
// centred on the window it was given. False when it never is.
bool placedOverItsWindow(QWidget* w)
{
    const QWidget* window = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return QTest::qWaitFor(
        [&] {
            const QRect frame = frameOnScreen(w);
            return frame != w->geometry() &&
                   (!window || (frame.center() - frameOnScreen(window).center()).manhattanLength() <= kSlackOnDisplay);
        },
        tarselsa::test::patienceMs());
}

Shown shownOf(QWidget* w)
{
    return {w->windowTitle(), w->parentWidget() ? w->parentWidget()->window() : nullptr, frameOnScreen(w).center()};
}

// The whole screen as the window system shows it, into the test output.
void saveScreen(const QString& name)
{
    const QString file = platform::ui::testOutputPath(QStringLiteral("dialog-parents/") + name);
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath()))
        return;
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(file)) << file.toStdString();
}

// Answers each real message box that comes up with the next button, noting where it came up.
// `onDisplay`: the box is first waited for until the window manager has made it active, the screen
// is saved to the test output under that name with the box's number, and the button is clicked
// with the mouse through the X server.
class RealBoxes {
public:
    explicit RealBoxes(std::vector<QMessageBox::StandardButton> answers, const QString& onDisplay = {})
        : m_answers(answers.begin(), answers.end()), m_picture(onDisplay)
    {
        m_previous = platform::ui::setMessageBoxHandler({});
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }
    ~RealBoxes()
    {
        platform::ui::setMessageBoxHandler(m_previous);
        EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " box(es) never came";
    }
    std::vector<Shown> shown;
    std::vector<QString> texts;

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (m_busy || !box || !box->isVisible() || box == m_answered || m_answers.empty())
            return;
        if (!m_picture.isEmpty()) {
            m_busy = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(box, tarselsa::test::patienceMs())) << box->text().toStdString();
            EXPECT_TRUE(placedOverItsWindow(box)) << box->text().toStdString();
            m_busy = false;
        }
        shown.push_back(shownOf(box));
        texts.push_back(box->text());
        QAbstractButton* button = box->button(m_answers.front());
        m_answers.pop_front();
        m_answered = box;  // a click through the X server takes effect later
        if (!button) {
            box->reject();
        } else if (m_picture.isEmpty()) {
            button->click();
        } else {
            saveScreen(QStringLiteral("%1-box%2.png").arg(m_picture).arg(shown.size()));
            // From the box's place: its mapping to the screen may still hold where it was made.
            clickOnScreen(box->geometry().topLeft() + button->mapTo(box, button->rect().center()));
        }
    }

    std::deque<QMessageBox::StandardButton> m_answers;
    QString m_picture;
    QPointer<QMessageBox> m_answered;
    bool m_busy = false;
    platform::ui::MessageBoxHandler m_previous;
    QTimer m_timer;
};

class DialogParent : public HostFixture {
protected:
    // Two document windows apart from each other, the second one active.
    void openTwoWindows(const QString& device = kTestDeviceTitle)
    {
        startedApp(kTestDeviceTitle);
        chooseDevice(device);
        ASSERT_TRUE(app->OnFileNew());
        ASSERT_EQ(app->Frames().size(), 2u);
        first = app->Frames()[0];
        second = app->Frames()[1];
        ASSERT_EQ(app->GetMainWindow(), first);
        first->setGeometry(0, 0, 900, 700);
        second->setGeometry(960, 340, 900, 700);
        activate(second);
    }
    static void activate(QWidget* window)
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, tarselsa::test::patienceMs()));
    }
    // The dialog sits over `window`, centred on it (within `slack` pixels).
    static void expectOver(const Shown& shown, QWidget* window, int slack = 8)
    {
        SCOPED_TRACE(shown.title.toStdString());
        EXPECT_EQ(shown.parent, window);
        const QPoint off = shown.centre - frameOnScreen(window).center();
        EXPECT_LE(off.manhattanLength(), slack) << "off by " << off.x() << ", " << off.y();
    }
    void expectActive(QWidget* window)
    {
        flushEvents();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, tarselsa::test::patienceMs())) << "the window is not active again";
        EXPECT_EQ(QApplication::activeWindow(), window);
    }
    // The next modal dialog is noted and cancelled.
    void noteAndCancel(std::vector<Shown>& into)
    {
        dialogs->push([&into](QDialog* d) {
            into.push_back(shownOf(d));
            d->reject();
        });
    }

    TMainFrame_* first = nullptr;
    TMainFrame_* second = nullptr;
};

}  // namespace

// The toolbar's "COM", the About box and New's device list of the second window come over the
// second window, which is active again when they close; "COM" of the first over the first.
TEST_F(DialogParent, ApplicationCommandsComeOverTheirWindow)
{
    openTwoWindows();
    const struct {
        TMainFrame_* frame;
        int command;
    } cases[] = {
        {second, tarselsa::ID_SERIAL_PORT},
        {second, tarselsa::ID_APP_ABOUT},
        {second, tarselsa::ID_FILE_NEW},  // its device list
        {first, tarselsa::ID_SERIAL_PORT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        activate(c.frame);
        std::vector<Shown> shown;
        noteAndCancel(shown);
        QAction* action = c.frame->Action(c.command);
        // Clicked on the toolbar, as the user does.
        auto* button = qobject_cast<QToolButton*>(c.frame->findChild<QToolBar*>()->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_EQ(shown.size(), 1u);
        expectOver(shown[0], c.frame);
        expectActive(c.frame);
    }
}

// A read from the second window: the COM-port dialog it asks for first, the box that no port was
// chosen, and after a failed link the port question and the COM-port dialog it offers, all over
// the second window.
TEST_F(DialogParent, ReadsPortDialogAndQuestionsComeOverTheirWindow)
{
    openTwoWindows();
    std::vector<Shown> dialogsShown;
    {
        RealBoxes boxes({QMessageBox::Ok});
        noteAndCancel(dialogsShown);
        second->Action(tarselsa::ID_READ_FROM_DEVICE)->trigger();
        ASSERT_EQ(dialogsShown.size(), 1u);
        expectOver(dialogsShown[0], second);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.texts[0], QStringLiteral("Вы должны задать номер COM-порта!!!"));
        expectOver(boxes.shown[0], second);
    }
    expectActive(second);

    // A port whose device is missing: the link fails, "Да" offers the port dialog, "Отмена" ends.
    ASSERT_TRUE(platform::reg::Registry::instance().setString(platform::reg::Hive::CurrentUser,
                                                              "Software\\Brondal\\TarselSA\\Ports", "COM3",
                                                              path(QStringLiteral("no-such-port")).toStdString()));
    app->SetSerialPort(3);
    {
        RealBoxes boxes({QMessageBox::Yes, QMessageBox::Cancel});
        noteAndCancel(dialogsShown);
        second->Action(tarselsa::ID_READ_FROM_DEVICE)->trigger();
        ASSERT_EQ(dialogsShown.size(), 2u);
        expectOver(dialogsShown[1], second);
        ASSERT_EQ(boxes.shown.size(), 2u);
        for (const Shown& box : boxes.shown)
            expectOver(box, second);
    }
    expectActive(second);
    EXPECT_EQ(app->Frames().size(), 2u);
}

// The Morlit-2M key dialog of the second window, the COM-port dialog that "Считать" asks for
// without a port, and the box that no port was chosen: each over its own window, the second
// window active again at the end.
TEST_F(DialogParent, KeyReadDialogsComeOverTheirWindow)
{
    const auto& morlit = *std::find_if(tarselsa::test::kDeviceModules.begin(), tarselsa::test::kDeviceModules.end(),
                                       [](const auto& m) { return std::strcmp(m.module, "Morlit2MComponent") == 0; });
    if (!registerModule(QStringLiteral("libMorlit2MComponent.so")))
        GTEST_SKIP() << "the Morlit-2M module is not built";
    openTwoWindows(QString::fromUtf8(morlit.title));
    auto* tabs = second->GetFormView()->GetControlWidget()->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(2);
    auto* change = child<QPushButton>(tabs->widget(2), {"16", "3"});
    ASSERT_NE(change, nullptr);

    std::vector<Shown> shown;
    QWidget* keyDialog = nullptr;
    RealBoxes boxes({QMessageBox::Ok});
    dialogs->push([&](QDialog* d) {
        keyDialog = d;
        shown.push_back(shownOf(d));
        noteAndCancel(shown);
        child<QPushButton>(d, {"1", "3"})->click();  // "Считать"
        d->reject();
    });
    change->click();
    ASSERT_EQ(shown.size(), 2u);
    expectOver(shown[0], second);  // the key dialog
    expectOver(shown[1], second);  // the COM-port dialog
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.texts[0], QStringLiteral("Вы должны задать номер COM-порта!!!"));
    expectOver(boxes.shown[0], keyDialog);
    expectActive(second);
}

// The boxes a device page shows for its window, asked for while the other window is the active
// one: the ZMF question of a Morlit-V event-code format pick, and the stand-alone's auto-test
// interval correction at a save with "20" still typed in its field. Each comes over the page's
// window, which is active again after it.
TEST_F(DialogParent, DevicePageBoxesComeOverThePagesWindow)
{
    const struct {
        const char* module;
        QMessageBox::StandardButton answer;
        QString text;
    } cases[] = {
        {"MorlitComponent", QMessageBox::No,
         QStringLiteral("Введённое значение параметра соответствует формату NewZMF.\n"
                        "Установить значения кодов событий по умолчанию для этого формата?")},
        {"PindrelSAComponent", QMessageBox::Ok, QString::fromUtf8(pindrelsa::text::kAutoTestCorrected)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        ASSERT_NE(registerModule(QStringLiteral("lib%1.so").arg(QLatin1String(c.module))), nullptr);
        openTwoWindows(titleOf(c.module));
        QWidget* page = second->GetFormView()->GetControlWidget();
        activate(first);
        {
            RealBoxes boxes({c.answer});
            if (c.answer == QMessageBox::No) {
                auto* combo = page->findChild<TZMFVersionComboBox_*>();
                ASSERT_NE(combo, nullptr);
                combo->setCurrentIndex(1);
                emit combo->activated(1);
            } else {
                auto* traffic = page->findChild<TTrafficEdit_*>();
                ASSERT_NE(traffic, nullptr);
                traffic->AutoTestEdit().setText(QStringLiteral("20"));
                EXPECT_TRUE(second->GetDocument()->DoSave(path(QStringLiteral("sa.dmp"))));
            }
            ASSERT_EQ(boxes.texts, std::vector<QString>{c.text});
            expectOver(boxes.shown[0], second);
        }
        expectActive(second);
        app.reset();
        flushEvents();
    }
}

namespace {

// On an X display with a window manager, which places the windows and makes them active; for a
// moment after a modal box closes no window of the program is active. The program's own file
// dialog runs.
class DialogParentsOnDisplay : public DialogParent {
protected:
    void SetUp() override
    {
        DialogParent::SetUp();
        TTarselSADocManager_::SetFileNameHook({});
    }

    // Two document windows side by side, the second made active by a click on its title bar.
    void openTwoWindowsOnDisplay(const QString& device = kTestDeviceTitle)
    {
        startedApp(device);
        first = app->GetMainWindow();
        first->setGeometry(10, 40, 900, 700);
        // Up on the screen before the next command, as for a user.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(first, tarselsa::test::patienceMs()));
        chooseDevice(device);
        ASSERT_TRUE(app->OnFileNew());
        ASSERT_EQ(app->Frames().size(), 2u);
        second = app->Frames()[1];
        second->setGeometry(1000, 330, 900, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(second, tarselsa::test::patienceMs()));
        // Both placed by the window manager, as their title bars are clicked.
        const std::pair<QWidget*, QPoint> places[] = {{first, {10, 40}}, {second, {1000, 330}}};
        for (const auto& place : places)
            ASSERT_TRUE(QTest::qWaitFor([&] { return place.first->geometry().topLeft() == place.second; },
                                        tarselsa::test::patienceMs()))
                << "the window manager did not put the window at " << place.second.x() << ", " << place.second.y();
        clickTitleBar(second);
    }

    // A click on the window's title bar, which the window manager answers by making it active.
    static void clickTitleBar(QWidget* window)
    {
        ASSERT_TRUE(QTest::qWaitFor([window] { return frameOnScreen(window).top() < window->geometry().top(); },
                                    tarselsa::test::patienceMs()))
            << "the window manager gave the window no title bar";
        const QRect frame = frameOnScreen(window);
        clickOnScreen({frame.center().x(), (frame.top() + window->geometry().top()) / 2});
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, tarselsa::test::patienceMs()));
    }

    // The next modal dialog: once the window manager has made it active it is noted and rendered,
    // then `answer` runs on it (cancelled without one).
    void noteOnDisplay(std::vector<Shown>& into, const QString& picture, std::function<void(QDialog*)> answer = {})
    {
        dialogs->push([&into, picture, answer](QDialog* d) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(d, tarselsa::test::patienceMs())) << d->windowTitle().toStdString();
            EXPECT_TRUE(placedOverItsWindow(d)) << d->windowTitle().toStdString();
            into.push_back(shownOf(d));
            saveScreen(picture + QStringLiteral("-screen.png"));
            EXPECT_TRUE(platform::ui::renderToTestOutput(d, QStringLiteral("dialog-parents/%1.png").arg(picture)));
            if (answer)
                answer(d);
            else
                d->reject();
        });
    }
    static void expectOverOnDisplay(const Shown& shown, QWidget* window) { expectOver(shown, window, kSlackOnDisplay); }

    // Once nothing modal is left: `window` is the active window.
    static void expectActiveOnDisplay(QWidget* window)
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, tarselsa::test::patienceMs()));
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, tarselsa::test::patienceMs())) << "the window is not active again";
        EXPECT_EQ(QApplication::activeWindow(), window);
    }

    static QToolButton* toolButton(TMainFrame_* frame, int command)
    {
        return qobject_cast<QToolButton*>(frame->findChild<QToolBar*>()->widgetForAction(frame->Action(command)));
    }
};

}  // namespace

// Alt+F4 on the second window with unsaved changes and "Да" clicked in the real question: Save As
// comes over the second window; cancelled, it leaves that window open and active.
TEST_F(DialogParentsOnDisplay, SaveAsAfterTheCloseQuestionComesOverTheWindowClosed)
{
    openTwoWindowsOnDisplay();
    TNotesView_* notes = second->GetNotesView();
    QTest::mouseClick(notes->viewport(), Qt::LeftButton);
    QTest::keyClicks(notes, QStringLiteral("changed"));
    ASSERT_TRUE(second->GetDocument()->IsModified());

    std::vector<Shown> shown;
    noteOnDisplay(shown, QStringLiteral("save-as-after-close-question"));
    RealBoxes boxes({QMessageBox::Yes}, QStringLiteral("close-question"));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});  // the window manager closes the active window
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.empty() && !QApplication::activeModalWidget(); }, tarselsa::test::patienceMs()));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.texts[0], tarselsa::text::AskSave.arg(second->GetDocument()->GetTitle()));
    expectOverOnDisplay(boxes.shown[0], second);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, tarselsa::text::SaveAsTitle);
    expectOverOnDisplay(shown[0], second);
    EXPECT_EQ(app->Frames().size(), 2u);
    expectActiveOnDisplay(second);
}

// A write from the second Morlit-V window whose frequency needs retraining, no COM port chosen: the
// retraining notice, the COM-port dialog after it and the box that no port was chosen all come
// over the second window, which is active again at the end. Both writes.
TEST_F(DialogParentsOnDisplay, WritesPortDialogAfterTheRetrainingNoticeComesOverItsWindow)
{
    ASSERT_NE(registerModule(QStringLiteral("libMorlitComponent.so")), nullptr);
    openTwoWindowsOnDisplay(titleOf("MorlitComponent"));
    QLineEdit* frequency = nullptr;
    for (auto* edit : second->GetFormView()->GetControlWidget()->findChildren<QLineEdit*>())
        if (!frequency && edit->inherits("TFrequencyNumericalValueEdit_"))
            frequency = edit;
    ASSERT_NE(frequency, nullptr);
    for (QWidget* w = frequency; w->parentWidget(); w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
            tabs->setCurrentWidget(w);  // its page to the front, as a click on the tab does
    ASSERT_TRUE(QTest::qWaitFor([frequency] { return frequency->isVisible(); }, tarselsa::test::patienceMs()));
    QTest::mouseClick(frequency, Qt::LeftButton, {}, QPoint(3, frequency->height() / 2));
    QTest::keyClick(frequency, Qt::Key_Home);
    QTest::keyClicks(frequency, QStringLiteral("146012500"));  // between the codes of the table

    for (const int command : {tarselsa::ID_WRITE_TO_DEVICE, tarselsa::ID_WRITE_TO_PROGRAMMATOR}) {
        SCOPED_TRACE(command);
        const QString picture = QStringLiteral("write-%1").arg(command);
        std::vector<Shown> shown;
        noteOnDisplay(shown, picture + QStringLiteral("-port-dialog"));
        RealBoxes boxes({QMessageBox::Ok, QMessageBox::Ok}, picture);
        toolButton(second, command)->click();
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Возможно, потребуется ручная подстройка")))
            << boxes.texts[0].toStdString();
        expectOverOnDisplay(boxes.shown[0], second);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QStringLiteral("Выбрать COM-порт"));
        expectOverOnDisplay(shown[0], second);
        EXPECT_EQ(boxes.texts[1], tarselsa::text::NoPortForWrite);
        expectOverOnDisplay(boxes.shown[1], second);
        expectActiveOnDisplay(second);
    }
}

// Each command of the second window clicked while the first window is the active one (a window
// system may deliver the click before the activation): its dialogs and boxes come over the second
// window, which is active when they are closed. The open's file dialog is answered with a file, so
// that the device list follows it; every other dialog is cancelled and every box answered "OK".
TEST_F(DialogParentsOnDisplay, EveryCommandsDialogsComeOverItsWindowWhicheverIsActive)
{
    openTwoWindowsOnDisplay();
    QTest::mouseClick(second->GetNotesView()->viewport(), Qt::LeftButton);
    QTest::keyClicks(second->GetNotesView(), QStringLiteral("changed"));  // "Сохранить" is offered
    const QString dump = path(QStringLiteral("open.dmp"));
    writeFile(dump, QByteArray(256, '\0'));
    const QString ports = QStringLiteral("Выбрать COM-порт");
    const QString devices = QStringLiteral("Выбрать тип программируемого устройства");
    using namespace tarselsa;
    const struct {
        int command;
        const char* picture;
        std::vector<QString> dialogs;  // titles, in order
        std::vector<QString> boxes;    // texts, in order
    } cases[] = {
        {ID_FILE_NEW, "new", {devices}, {}},
        {ID_FILE_OPEN, "open", {text::OpenTitle, devices}, {}},
        {ID_FILE_SAVE, "save", {text::SaveAsTitle}, {}},
        {ID_READ_FROM_DEVICE, "read-device", {ports}, {text::NoPortForRead}},
        {ID_WRITE_TO_DEVICE, "write-device", {ports}, {text::NoPortForWrite}},
        {ID_READ_FROM_PROGRAMMATOR, "read-programmer", {ports}, {text::NoPortForRead}},
        {ID_WRITE_TO_PROGRAMMATOR, "write-programmer", {ports}, {text::NoPortForWrite}},
        {ID_SERIAL_PORT, "port", {ports}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        clickTitleBar(first);
        std::vector<Shown> shown;
        for (std::size_t i = 0; i < c.dialogs.size(); ++i) {
            const QString picture = QStringLiteral("%1-dialog%2").arg(QLatin1String(c.picture)).arg(i + 1);
            if (c.command == ID_FILE_OPEN && i == 0) {
                noteOnDisplay(shown, picture, [&dump](QDialog* d) {
                    auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(name, nullptr);
                    QTest::keyClicks(name, dump);
                    QTest::keyClick(name, Qt::Key_Return);
                });
            } else {
                noteOnDisplay(shown, picture);
            }
        }
        RealBoxes boxes(std::vector<QMessageBox::StandardButton>(c.boxes.size(), QMessageBox::Ok),
                        QLatin1String(c.picture));
        QTest::mouseClick(toolButton(second, c.command), Qt::LeftButton);
        EXPECT_EQ(shown.size(), c.dialogs.size());
        for (std::size_t i = 0; i < std::min(shown.size(), c.dialogs.size()); ++i) {
            EXPECT_EQ(shown[i].title, c.dialogs[i]);
            expectOverOnDisplay(shown[i], second);
        }
        EXPECT_EQ(boxes.texts, c.boxes);
        for (const Shown& box : boxes.shown)
            expectOverOnDisplay(box, second);
        expectActiveOnDisplay(second);
        EXPECT_EQ(app->Frames().size(), 2u);
    }
}
