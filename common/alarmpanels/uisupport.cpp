/*
 * Helpers the alarm-panel groups share: one places a child widget by rectangle and id, the other
 * shows a value error as an OK-only box whose text is a header followed by the message.
 */
#include "common/alarmpanels/uisupport.h"

#include <QWidget>

#include "common/alarmpanels/strings.h"
#include "platform/ui/messagebox.h"

namespace alarmpanels {

void PlaceChild(QWidget* child, const QRect& rect, QWidget* parent, int id)
{
    child->setParent(parent);
    child->setGeometry(rect);
    child->setObjectName(QString::number(id));
    child->show();
}

void ShowValueError(QWidget* parent, const QString& header, const QString& message)
{
    platform::ui::messageBox(parent, header + message, QString(), platform::ui::Icon::None, platform::ui::Buttons::Ok);
}

// The header is looked up by id through AlarmPanelCommonString.
void ShowValueError(QWidget* parent, int headerId, const QString& message)
{
    ShowValueError(parent, AlarmPanelCommonString(headerId), message);
}

}  // namespace alarmpanels
