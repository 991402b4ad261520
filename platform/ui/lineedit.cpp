#include "platform/ui/lineedit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>

namespace platform::ui {

namespace {

// The line edit whose focus the menu bar holds.
QPointer<LineEdit> heldByMenuBar;

// A menu that the menu bar opens: its action stands in the bar.
bool isMenuBarMenu(const QWidget* popup)
{
    const auto* menu = qobject_cast<const QMenu*>(popup);
    if (!menu)
        return false;
    const QList<QObject*> places = menu->menuAction()->associatedObjects();
    return std::any_of(places.begin(), places.end(), [](const QObject* place) { return qobject_cast<const QMenuBar*>(place); });
}

}  // namespace

bool isCommandKey(const QKeyEvent* event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

QString typedText(const QKeyEvent* event)
{
    return isCommandKey(event) ? QString() : event->text();
}

QClipboard::Mode pasteSource(const QKeyEvent* event)
{
    const bool selection = QGuiApplication::clipboard()->supportsSelection() && event->key() == Qt::Key_Insert &&
                           event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    return selection ? QClipboard::Selection : QClipboard::Clipboard;
}

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent) {}

QWidget* LineEdit::fieldUnderEdit()
{
    QWidget* focus = QApplication::focusWidget();
    return heldByMenuBar && qobject_cast<QMenuBar*>(focus) ? heldByMenuBar.data() : focus;
}

bool LineEdit::leavesField(const QFocusEvent* event) const
{
    // The standard context menu is the edit's child.
    const QWidget* popup = QApplication::activePopupWidget();
    return event->reason() != Qt::PopupFocusReason || !popup || (popup->parentWidget() != this && !isMenuBarMenu(popup));
}

void LineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::MenuBarFocusReason || !qobject_cast<QMenuBar*>(QApplication::focusWidget())) {
        if (leavesField(event))
            leaveField();
        return;
    }
    // The menu bar gives the focus back on Escape or after its command; it may go elsewhere instead.
    heldByMenuBar = this;
    disconnect(m_menuBarHolding);
    m_menuBarHolding = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (qobject_cast<QMenuBar*>(now))
            return;
        disconnect(m_menuBarHolding);
        if (heldByMenuBar == this)
            heldByMenuBar.clear();
        if (now != this)
            leaveField();
    });
}

void LineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) && QGuiApplication::clipboard()->text(pasteSource(event)).isEmpty()) {
        event->accept();
        return;
    }
    if (!isCommandKey(event) || event->text().isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The line edit would type the text of a Meta key (and of Ctrl+Alt): the same key without it.
    QKeyEvent command(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
                      event->count(), event->device());
    QLineEdit::keyPressEvent(&command);
    event->setAccepted(command.isAccepted());
}

}  // namespace platform::ui
