/*
 * Tests the routing of window messages. The constants must equal their WM_USER offsets. In the
 * routing test a message sent from a plain child control climbs through View, which answers in its
 * own event(), then through Splitter, which forwards from handleMessage, and reaches Frame, which
 * records it and answers 0. Null targets, top-level widgets, unhandled messages and throwing
 * handlers must all answer 0.
 */
#include "platform/ui/windowmessage.h"
#include "testapp.h"

#include <QSplitter>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform::ui;

namespace {

TEST(UiWindowMessage, ValuesAreTheUserRangeOnes)
{
    // Each value is WM_USER plus its offset, e.g. 1024 + 239 = 1263; the test pins the numbers
    // themselves.
    EXPECT_EQ(WM_GET_SERIAL_PORT, 1263u);
    EXPECT_EQ(WM_SHOW_DEVICE_TITLE, 1264u);
    EXPECT_EQ(WM_EVENT_FORMAT_CHANGED, 1265u);
    EXPECT_EQ(WM_SAVE_TO_MEMORY_MAP, 1266u);
    EXPECT_EQ(WM_SAVE_TO_PARAM_VAULT, 1267u);
    EXPECT_EQ(WM_DEVICE_MODIFIED, 1268u);
}

// The frame shows what reaches it and answers 0; the port query answers 3.
class Frame : public QWidget, public MessageHandler {
public:
    QString title;
    intptr_t format = -1;
    intptr_t formatSender = 0;

    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override
    {
        switch (msg) {
        case WM_SHOW_DEVICE_TITLE:
            // lParam holds a QString pointer made by toParam. It is dereferenced only during the
            // synchronous call, while the sender's string is alive, and the assignment copies the
            // text.
            title = *textFromParam(lParam);
            return 0;
        case WM_EVENT_FORMAT_CHANGED:
            // Both params are kept so the test can see the handle that View put in wParam in place
            // of the control's.
            format = lParam;
            formatSender = wParam;
            return 0;
        default:
            return std::nullopt;
        }
    }
};

// The splitter passes 1264 and 1265 to its parent unchanged.
class Splitter : public QSplitter, public MessageHandler {
public:
    using QSplitter::QSplitter;
    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override
    {
        // The parent's answer comes back unchanged. Any other message gets nullopt, which
        // sendMessage turns into 0.
        if (msg == WM_SHOW_DEVICE_TITLE || msg == WM_EVENT_FORMAT_CHANGED)
            return sendMessageToParent(this, msg, wParam, lParam);
        return std::nullopt;
    }
};

// The view answers in its own event(): it passes the format change on with its own handle and
// answers the port query itself.
class View : public QWidget {
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent* e) override
    {
        // Other events go to QWidget::event so the widget keeps working normally.
        if (e->type() != WindowMessageEvent::eventType())
            return QWidget::event(e);
        auto* m = static_cast<WindowMessageEvent*>(e);
        if (m->message() == WM_EVENT_FORMAT_CHANGED)
            m->setResult(sendMessageToParent(this, m->message(), toHandle(this), m->lParam()));
        else if (m->message() == WM_GET_SERIAL_PORT)
            m->setResult(3);
        // Returning true without setResult leaves the event unhandled. sendMessage then tries
        // MessageHandler, which View is not, so the answer is 0.
        return true;
    }
};

TEST(UiWindowMessage, RoutedFromControlThroughViewAndSplitterToFrame)
{
    test::app();
    Frame frame;
    // Frame owns the splitter and, through it, the view and control by Qt parenting, so they are
    // deleted with it.
    auto* splitter = new Splitter(&frame);
    auto* view = new View(splitter);
    auto* control = new QWidget(view);

    // The path is control, then View::event, then Splitter::handleMessage, then Frame, which
    // stores 2 and answers 0.
    EXPECT_EQ(sendMessageToParent(control, WM_EVENT_FORMAT_CHANGED, toHandle(control), 2), 0);
    EXPECT_EQ(frame.format, 2);
    EXPECT_EQ(fromHandle(frame.formatSender), view);

    const QString title = QStringLiteral("Морлит-2М");
    // Sent from the view, so it starts at the splitter and skips View::event.
    EXPECT_EQ(sendMessageToParent(view, WM_SHOW_DEVICE_TITLE, toHandle(view), toParam(&title)), 0);
    EXPECT_EQ(frame.title, title);

    // View answers 3 itself, so Frame is never asked.
    EXPECT_EQ(sendMessageToParent(control, WM_GET_SERIAL_PORT, toHandle(control), 0), 3);
}

class Thrower : public QWidget, public MessageHandler {
public:
    std::optional<intptr_t> handleMessage(unsigned, intptr_t, intptr_t) override { throw std::runtime_error("x"); }
};

TEST(UiWindowMessage, UnhandledNullAndThrowingTargetsAnswerZero)
{
    test::app();
    Frame frame;
    QWidget plain;
    Thrower thrower;
    // Frame returns nullopt for this message.
    EXPECT_EQ(sendMessage(&frame, WM_DEVICE_MODIFIED, 0, 0), 0);  // not handled by the frame
    EXPECT_EQ(sendMessage(&plain, WM_DEVICE_MODIFIED, 0, 0), 0);
    EXPECT_EQ(sendMessage(nullptr, WM_DEVICE_MODIFIED, 0, 0), 0);
    EXPECT_EQ(sendMessageToParent(&plain, WM_DEVICE_MODIFIED, 0, 0), 0);  // top-level: no parent
    // sendMessage catches the exception and answers 0.
    EXPECT_EQ(sendMessage(&thrower, WM_DEVICE_MODIFIED, 0, 0), 0);
}

}  // namespace
