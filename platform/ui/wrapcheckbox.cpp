/*
 * Paints and sizes a check box whose caption wraps. The indicator and text areas come from the
 * style's sub-element rectangles. heightForWidth measures the wrapped text with the same flags
 * that paintEvent draws with, and the size hints derive from it. Clicks anywhere inside the widget
 * toggle it.
 */
#include "platform/ui/wrapcheckbox.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace platform::ui {
namespace {

// Shared by measuring and drawing so that the measured height matches the painted text;
// TextShowMnemonic underlines the & shortcut.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

}  // namespace

WrapCheckBox::WrapCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    QSizePolicy policy = sizePolicy();
    // Lets layouts ask heightForWidth, so a narrower box grows taller.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect WrapCheckBox::indicatorRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = rect();
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // Centred vertically, like a multi-line check box.
    return QRect(indicator.left(), (height() - indicator.height()) / 2, indicator.width(), indicator.height());
}

QRect WrapCheckBox::textRect(const QRect& bounds) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, bounds.width(), bounds.height());
    const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    // qMax keeps the width at least 1 when bounds are narrower than the indicator column, e.g.
    // width 10 with contents at 20 gives 1, not -10.
    return QRect(contents.left(), 0, qMax(1, bounds.width() - contents.left()), bounds.height());
}

int WrapCheckBox::heightForWidth(int width) const
{
    const QRect area = textRect(QRect(0, 0, width, 0));
    // A height of 100000 lets the text wrap without vertical clipping, so the rectangle returned
    // is the full wrapped height.
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, area.width(), 100000), kTextFlags, text());
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    // Never shorter than the indicator, plus 2 pixels; e.g. indicator 13 and two 16-pixel lines
    // give 32 + 2 = 34.
    return qMax(indicator, needed.height()) + 2;
}

QSize WrapCheckBox::sizeHint() const
{
    const QSize single = QCheckBox::sizeHint();
    // Caps the width at 200 so a long caption wraps instead of widening the layout, while shorter
    // captions keep their natural width.
    const int width = qMin(single.width(), 200);
    return QSize(width, heightForWidth(width));
}

QSize WrapCheckBox::minimumSizeHint() const
{
    // The minimum width is the indicator alone, with the height the text needs at 60 pixels wide.
    return QSize(style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this), heightForWidth(60));
}

void WrapCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    QStyleOptionButton indicator = option;
    indicator.rect = indicatorRect();
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &indicator, &painter, this);

    const QRect area = textRect(rect());
    style()->drawItemText(&painter, area, kTextFlags, option.palette, isEnabled(), text(), QPalette::WindowText);

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame surrounds the text actually drawn, widened by 1 pixel each side and
        // clipped to the widget.
        focus.rect = fontMetrics().boundingRect(area, kTextFlags, text()).adjusted(-1, 0, 1, 0) & rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

bool WrapCheckBox::hitButton(const QPoint& pos) const
{
    // Any point inside the widget counts as a hit, not only the indicator and the text.
    return rect().contains(pos);
}

}  // namespace platform::ui
