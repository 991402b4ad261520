#pragma once
// Context help by number. The program shows a short, non-modal note that stays until the user
// moves on (a click, a key or HelpNoteLifetimeMs); a help request never fails visibly. Tests replace
// the handler (HelpRecorder).
#include <functional>
#include <vector>

class QWidget;

namespace platform::ui {

void showHelp(QWidget* parent, int contextNumber);

inline constexpr int HelpNoteLifetimeMs = 8000;
// The program's note now shown, or null.
QWidget* shownHelpNote();

// A widget's own context number; 0 removes it. F1 (see installHelpKey) asks for the context of
// the focused widget or of its nearest ancestor that has one.
void setHelpContext(QWidget* widget, int contextNumber);
int helpContext(const QWidget* widget);
int helpContextFor(const QWidget* widget);

// F1 anywhere inside `top` shows the help of the focused widget's context (nothing without one),
// ahead of any F1 shortcut of the surrounding window; a help-mode click (What's This) inside `top`
// shows the context of the widget clicked.
void installHelpKey(QWidget* top);

using HelpHandler = std::function<void(QWidget*, int)>;
// Returns the previous handler; an empty one restores the program's note.
HelpHandler setHelpHandler(HelpHandler handler);

class HelpRecorder {
public:
    HelpRecorder();
    ~HelpRecorder();
    HelpRecorder(const HelpRecorder&) = delete;
    HelpRecorder& operator=(const HelpRecorder&) = delete;
    const std::vector<int>& contexts() const { return m_contexts; }

private:
    std::vector<int> m_contexts;
    HelpHandler m_previous;
};

}  // namespace platform::ui
