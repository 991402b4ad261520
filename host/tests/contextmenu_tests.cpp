// The context menu of a field on a real X display: a right click opens it with the keyboard focus
// going to the menu, and a click on "Вставить" pastes. Opening it is no leaving of the field: no
// correction runs before the paste, and the paste over the whole text gives the value pasted.
#include "hostfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include "common/alarmpanels/eventcodeedit.h"
#include "common/transmitters/frequencyedits.h"
#include "platform/ui/render.h"

using namespace hosttest;

namespace {

using tarselsa::test::clickOnScreen;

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

class ContextMenuOnDisplay : public HostFixture {};

}  // namespace

TEST_F(ContextMenuOnDisplay, ItsPasteGivesThePastedValueAndOpeningItCorrectsNothing)
{
    ASSERT_NE(registerModule(QStringLiteral("libMorlitComponent.so")), nullptr);
    startedApp(titleOf("MorlitComponent"));
    TMainFrame_* frame = mainFrame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QWidget* control = frame->GetFormView()->GetControlWidget();
    ASSERT_NE(control, nullptr);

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
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isActiveWindow() && QApplication::focusWidget() == c.field; }));
        c.start();
        c.field->selectAll();
        const int beeps = boxes->beeps();
        QGuiApplication::clipboard()->setText(c.clip);

        clickOnScreen(c.field->mapToGlobal(c.field->rect().center()), 3);
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
            << "no context menu";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        EXPECT_EQ(c.field->text().toStdString(), c.shown.toStdString()) << "corrected as the menu opened";
        QAction* paste = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste")))
                paste = action;
        ASSERT_NE(paste, nullptr);
        EXPECT_TRUE(platform::ui::renderToTestOutput(
            menu, QStringLiteral("context-menu-%1.png").arg(QLatin1String(c.field->metaObject()->className()))));
        clickOnScreen(menu->mapToGlobal(menu->actionGeometry(paste).center()), 1);
        EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.field->text() == c.expected; })) << c.field->text().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), c.field);
        EXPECT_EQ(boxes->beeps(), beeps) << "nothing corrected before the field is left";
    }
    frame->CloseWithoutPrompt();
}
