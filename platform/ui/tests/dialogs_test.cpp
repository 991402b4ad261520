#include "platform/ui/dialogs.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/help.h"
#include "platform/ui/messageboxrecorder.h"
#include "testapp.h"

#include <QDialog>
#include <QFrame>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform::ui;

namespace {

auto failTest = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };

TEST(UiModalDialogScript, StepsRunInsideTheLiveModalDialog)
{
    test::app();
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Добавление TouchMemory-ключа"));
    auto* edit = new QLineEdit(&dialog);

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
        EXPECT_EQ(runModal(&dialog), QDialog::Rejected);
        script.push([](QDialog*) { throw std::runtime_error("x"); });
        EXPECT_EQ(runModal(&dialog), QDialog::Rejected);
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
    EXPECT_EQ(progress.size(), dialogUnitsToPixels(QSize(200, 100), progress.font()));
    EXPECT_FALSE(progress.isVisible());
}

TEST(UiHelp, RequestsReachTheRecorderAndTheRealNoteNeverFails)
{
    test::app();
    QWidget widget;
    {
        HelpRecorder help;
        showHelp(&widget, 2);
        showHelp(nullptr, 202);
        EXPECT_EQ(help.contexts(), (std::vector<int>{2, 202}));
    }
    showHelp(&widget, 1);  // the program's note
    showHelp(nullptr, 0);

    QWidget child(&widget);
    setHelpContext(&widget, 202);
    EXPECT_EQ(helpContextFor(&child), 202);
    setHelpContext(&child, 2);
    EXPECT_EQ(helpContextFor(&child), 2);
    setHelpContext(&child, 0);
    EXPECT_EQ(helpContext(&child), 0);
}

}  // namespace
