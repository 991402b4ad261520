#pragma once
// Window helpers of the library's edits and groups.
#include <QRect>
#include <QString>

class QWidget;

namespace alarmpanels {

// Places a child window at `rect` of `parent` and shows it; `id` becomes its object name.
void PlaceChild(QWidget* child, const QRect& rect, QWidget* parent, int id);

// The one message box of a value error: the header followed by the error's message.
void ShowValueError(QWidget* parent, const QString& header, const QString& message);
// The header is IDS_ReadMemoryMapErrorHeader or IDS_FormMemoryMapErrorHeader.
void ShowValueError(QWidget* parent, int headerId, const QString& message);

}  // namespace alarmpanels
