#pragma once
// Modal and modeless dialog helpers. Modal dialogs run through runModal so that tests answer them
// with a ModalDialogScript instead of a person.
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace platform::ui {

// Runs the dialog modally; returns its result code (QDialog::Accepted, Rejected or done(n)).
// A null dialog gives Rejected.
int runModal(QDialog* dialog);

// Runs a dialog that something else owns (one kept for reuse) modally over `window`: the window's
// child while it runs, so it is centred on it, and back with its own parent afterwards. A null
// window runs it as runModal does.
int runModalOver(QDialog* dialog, QWidget* window);

// After a modal dialog or box over `owner` closed: the modal still up, else the owner's window,
// becomes the active window again, as a desktop makes a transient window's owner active (the
// headless platform leaves no window active).
void activateOwner(QWidget* owner);

// Modeless window that stays on top, has no taskbar entry and does not take the activation or
// the focus when shown; without titleBar it has no frame decoration. Keeps a visible window visible.
void makeToolWindow(QWidget* window, bool titleBar = true);

// The progress window's form: a tool window without title bar, 200 x 100 dialog units in the
// 8-point dialog font, a raised frame when it is a QFrame, and no input (clicks pass through it).
// Message boxes and runModal hide it while they are up (ProgressWindowsHidden).
void makeProgressWindowForm(QWidget* window);

// While alive, every visible progress window is hidden; it is shown again at the end. A progress
// window stays on top, so under a window manager it would cover a message box or dialog opened
// while it is up, buttons included.
class ProgressWindowsHidden {
public:
    ProgressWindowsHidden();
    ~ProgressWindowsHidden();
    ProgressWindowsHidden(const ProgressWindowsHidden&) = delete;
    ProgressWindowsHidden& operator=(const ProgressWindowsHidden&) = delete;

private:
    std::vector<QPointer<QWidget>> m_hidden;
};

// Test stand-in for runModal: while alive, each modal dialog runs the next scripted step inside
// its own modal loop (the dialog is shown and live); a dialog the step leaves open is rejected.
// Scripts nest; the innermost answers.
class ModalDialogScript {
public:
    using Step = std::function<void(QDialog*)>;

    // Called for a dialog with no step left (it is rejected), for a step that throws, and on
    // destruction when steps were never used. Tests set it to ADD_FAILURE. Unset: stderr.
    std::function<void(const QString&)> onUnexpected;

    explicit ModalDialogScript(std::function<void(const QString&)> onUnexpected = {});
    ~ModalDialogScript();
    ModalDialogScript(const ModalDialogScript&) = delete;
    ModalDialogScript& operator=(const ModalDialogScript&) = delete;

    void push(Step step);
    // Window titles of the dialogs run so far.
    const std::vector<QString>& titles() const { return m_titles; }
    std::size_t pendingSteps() const { return m_steps.size(); }

private:
    void run(QDialog* dialog);
    void report(const QString& what);

    std::deque<Step> m_steps;
    std::vector<QString> m_titles;
    std::function<void(QDialog*)> m_previous;
};

}  // namespace platform::ui
