/*
 * Converts dialog units to pixels by way of a font's base units. dialogBaseUnits measures the
 * font, and every conversion goes through mulDiv. The font overloads only measure the font and
 * then delegate to the base-unit overloads. resizeInDialogUnits applies a converted size to a
 * widget.
 */
#include "platform/ui/dialogunits.h"

#include "platform/ui/fonts.h"

#include <QFontMetrics>
#include <QWidget>

namespace platform::ui {
namespace {

// a * b / c rounded half away from zero, in 64 bits.
int mulDiv(int a, int b, int c)
{
    // A zero divisor yields 0 instead of dividing. The conversions here always divide by 4 or 8.
    if (c == 0)
        return 0;
    const long long product = static_cast<long long>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = product < 0 ? -product : product;
    const long long divisor = c < 0 ? -static_cast<long long>(c) : c;
    // Rounds the magnitude and then reapplies the sign. For example, 3 * 7 / 4 is 21 / 4, and (21
    // + 2) / 4 gives 5; -21 / 4 gives -5.
    const long long quotient = (magnitude + divisor / 2) / divisor;
    return static_cast<int>(negative ? -quotient : quotient);
}

}  // namespace

QSize dialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters / 26 is twice the average width of the 52 letters, and +1 then /2 rounds it. For
    // example, 338 px gives 338 / 26 = 13, then (13 + 1) / 2 = 7, which is 6.5 rounded up.
    return QSize((letters / 26 + 1) / 2, metrics.height());
}

QSize dialogUnitsToPixels(QSize du, QSize base)
{
    return QSize(mulDiv(du.width(), base.width(), 4), mulDiv(du.height(), base.height(), 8));
}

QPoint dialogUnitsToPixels(QPoint du, QSize base)
{
    return QPoint(mulDiv(du.x(), base.width(), 4), mulDiv(du.y(), base.height(), 8));
}

QRect dialogUnitsToPixels(const QRect& du, QSize base)
{
    const QPoint topLeft = dialogUnitsToPixels(du.topLeft(), base);
    // Edges convert independently: the right and bottom edges are left + width and top + height.
    const QPoint end = dialogUnitsToPixels(QPoint(du.x() + du.width(), du.y() + du.height()), base);
    // Converting edges keeps neighbouring rectangles meeting. For example, with base width 6, x 1
    // and width 1, the left edge becomes 2 and the right edge becomes 3, so the width is 1.
    // Converting the width alone would give 2.
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

QSize dialogUnitsToPixels(QSize du, const QFont& font)
{
    return dialogUnitsToPixels(du, dialogBaseUnits(font));
}

QPoint dialogUnitsToPixels(QPoint du, const QFont& font)
{
    return dialogUnitsToPixels(du, dialogBaseUnits(font));
}

QRect dialogUnitsToPixels(const QRect& du, const QFont& font)
{
    return dialogUnitsToPixels(du, dialogBaseUnits(font));
}

void resizeInDialogUnits(QWidget* widget, QSize du, bool keepFont)
{
    if (!widget)
        return;
    if (!keepFont)
        widget->setFont(dialogFont());
    // The font is set first, so the size is measured in the font the widget will show.
    widget->setFixedSize(dialogUnitsToPixels(du, widget->font()));
}

}  // namespace platform::ui
