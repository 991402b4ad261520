/*
 * Runs modal dialogs and shapes tool and progress windows. runModal hides progress windows while
 * the dialog is up and lets an installed ModalDialogScript answer the dialog from inside its own
 * modal loop. Afterwards it makes the owner active again; runModalOver lends the dialog a parent
 * for one run. One function-local slot holds the current script. Each ModalDialogScript swaps
 * itself in when constructed and puts back the previous one when destroyed, so scripts should end
 * in the reverse order of their creation. Progress windows carry a dynamic property, which
 * ProgressWindowsHidden looks for among the top-level widgets.
 */
#include "platform/ui/dialogs.h"

#include "platform/ui/dialogunits.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace platform::ui {
namespace {

constexpr const char* kProgressWindowProperty = "tarselsaProgressWindow";

std::function<void(QDialog*)>& scriptSlot()
{
    // One slot for the whole process. When it is empty, runModal leaves the dialog to a person.
    static std::function<void(QDialog*)> slot;
    return slot;
}

void applyToolFlags(QWidget* window, bool titleBar, Qt::WindowFlags extra)
{
    // setWindowFlags hides a shown window, so visibility is read first and the window is shown
    // again afterwards.
    const bool visible = window->isVisible();
    Qt::WindowFlags flags = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | extra;
    if (!titleBar)
        flags |= Qt::FramelessWindowHint;
    window->setWindowFlags(flags);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    if (visible)
        window->show();
}

}  // namespace

int runModal(QDialog* dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    ProgressWindowsHidden hidden;
    // A copy of the current script is taken, so the timer keeps calling that script even if the
    // slot changes meanwhile.
    if (const auto script = scriptSlot()) {
        QPointer<QDialog> guard(dialog);
        // A zero-delay timer fires after exec has entered its loop, so the step sees a shown, live
        // dialog. The QPointer covers a step that deletes the dialog, and a dialog still visible
        // afterwards is rejected so that exec returns.
        QTimer::singleShot(0, dialog, [guard, script] {
            if (guard)
                script(guard);
            if (guard && guard->isVisible())
                guard->reject();
        });
    }
    // Kept as a QPointer, so an owner window deleted during exec reaches activateOwner as null.
    QPointer<QWidget> owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const int result = dialog->exec();
    activateOwner(owner);
    return result;
}

int runModalOver(QDialog* dialog, QWidget* window)
{
    if (!dialog || !window)
        return runModal(dialog);
    const QPointer<QWidget> previous = dialog->parentWidget();
    QPointer<QDialog> guard(dialog);
    // Passing the dialog's own flags keeps it a separate window instead of turning it into a plain
    // child widget.
    dialog->setParent(window->window(), dialog->windowFlags());
    const int result = runModal(dialog);
    // Only a dialog that survived the run gets its old parent back. That parent may itself be
    // gone, and then it is null.
    if (guard)
        guard->setParent(previous, guard->windowFlags());
    return result;
}

void activateOwner(QWidget* owner)
{
    // Without a QApplication there are no widgets to activate.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A modal dialog still up wins over the owner.
    QWidget* next = QApplication::activeModalWidget();
    if (!next)
        next = owner ? owner->window() : nullptr;
    if (next && next->isVisible() && QApplication::activeWindow() != next)
        next->activateWindow();
}

void makeToolWindow(QWidget* window, bool titleBar)
{
    if (window)
        applyToolFlags(window, titleBar, {});
}

void makeProgressWindowForm(QWidget* window)
{
    if (!window)
        return;
    window->setProperty(kProgressWindowProperty, true);
    // WindowTransparentForInput lets clicks pass through the window.
    applyToolFlags(window, false, Qt::WindowTransparentForInput);
    window->setFocusPolicy(Qt::NoFocus);
    // keepFont is false here, so the window also gets the dialog font before it is sized.
    resizeInDialogUnits(window, QSize(200, 100));
    if (auto* frame = qobject_cast<QFrame*>(window))
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
}

ProgressWindowsHidden::ProgressWindowsHidden()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->property(kProgressWindowProperty).toBool()) {
            window->hide();
            // Kept as a QPointer, so a window deleted while hidden is skipped when the windows are
            // shown again.
            m_hidden.emplace_back(window);
        }
    }
}

ProgressWindowsHidden::~ProgressWindowsHidden()
{
    for (const QPointer<QWidget>& window : m_hidden)
        if (window)
            window->show();
}

ModalDialogScript::ModalDialogScript(std::function<void(const QString&)> unexpected)
    : onUnexpected(std::move(unexpected))
{
    // The lambda captures this, so the object must stay alive while it is installed. The
    // destructor restores the replaced script.
    m_previous = std::exchange(scriptSlot(), [this](QDialog* dialog) { run(dialog); });
}

ModalDialogScript::~ModalDialogScript()
{
    scriptSlot() = std::move(m_previous);
    // Leftover steps are reported only after the slot has been restored.
    if (!m_steps.empty())
        report(QStringLiteral("%1 scripted modal-dialog step(s) never used").arg(m_steps.size()));
}

void ModalDialogScript::push(Step step)
{
    m_steps.push_back(std::move(step));
}

void ModalDialogScript::run(QDialog* dialog)
{
    // The title is recorded even for an unexpected dialog.
    m_titles.push_back(dialog->windowTitle());
    if (m_steps.empty()) {
        // With no step left, nothing more happens here, and runModal's timer rejects the dialog,
        // which is still visible.
        report(QStringLiteral("unexpected modal dialog \"%1\"").arg(dialog->windowTitle()));
        return;
    }
    // The step is popped before it runs, so a modal dialog opened inside the step takes the
    // following step.
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    try {
        // An empty step does nothing, so the dialog is simply rejected.
        if (step)
            step(dialog);
    } catch (...) {
        report(QStringLiteral("scripted step for dialog \"%1\" threw").arg(dialog->windowTitle()));
    }
}

void ModalDialogScript::report(const QString& what)
{
    if (onUnexpected)
        onUnexpected(what);
    else
        std::fprintf(stderr, "ModalDialogScript: %s\n", what.toLocal8Bit().constData());
}

}  // namespace platform::ui
