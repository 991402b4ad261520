// The context menu of a field on a real X display: a right click opens it with the keyboard focus
// going to the menu, and a click on "Вставить" pastes. Opening it is no leaving of the field: no
// correction runs before the paste, and the paste over the whole text gives the value pasted.
// Neither is opening the window's menu bar.
#include "hostfixture.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>
#include <initializer_list>

#include "common/alarmpanels/eventcodeedit.h"
#include "common/transmitters/frequencyedits.h"
#include "platform/ui/render.h"

using namespace hosttest;

namespace {

using tarselsa::test::clickOnScreen;
using tarselsa::test::xdotool;

// The first edit of the class that the installer can reach, its page in front.
template <class Edit>
Edit* reachableEdit(QWidget* control)
{
    showEveryPage(control);
    for (Edit* edit : control->findChildren<Edit*>()) {
        bringForward(edit);
        if (edit->isVisible() && edit->isEnabled())
            return edit;
    }
    return nullptr;
}

class ContextMenuOnDisplay : public HostFixture {
protected:
    // The control of a new Morlit-V document, its frame shown and active; null when it is not.
    QWidget* morlitShown()
    {
        if (!registerModule(QStringLiteral("libMorlitComponent.so")))
            return nullptr;
        startedApp(titleOf("MorlitComponent"));
        TMainFrame_* frame = mainFrame();
        if (!frame)
            return nullptr;
        frame->show();
        return QTest::qWaitForWindowActive(frame, tarselsa::test::patienceMs()) ? frame->GetFormView()->GetControlWidget() : nullptr;
    }
};

}  // namespace

TEST_F(ContextMenuOnDisplay, ItsPasteGivesThePastedValueAndOpeningItCorrectsNothing)
{
    QWidget* control = morlitShown();
    ASSERT_NE(control, nullptr) << "no Morlit-V window";
    TMainFrame_* frame = mainFrame();

    struct Case {
        QLineEdit* field;
        std::function<void()> start;  // a value the field corrects on leaving
        QString shown, clip, expected;
    };
    auto* frequency = reachableEdit<TFrequencyNumericalValueEdit_>(control);
    auto* code = reachableEdit<TEventCodeEdit_>(control);
    ASSERT_TRUE(frequency && code);
    const Case cases[] = {
        {frequency, [frequency] { frequency->SetValue(0); }, QStringLiteral("000 000,000"), QStringLiteral("146005"),
         QStringLiteral("146 005,000")},
        {code, [code] { code->SetCode(QStringLiteral("TS")); }, QStringLiteral("TS"), QStringLiteral("QQ"),
         QStringLiteral("QQ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->metaObject()->className());
        bringForward(c.field);
        c.field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isActiveWindow() && QApplication::focusWidget() == c.field; }, tarselsa::test::patienceMs()));
        c.start();
        c.field->selectAll();
        const int beeps = boxes->beeps();
        QGuiApplication::clipboard()->setText(c.clip);

        clickOnScreen(c.field->mapToGlobal(c.field->rect().center()), 3);
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, tarselsa::test::patienceMs()))
            << "no context menu";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, tarselsa::test::patienceMs()));
        EXPECT_EQ(c.field->text().toStdString(), c.shown.toStdString()) << "corrected as the menu opened";
        QAction* paste = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste")))
                paste = action;
        ASSERT_NE(paste, nullptr);
        EXPECT_TRUE(platform::ui::renderToTestOutput(
            menu, QStringLiteral("context-menu-%1.png").arg(QLatin1String(c.field->metaObject()->className()))));
        clickOnScreen(menu->mapToGlobal(menu->actionGeometry(paste).center()), 1);
        EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, tarselsa::test::patienceMs()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.field->text() == c.expected; }, tarselsa::test::patienceMs())) << c.field->text().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), c.field);
        EXPECT_EQ(boxes->beeps(), beeps) << "nothing corrected before the field is left";
    }
    frame->CloseWithoutPrompt();
}

// The menu bar opened with the cursor in a Morlit-V frequency typed as 100 000,000 (below the band,
// which corrects it to 146 000,000): a click on "Файл" and Alt take the focus from the field, and
// Escape (twice after the click: the first closes the menu) gives it back, with nothing corrected
// and no beep. A save started while the menu bar holds the focus (Alt, then Ctrl+S) takes the
// field's correction, and so does going on from the menu bar to another field.
TEST_F(ContextMenuOnDisplay, OpeningTheMenuBarIsNoLeavingOfTheField)
{
    QWidget* control = morlitShown();
    ASSERT_NE(control, nullptr) << "no Morlit-V window";
    TMainFrame_* frame = mainFrame();
    auto* frequency = reachableEdit<TFrequencyNumericalValueEdit_>(control);
    ASSERT_NE(frequency, nullptr);
    QLineEdit* other = nullptr;
    for (auto* edit : control->findChildren<QLineEdit*>())
        if (edit != frequency && edit->isVisible() && edit->isEnabled() && !other)
            other = edit;
    ASSERT_NE(other, nullptr);
    QMenuBar* bar = frame->menuBar();
    QAction* file = bar->actions().value(0);
    ASSERT_TRUE(file && file->text() == QStringLiteral("&Файл"));

    const auto typeBelowTheBand = [&] {
        clickOnScreen(frequency->mapToGlobal(QPoint(3, frequency->height() / 2)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == frequency; }, tarselsa::test::patienceMs()));
        xdotool({QStringLiteral("key"), QStringLiteral("Home")});
        xdotool({QStringLiteral("type"), QStringLiteral("100000000")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return frequency->text() == QStringLiteral("100 000,000"); }, tarselsa::test::patienceMs()))
            << frequency->text().toStdString();
    };
    const auto key = [](const char* keys) { xdotool({QStringLiteral("key"), QLatin1String(keys)}); };
    // Half a second between the keys, the program running meanwhile.
    const auto atAPersonsPace = [&](std::initializer_list<const char*> keys) {
        for (const char* k : keys) {
            key(k);
            QTest::qWait(500);
        }
    };
    const auto menuBarOpen = [&] { return QApplication::activePopupWidget() || QApplication::focusWidget() == bar; };

    typeBelowTheBand();
    const int beeps = boxes->beeps();
    struct Way {
        const char* name;
        std::function<void()> open;
        int escapes;
    };
    const Way ways[] = {
        {"a click on Файл", [&] { clickOnScreen(bar->mapToGlobal(bar->actionGeometry(file).center())); }, 2},
        {"Alt", [&] { key("alt"); }, 1},
        // An arrow key that moves in a menu gives the menu the focus (gave 146 000,000 with a beep).
        {"Alt, Down, Down at a person's pace", [&] { atAPersonsPace({"alt", "Down", "Down"}); }, 2},
        {"Alt, then \"Правка\" > \"Установить коды по умолчанию\" by keys",
         [&] { atAPersonsPace({"alt", "Right", "Down", "Right", "Down"}); }, 3},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.open();
        ASSERT_TRUE(QTest::qWaitFor(menuBarOpen, tarselsa::test::patienceMs())) << "the menu bar did not open";
        if (way.escapes >= 2) {
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, tarselsa::test::patienceMs())) << "no menu";
        }
        EXPECT_EQ(frequency->text().toStdString(), "100 000,000") << "corrected as the menu bar opened";
        for (int i = 1; i <= way.escapes; ++i) {
            key("Escape");
            // A submenu closes into its menu, a menu into the bar, the bar into the field.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return i < way.escapes - 1 ? QApplication::activePopupWidget() != nullptr
                       : i < way.escapes   ? !QApplication::activePopupWidget() && QApplication::focusWidget() == bar
                                           : QApplication::focusWidget() == frequency;
            }, tarselsa::test::patienceMs())) << "Escape " << i;
        }
        EXPECT_EQ(frequency->text().toStdString(), "100 000,000");
        EXPECT_EQ(boxes->beeps(), beeps);
    }

    // Alt, then Ctrl+S: the save corrects the field first, and the file holds what the field shows.
    key("alt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == bar; }, tarselsa::test::patienceMs()));
    const QString saved = path(QStringLiteral("menubar.tsl"));
    answerFile(saved);
    key("ctrl+s");
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileAnswers.empty() && QFile::exists(saved); }, tarselsa::test::patienceMs())) << "not saved";
    EXPECT_EQ(frequency->text().toStdString(), "146 000,000");
    EXPECT_TRUE(readFile(saved).contains("mdFreq1=146000,000")) << readFile(saved).toStdString();
    EXPECT_EQ(boxes->beeps(), beeps + 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == frequency; }, tarselsa::test::patienceMs()));

    // Alt, then a click on another field: the field is left.
    typeBelowTheBand();
    key("alt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == bar; }, tarselsa::test::patienceMs()));
    clickOnScreen(other->mapToGlobal(other->rect().center()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == other; }, tarselsa::test::patienceMs()));
    EXPECT_EQ(frequency->text().toStdString(), "146 000,000") << "not corrected on leaving";
    EXPECT_EQ(boxes->beeps(), beeps + 2);
    frame->CloseWithoutPrompt();
}
