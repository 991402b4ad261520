/*
 * Delivers messages synchronously. sendMessage wraps the message in a WindowMessageEvent and sends
 * it through Qt's event dispatch. If no event() set a result, it asks the target as a
 * MessageHandler. The handle and param helpers only cast pointers to intptr_t and back.
 */
#include "platform/ui/windowmessage.h"

#include "platform/base/debug.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>

namespace platform::ui {

QEvent::Type WindowMessageEvent::eventType()
{
    // Registered once, on the first call, so every event made and every type check share one id.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

WindowMessageEvent::WindowMessageEvent(unsigned msg, intptr_t wParam, intptr_t lParam)
    : QEvent(eventType()), m_message(msg), m_wParam(wParam), m_lParam(lParam)
{
    // The event starts unaccepted and only setResult marks it handled, so a handled answer of 0
    // differs from no answer.
    setAccepted(false);
}

void WindowMessageEvent::setResult(intptr_t result)
{
    m_result = result;
    m_handled = true;
    setAccepted(true);
}

intptr_t sendMessage(QWidget* target, unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (!target)
        return 0;
    try {
        WindowMessageEvent event(msg, wParam, lParam);
        QCoreApplication::sendEvent(target, &event);
        // An answer from event() wins; handleMessage is consulted only when no setResult happened.
        if (event.isHandled())
            return event.result();
        if (auto* handler = dynamic_cast<MessageHandler*>(target)) {
            if (const auto result = handler->handleMessage(msg, wParam, lParam))
                return *result;
        }
    } catch (...) {
        // Any exception from event() or handleMessage stops here, and the sender gets 0.
        debugOutput("window message handler threw; answered 0\n");
    }
    return 0;
}

intptr_t sendMessageToParent(QWidget* from, unsigned msg, intptr_t wParam, intptr_t lParam)
{
    // A top-level widget has a null parentWidget, which sendMessage answers with 0.
    return from ? sendMessage(from->parentWidget(), msg, wParam, lParam) : 0;
}

intptr_t toHandle(const QWidget* widget)
{
    return reinterpret_cast<intptr_t>(widget);
}

QWidget* fromHandle(intptr_t handle)
{
    return reinterpret_cast<QWidget*>(handle);
}

intptr_t toParam(const QString* text)
{
    return reinterpret_cast<intptr_t>(text);
}

const QString* textFromParam(intptr_t lParam)
{
    return reinterpret_cast<const QString*>(lParam);
}

}  // namespace platform::ui
