#pragma once
// Message-box service and beep. The program shows a real modal box; tests install a handler
// (see MessageBoxRecorder) that answers instead.
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace platform::ui {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, YesNoDefaultNo };
enum class Answer { Ok, Cancel, Yes, No, Retry };

// Modal box with plain text (never rich text); the first button is the default one, except for
// YesNoDefaultNo (Yes and No with No as the default).
// Closing the box without a button gives the cancelling answer of the set (see cancelAnswer).
// The box comes over the window of `parent`; a null parent is for a box that belongs to no window
// (one shown before any window is up), centred on the screen. An empty caption gives the
// application's display name.
// The box is as wide as Qt's own box with the same text and caption. A word too long for a line (a
// path) is broken without a character put into the text; the box stays inside its screen,
// scrolling a text too high for it. The text is selected with the mouse
// as written, and Ctrl+C copies the caption, a blank line and the whole text.
// While the box is up (or a handler answers), visible progress windows are hidden.
Answer messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon, Buttons buttons);

// How many message boxes were shown so far (a handler's answer counts as shown; a box that could
// not be put up does not): tells a caller whether a call it made spoke to the user.
std::uint64_t messageBoxCount();

void beep();

// Cancel for sets that have it, No for YesNo, Ok for Ok.
Answer cancelAnswer(Buttons buttons);
bool buttonsOffer(Buttons buttons, Answer answer);

struct MessageBoxRequest {
    QWidget* parent = nullptr;
    QString text;
    QString caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

// Replacing hooks; each returns the previous one. An empty function restores the real behaviour.
using MessageBoxHandler = std::function<Answer(const MessageBoxRequest&)>;
using BeepHandler = std::function<void()>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
BeepHandler setBeepHandler(BeepHandler handler);

}  // namespace platform::ui
