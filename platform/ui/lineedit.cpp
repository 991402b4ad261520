#include "platform/ui/lineedit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>

namespace platform::ui {

bool isCommandKey(const QKeyEvent* event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

QString typedText(const QKeyEvent* event)
{
    return isCommandKey(event) ? QString() : event->text();
}

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent) {}

bool LineEdit::leavesField(const QFocusEvent* event) const
{
    // The standard context menu is the edit's child.
    const QWidget* popup = QApplication::activePopupWidget();
    return event->reason() != Qt::PopupFocusReason || !popup || popup->parentWidget() != this;
}

void LineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes the selection of the window system.
        const bool selection = event->key() == Qt::Key_Insert && event->modifiers() & Qt::ControlModifier;
        if (QGuiApplication::clipboard()->text(selection ? QClipboard::Selection : QClipboard::Clipboard).isEmpty()) {
            event->accept();
            return;
        }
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
