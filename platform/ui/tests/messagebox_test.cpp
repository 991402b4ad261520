#include "platform/ui/messagebox.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/waitcursor.h"
#include "testapp.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

auto failTest = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };

TEST(UiMessageBoxRecorder, AnswersFromScriptAndRecordsEachBox)
{
    test::app();
    MessageBoxRecorder recorder(failTest);
    recorder.expect(Answer::No, QStringLiteral("Удалить?"));
    recorder.expect(Answer::Retry);

    EXPECT_EQ(messageBox(nullptr, QStringLiteral("Удалить?"), QStringLiteral("T"), Icon::Question, Buttons::YesNo),
              Answer::No);
    EXPECT_EQ(messageBox(nullptr, QStringLiteral("x"), QString(), Icon::Error, Buttons::RetryCancel), Answer::Retry);
    beep();
    beep();

    ASSERT_EQ(recorder.boxes().size(), 2u);
    EXPECT_EQ(recorder.boxes()[0].caption, QStringLiteral("T"));
    EXPECT_EQ(recorder.boxes()[0].icon, Icon::Question);
    EXPECT_EQ(recorder.boxes()[0].buttons, Buttons::YesNo);
    EXPECT_EQ(recorder.boxes()[1].icon, Icon::Error);
    EXPECT_EQ(recorder.beeps(), 2);
    EXPECT_EQ(recorder.pendingAnswers(), 0u);
}

TEST(UiMessageBoxRecorder, ReportsUnexpectedBoxesAndAnswersWithTheCancellingButton)
{
    test::app();
    std::vector<QString> reports;
    {
        MessageBoxRecorder recorder([&](const QString& what) { reports.push_back(what); });
        EXPECT_EQ(messageBox(nullptr, QStringLiteral("a"), QString(), Icon::None, Buttons::YesNo), Answer::No);
        EXPECT_EQ(messageBox(nullptr, QStringLiteral("b"), QString(), Icon::None, Buttons::YesNoCancel), Answer::Cancel);
        EXPECT_EQ(messageBox(nullptr, QStringLiteral("c"), QString(), Icon::None, Buttons::Ok), Answer::Ok);

        recorder.expect(Answer::Ok, QStringLiteral("expected"));
        messageBox(nullptr, QStringLiteral("other"), QString(), Icon::None, Buttons::Ok);  // text differs
        recorder.expect(Answer::Yes);
        EXPECT_EQ(messageBox(nullptr, QStringLiteral("d"), QString(), Icon::None, Buttons::OkCancel), Answer::Cancel);
        EXPECT_EQ(recorder.unexpectedCount(), 5);
        recorder.expect(Answer::Ok);  // never used: reported on destruction
    }
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("\"a\"")));
    EXPECT_TRUE(reports[5].contains(QStringLiteral("never used")));
}

TEST(UiMessageBoxRecorder, NestedRecorderAnswersAndRestoresTheOuterOne)
{
    test::app();
    MessageBoxRecorder outer(failTest);
    outer.expect(Answer::Cancel);
    {
        MessageBoxRecorder inner(failTest);
        inner.expect(Answer::Ok);
        EXPECT_EQ(messageBox(nullptr, QStringLiteral("i"), QString(), Icon::None, Buttons::OkCancel), Answer::Ok);
        beep();
        EXPECT_EQ(inner.beeps(), 1);
    }
    EXPECT_EQ(messageBox(nullptr, QStringLiteral("o"), QString(), Icon::None, Buttons::OkCancel), Answer::Cancel);
    EXPECT_EQ(outer.beeps(), 0);
}

// The real box: the answer comes from the button pressed; markup stays plain text.
TEST(UiMessageBox, RealBoxMapsButtonsToAnswers)
{
    test::app();
    struct Case {
        Buttons buttons;
        QMessageBox::StandardButton press;  // NoButton: closed without a button
        Answer expected;
        QMessageBox::StandardButton defaultButton;
    };
    const Case cases[] = {
        {Buttons::YesNo, QMessageBox::No, Answer::No, QMessageBox::Yes},
        {Buttons::YesNo, QMessageBox::Yes, Answer::Yes, QMessageBox::Yes},
        {Buttons::YesNoCancel, QMessageBox::NoButton, Answer::Cancel, QMessageBox::Yes},
        {Buttons::YesNo, QMessageBox::NoButton, Answer::No, QMessageBox::Yes},
        {Buttons::RetryCancel, QMessageBox::Retry, Answer::Retry, QMessageBox::Retry},
        {Buttons::OkCancel, QMessageBox::Ok, Answer::Ok, QMessageBox::Ok},
    };
    for (const Case& c : cases) {
        Qt::TextFormat format = Qt::AutoText;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            format = box->textFormat();
            EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(c.defaultButton));
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            if (c.press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(c.press)->click();
        });
        EXPECT_EQ(messageBox(nullptr, QStringLiteral("<b>x</b>"), QStringLiteral("c"), Icon::Warning, c.buttons),
                  c.expected)
            << static_cast<int>(c.buttons) << " " << c.press;
        EXPECT_EQ(format, Qt::PlainText);
    }
}

TEST(UiMessageBox, RealBoxShowsTheArrowUnderAWaitCursor)
{
    test::app();
    WaitCursor wait;
    Qt::CursorShape during = Qt::BitmapCursor;
    QTimer::singleShot(0, [&] {
        during = QGuiApplication::overrideCursor()->shape();
        QApplication::activeModalWidget()->close();
    });
    EXPECT_EQ(messageBox(nullptr, QStringLiteral("x"), QString(), Icon::Information, Buttons::Ok), Answer::Ok);
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

}  // namespace

// The count tells what the user saw: a box a handler answers and a real box count, a box that
// could not be put up does not.
TEST(UiMessageBox, CountsTheBoxesShownNotTheBoxesAskedFor)
{
    test::app();
    const std::uint64_t before = messageBoxCount();
    {
        MessageBoxRecorder boxes(failTest);
        boxes.expect(Answer::Ok);
        messageBox(nullptr, QStringLiteral("a"), QString(), Icon::None, Buttons::Ok);
    }
    EXPECT_EQ(messageBoxCount(), before + 1);

    const MessageBoxHandler previous = setMessageBoxHandler([](const MessageBoxRequest&) -> Answer {
        throw std::runtime_error("no window system");
    });
    EXPECT_EQ(messageBox(nullptr, QStringLiteral("b"), QString(), Icon::None, Buttons::YesNo), Answer::No);
    setMessageBoxHandler(previous);
    EXPECT_EQ(messageBoxCount(), before + 1);

    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    messageBox(nullptr, QStringLiteral("c"), QString(), Icon::None, Buttons::Ok);
    EXPECT_EQ(messageBoxCount(), before + 2);
}
