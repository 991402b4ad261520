#pragma once
// Dialog units to pixels. The base units of a font are its average width of the Latin letters
// and its line height; x pixels = x * base width / 4, y pixels = y * base height / 8, rounded
// to the nearest pixel. Rectangles convert their four edges.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform::ui {

QSize dialogBaseUnits(const QFont& font);

QSize dialogUnitsToPixels(QSize du, QSize baseUnits);
QPoint dialogUnitsToPixels(QPoint du, QSize baseUnits);
QRect dialogUnitsToPixels(const QRect& du, QSize baseUnits);

QSize dialogUnitsToPixels(QSize du, const QFont& font);
QPoint dialogUnitsToPixels(QPoint du, const QFont& font);
QRect dialogUnitsToPixels(const QRect& du, const QFont& font);

// Gives the widget the dialog font (unless keepFont) and a fixed client size of `du` in its font.
void resizeInDialogUnits(QWidget* widget, QSize du, bool keepFont = false);

}  // namespace platform::ui
