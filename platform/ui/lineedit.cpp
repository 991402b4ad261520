#include "platform/ui/lineedit.h"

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

void LineEdit::keyPressEvent(QKeyEvent* event)
{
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
