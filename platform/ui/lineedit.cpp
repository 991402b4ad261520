#include "platform/ui/lineedit.h"

#include "platform/ui/messagebox.h"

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

}  // namespace

// A menu of the menu bar: its action stands in the bar, or in a menu of the bar (a submenu).
bool isMenuBarOrItsMenu(const QWidget* widget)
{
    if (qobject_cast<const QMenuBar*>(widget))
        return true;
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (!menu)
        return false;
    const QList<QObject*> places = menu->menuAction()->associatedObjects();
    return std::any_of(places.begin(), places.end(), [menu](const QObject* place) {
        return place != menu && isMenuBarOrItsMenu(qobject_cast<const QWidget*>(place));
    });
}

bool isCommandKey(const QKeyEvent* event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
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
    return heldByMenuBar && isMenuBarOrItsMenu(focus) ? heldByMenuBar.data() : focus;
}

bool LineEdit::leavesField(const QFocusEvent* event) const
{
    // The standard context menu is the edit's child.
    const QWidget* popup = QApplication::activePopupWidget();
    return event->reason() != Qt::PopupFocusReason || !popup ||
           (popup->parentWidget() != this && !isMenuBarOrItsMenu(popup));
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
    // While it or one of its menus is open, the focus moving among them (an arrow key in a menu gives
    // the menu the focus) is no leaving.
    heldByMenuBar = this;
    disconnect(m_menuBarHolding);
    m_menuBarHolding = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (isMenuBarOrItsMenu(now) || (!now && isMenuBarOrItsMenu(QApplication::activePopupWidget())))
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
    // The line edit would type the text of an Alt or Meta key (and of Ctrl+Alt): the same key
    // without it.
    QKeyEvent command(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
                      event->count(), event->device());
    QLineEdit::keyPressEvent(&command);
    event->setAccepted(command.isAccepted());
    // Alt with a letter that opens no menu.
    const bool altOnly = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::AltModifier;
    if (!command.isAccepted() && altOnly && event->text().at(0).isPrint()) {
        beep();
        event->accept();
    }
}

}  // namespace platform::ui
