/*
 * Tests for scripted modal dialogs, tool and progress windows, help requests and the F1 help note.
 * ModalDialogScript holds queued steps; each runModal call takes the next step and runs it while
 * the dialog is up, and faults go to the callback given to the script. Progress windows are
 * checked for hiding while a message box or modal dialog is up, whether a real box or a handler
 * answers it. HelpRecorder catches showHelp requests while it exists; after it, requests show a
 * note window that the user dismisses.
 */
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/help.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/render.h"
#include "testapp.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

using namespace platform::ui;

namespace {

// Turns each report from a script into a non-fatal gtest failure, so the test keeps running and
// later checks still report.
auto failTest = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };

TEST(UiModalDialogScript, StepsRunInsideTheLiveModalDialog)
{
    test::app();
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Добавление TouchMemory-ключа"));
    auto* edit = new QLineEdit(&dialog);

    // Steps are used in push order, one for each runModal call: the first accepts, the second ends
    // with code 7, and the third does nothing, so the script rejects the dialog it leaves open.
    ModalDialogScript script(failTest);
    script.push([&](QDialog* d) {
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->isModal());
        edit->setText(QStringLiteral("42"));
        d->accept();
    });
    script.push([](QDialog* d) { d->done(7); });
    script.push([](QDialog*) {});  // leaves it open: rejected

    EXPECT_EQ(runModal(&dialog), QDialog::Accepted);
    EXPECT_EQ(edit->text(), QStringLiteral("42"));
    EXPECT_EQ(runModal(&dialog), 7);
    EXPECT_EQ(runModal(&dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    // One title is recorded for each modal run, three here, including the run whose step did
    // nothing.
    EXPECT_EQ(script.titles().size(), 3u);
    EXPECT_EQ(runModal(nullptr), QDialog::Rejected);
}

TEST(UiModalDialogScript, UnexpectedAndThrowingStepsAreReportedAndRejected)
{
    test::app();
    std::vector<QString> reports;
    {
        ModalDialogScript script([&](const QString& what) { reports.push_back(what); });
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("T"));
        // No step is queued, so this run is reported as unexpected, with the title in quotes, and
        // rejected.
        EXPECT_EQ(runModal(&dialog), QDialog::Rejected);
        script.push([](QDialog*) { throw std::runtime_error("x"); });
        EXPECT_EQ(runModal(&dialog), QDialog::Rejected);
        // Destroying the script while this step is still queued adds the third report.
        script.push([](QDialog* d) { d->accept(); });  // never used
    }
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("\"T\"")));
    EXPECT_TRUE(reports[2].contains(QStringLiteral("never used")));
}

TEST(UiDialogs, ToolWindowIsTopmostWithoutTaskbarEntryOrActivation)
{
    test::app();
    QWidget window;
    window.show();
    // The window is already shown when its flags change, and it must still be visible afterwards.
    makeToolWindow(&window);
    EXPECT_TRUE(window.isVisible());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
    EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));

    QFrame progress;
    makeProgressWindowForm(&progress);
    EXPECT_TRUE(progress.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(progress.windowFlags() & Qt::WindowTransparentForInput);
    // The form is 200 x 100 dialog units, converted with its own font, and it is not shown.
    EXPECT_EQ(progress.size(), dialogUnitsToPixels(QSize(200, 100), progress.font()));
    EXPECT_FALSE(progress.isVisible());
}

// A message box or modal dialog opened while a progress window is up is never covered by it: the
// progress window is hidden while it is up and shown again afterwards. Other tool windows stay.
TEST(UiDialogs, ProgressWindowsHideWhileABoxOrModalDialogIsUp)
{
    test::app();
    QFrame progress;
    makeProgressWindowForm(&progress);
    progress.show();
    QWidget palette;
    makeToolWindow(&palette);
    palette.show();
    QFrame idle;  // a progress window not shown stays so
    makeProgressWindowForm(&idle);

    // The defaults are the opposite of what expectCovered wants, so a look that was never taken
    // fails.
    struct Seen {
        bool progress = true, palette = false, idle = true;
    };
    const auto look = [&] { return Seen{progress.isVisible(), palette.isVisible(), idle.isVisible()}; };
    const auto expectCovered = [](const Seen& seen, const char* what) {
        EXPECT_FALSE(seen.progress) << what;
        EXPECT_TRUE(seen.palette) << what;
        EXPECT_FALSE(seen.idle) << what;
    };

    // The real box, its button pressed.
    Seen seen;
    // A zero-time timer fires inside the box's own modal loop, so the box can be inspected and
    // answered while it is up.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        seen = look();
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(messageBox(nullptr, QStringLiteral("?"), QString(), Icon::Question, Buttons::YesNo), Answer::Yes);
    expectCovered(seen, "real box");
    EXPECT_TRUE(progress.isVisible());

    // A box answered by a handler; a box inside a modal dialog keeps it hidden until the dialog ends.
    {
        MessageBoxHandler previous = setMessageBoxHandler([&](const MessageBoxRequest&) {
            seen = look();
            return Answer::Ok;
        });
        // Reset so that the look from the real box cannot satisfy the checks for the handler.
        seen = Seen{};
        messageBox(nullptr, QStringLiteral("!"), QString(), Icon::None, Buttons::Ok);
        expectCovered(seen, "handler");
        EXPECT_TRUE(progress.isVisible());

        ModalDialogScript script(failTest);
        Seen inDialog, afterBox;
        // Inside the dialog the progress window stays hidden before, during and after a nested
        // box, and only comes back when the dialog ends.
        script.push([&](QDialog*) {
            inDialog = look();
            messageBox(nullptr, QStringLiteral("!"), QString(), Icon::None, Buttons::Ok);
            afterBox = look();
        });
        QDialog dialog;
        runModal(&dialog);
        expectCovered(inDialog, "modal dialog");
        expectCovered(seen, "box in the dialog");
        expectCovered(afterBox, "after the box, dialog still up");
        EXPECT_TRUE(progress.isVisible());
        EXPECT_FALSE(idle.isVisible());
        // Restores the handler that was there before, so later boxes are not answered by this
        // lambda.
        setMessageBoxHandler(std::move(previous));
    }

    // A progress window that goes while hidden is simply gone.
    {
        auto* gone = new QFrame;
        makeProgressWindowForm(gone);
        gone->show();
        MessageBoxHandler previous = setMessageBoxHandler([&](const MessageBoxRequest&) {
            // The progress window is deleted while it is hidden for the box; restoring visibility
            // afterwards must pass over it.
            delete gone;
            return Answer::Ok;
        });
        messageBox(nullptr, QStringLiteral("!"), QString(), Icon::None, Buttons::Ok);
        setMessageBoxHandler(std::move(previous));
    }
    EXPECT_TRUE(progress.isVisible());
}

TEST(UiHelp, RequestsReachTheRecorderAndTheRealNoteNeverFails)
{
    test::app();
    QWidget widget;
    {
        // While the recorder exists, each request is captured in order, including one with a null
        // widget.
        HelpRecorder help;
        showHelp(&widget, 2);
        showHelp(nullptr, 202);
        EXPECT_EQ(help.contexts(), (std::vector<int>{2, 202}));
    }
    // With no recorder the real note is shown; these calls only have to complete.
    showHelp(&widget, 1);  // the program's note
    showHelp(nullptr, 0);

    QWidget child(&widget);
    setHelpContext(&widget, 202);
    // The child has no context of its own, so it gets its parent's 202 until it is given 2.
    EXPECT_EQ(helpContextFor(&child), 202);
    setHelpContext(&child, 2);
    EXPECT_EQ(helpContextFor(&child), 2);
    setHelpContext(&child, 0);
    // An explicit 0 is kept as the child's own context.
    EXPECT_EQ(helpContext(&child), 0);
}

// The note of F1 (a press and a release) stays in sight until the user moves on: a click, a key
// other than a modifier, or the end of its time.
TEST(UiHelp, TheNoteStaysUntilTheUserMovesOn)
{
    test::app();
    QWidget top;
    top.resize(300, 200);
    auto* field = new QLineEdit(&top);
    field->setGeometry(10, 10, 120, 24);
    auto* elsewhere = new QLabel(QStringLiteral("x"), &top);
    elsewhere->setGeometry(10, 100, 120, 24);
    setHelpContext(&top, 131215);
    installHelpKey(&top);
    top.show();
    QApplication::setActiveWindow(&top);
    field->setFocus();

    // F1 on the focused field, then two rounds of event processing so the note is up before the
    // checks.
    const auto askAndWait = [&] {
        QTest::keyClick(field, Qt::Key_F1);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"click elsewhere", [&] { QTest::mouseClick(elsewhere, Qt::LeftButton); }},
        {"a key", [&] { QTest::keyClick(field, Qt::Key_A); }},
        {"its time", [&] {
             // Fires the note timer's timeout directly instead of waiting for HelpNoteLifetimeMs;
             // the interval is checked first.
             auto* timer = shownHelpNote()->findChild<QTimer*>();
             ASSERT_NE(timer, nullptr);
             EXPECT_TRUE(timer->isActive());
             EXPECT_EQ(timer->interval(), HelpNoteLifetimeMs);
             QMetaObject::invokeMethod(timer, "timeout");
         }},
    };
    bool rendered = false;
    // Each way of moving on is tried against a fresh note.
    for (const auto& [what, moveOn] : ways) {
        askAndWait();
        QWidget* note = shownHelpNote();
        ASSERT_NE(note, nullptr) << what;
        // The field has no context of its own, so the note shows 131215, which was set on top.
        EXPECT_EQ(qobject_cast<QLabel*>(note)->text(), QStringLiteral("Справка по разделу 131215 не установлена."));
        EXPECT_TRUE(note->isWindow());
        QTest::keyClick(field, Qt::Key_Shift);  // a modifier alone is no move
        QCoreApplication::processEvents();
        EXPECT_EQ(shownHelpNote(), note) << what;
        // Renders only on the first pass; a false result is accepted when TARSELSA_TEST_OUTPUT is
        // unset.
        if (!std::exchange(rendered, true)) {
            EXPECT_TRUE(renderToTestOutput(note, QStringLiteral("help-note.png")) ||
                        qEnvironmentVariableIsEmpty("TARSELSA_TEST_OUTPUT"));
        }
        moveOn();
        EXPECT_EQ(shownHelpNote(), nullptr) << what;
        // Runs deferred deletions, so any note scheduled for deletion is gone before the next
        // round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A new request replaces the note shown.
    showHelp(&top, 1);
    QWidget* first = shownHelpNote();
    // The second request must give a new note with context 2's text instead of keeping the first
    // note.
    showHelp(&top, 2);
    ASSERT_NE(shownHelpNote(), nullptr);
    EXPECT_NE(shownHelpNote(), first);
    EXPECT_EQ(qobject_cast<QLabel*>(shownHelpNote())->text(), QStringLiteral("Справка по разделу 2 не установлена."));
}

}  // namespace
