// With two document windows, the dialogs and boxes of a command come over the window it was given
// in, centred on it, and closing them leaves that window active.
#include "hostfixture.h"

#include <algorithm>
#include <cstring>

#include <QAction>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "host/resource.h"
#include "platform/registry/registry.h"
#include "tests/support/devices.h"

using namespace hosttest;

namespace {

// Where a dialog or box came up.
struct Shown {
    QString title;
    QWidget* parent = nullptr;  // the window it was given
    QPoint centre;
};

Shown shownOf(QWidget* w)
{
    return {w->windowTitle(), w->parentWidget() ? w->parentWidget()->window() : nullptr, w->frameGeometry().center()};
}

// Answers each real message box that comes up with the next button, noting where it came up.
class RealBoxes {
public:
    explicit RealBoxes(std::vector<QMessageBox::StandardButton> answers) : m_answers(answers.begin(), answers.end())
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
        if (!box || !box->isVisible() || m_answers.empty())
            return;
        shown.push_back(shownOf(box));
        texts.push_back(box->text());
        const QMessageBox::StandardButton answer = m_answers.front();
        m_answers.pop_front();
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else
            box->reject();
    }

    std::deque<QMessageBox::StandardButton> m_answers;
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
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The dialog sits over `window`, centred on it, and once closed leaves it active.
    void expectOver(const Shown& shown, QWidget* window)
    {
        SCOPED_TRACE(shown.title.toStdString());
        EXPECT_EQ(shown.parent, window);
        const QPoint off = shown.centre - window->frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), 8) << "off by " << off.x() << ", " << off.y();
    }
    void expectActive(QWidget* window)
    {
        flushEvents();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << "the window is not active again";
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
