#pragma once
// Synchronous window messages between a hosted control and its host. A message is delivered as a
// WindowMessageEvent through QCoreApplication::sendEvent; a widget answers it either in its own
// event() (setResult) or by deriving from MessageHandler. Unhandled messages answer 0.
#include <QEvent>

#include <cstdint>
#include <optional>

class QString;
class QWidget;

namespace platform::ui {

constexpr unsigned WM_USER = 1024;
constexpr unsigned WM_GET_SERIAL_PORT = WM_USER + 239;
constexpr unsigned WM_SHOW_DEVICE_TITLE = WM_USER + 240;
constexpr unsigned WM_EVENT_FORMAT_CHANGED = WM_USER + 241;
constexpr unsigned WM_SAVE_TO_MEMORY_MAP = WM_USER + 242;
constexpr unsigned WM_SAVE_TO_PARAM_VAULT = WM_USER + 243;
constexpr unsigned WM_DEVICE_MODIFIED = WM_USER + 244;

class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    // nullopt: not handled here (the sender gets 0).
    virtual std::optional<intptr_t> handleMessage(unsigned msg, intptr_t wParam, intptr_t lParam) = 0;
};

class WindowMessageEvent : public QEvent {
public:
    static QEvent::Type eventType();

    WindowMessageEvent(unsigned msg, intptr_t wParam, intptr_t lParam);
    unsigned message() const { return m_message; }
    intptr_t wParam() const { return m_wParam; }
    intptr_t lParam() const { return m_lParam; }

    // Marks the message handled with this answer.
    void setResult(intptr_t result);
    bool isHandled() const { return m_handled; }
    intptr_t result() const { return m_result; }

private:
    unsigned m_message;
    intptr_t m_wParam;
    intptr_t m_lParam;
    intptr_t m_result = 0;
    bool m_handled = false;
};

// Delivers the message and returns the answer; 0 for a null target, an unhandled message or a
// handler that throws (the exception stops here).
intptr_t sendMessage(QWidget* target, unsigned msg, intptr_t wParam, intptr_t lParam);
// To the parent widget of `from` (0 when it has none).
intptr_t sendMessageToParent(QWidget* from, unsigned msg, intptr_t wParam, intptr_t lParam);

// A widget's "window handle" as carried in wParam, and back. fromHandle does no validation:
// use it only with handles of widgets known to be alive.
intptr_t toHandle(const QWidget* widget);
QWidget* fromHandle(intptr_t handle);

// Text carried by pointer in lParam (WM_SHOW_DEVICE_TITLE): valid only during the call.
intptr_t toParam(const QString* text);
const QString* textFromParam(intptr_t lParam);

}  // namespace platform::ui
