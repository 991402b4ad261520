/*
 * Defers font changes while the popup has not been made. changeEvent records a pending font and
 * skips QComboBox's handling. showPopup, sizeHint and minimumSizeHint then replay a FontChange to
 * QComboBox before they run, so the popup and the size follow the font only when first needed.
 */
#include "platform/ui/combobox.h"

#include <QAbstractItemView>
#include <QEvent>

namespace platform::ui {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {}

bool ComboBox::hasPopup() const
{
    // The popup window holds the item view; until it exists the list has no view.
    return findChild<QAbstractItemView*>() != nullptr;
}

void ComboBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange && !hasPopup()) {
        m_fontPending = true;
        updateGeometry();
        // QWidget's handler still runs for the widget itself. updateGeometry makes layouts ask
        // sizeHint, and sizeHint applies the pending font.
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void ComboBox::applyPendingFont()
{
    if (!m_fontPending)
        return;
    // Cleared before the replay so that each pending font is applied once.
    m_fontPending = false;
    QEvent fontChange(QEvent::FontChange);
    QComboBox::changeEvent(&fontChange);
}

void ComboBox::showPopup()
{
    applyPendingFont();
    QComboBox::showPopup();
}

QSize ComboBox::sizeHint() const
{
    const_cast<ComboBox*>(this)->applyPendingFont();
    return QComboBox::sizeHint();
}

QSize ComboBox::minimumSizeHint() const
{
    const_cast<ComboBox*>(this)->applyPendingFont();
    return QComboBox::minimumSizeHint();
}

}  // namespace platform::ui
