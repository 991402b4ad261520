/*
 * A group box in the dialog font, drawn with an etched frame that is broken where the caption
 * sits. placeWidget puts children at absolute rectangles and gives them the box's font. It also
 * watches line edits and buttons, so their changes come out of the box as childChanged and
 * modified signals. A dynamic property marks each watched child, so placing the same child again
 * does not connect its signals twice.
 */
#include "platform/ui/groupbox.h"

#include "platform/ui/fonts.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include <memory>
#include <utility>

namespace platform::ui {
namespace {

constexpr const char* kWatchedProperty = "tarselsaGroupWatched";

}  // namespace

GroupBox::GroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    setFont(dialogFont());
}

GroupBox::GroupBox(const QString& title, const QRect& geometry, QWidget* parent) : GroupBox(title, parent)
{
    setGeometry(geometry);
}

void GroupBox::placeWidget(QWidget* child, const QRect& rect)
{
    if (!child)
        return;
    // Read before setParent, since reparenting hides the widget. A child the caller hid explicitly
    // stays hidden. A child that was only never shown is shown when the box is visible.
    const bool hiddenByCaller = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (child->parentWidget() != this)
        child->setParent(this);
    child->setGeometry(rect);
    child->setFont(font());
    watch(child);
    if (!hiddenByCaller && isVisible())
        child->show();
}

void GroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QString caption = title();
    QRect captionRect;
    if (!caption.isEmpty()) {
        const QRect needed = metrics.boundingRect(QRect(), Qt::TextShowMnemonic, caption);
        // The caption starts 8 px from the left edge, with 4 px added to the text width for
        // padding.
        captionRect = QRect(8, 0, needed.width() + 4, metrics.height());
    }

    // An etched frame: a dark line with a light one inside and below it.
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -2, -2);
    painter.save();
    // Clipping out the caption rectangle leaves the gap in the frame lines that the caption fills.
    if (captionRect.isValid())
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(captionRect)));
    painter.setPen(palette().color(QPalette::Mid));
    // The frame stops 2 px short on the right and bottom, so the light copy drawn 1 px lower and
    // to the right stays inside the widget.
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    painter.restore();

    if (captionRect.isValid())
        style()->drawItemText(&painter, captionRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                              caption, QPalette::WindowText);
}

void GroupBox::watch(QWidget* child)
{
    // Only line edits and buttons are marked. Any other child is looked at again each time it is
    // placed.
    if (!child || child->property(kWatchedProperty).toBool())
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(child)) {
        child->setProperty(kWatchedProperty, true);
        watchEdit(edit);
    } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
        child->setProperty(kWatchedProperty, true);
        watchButton(button);
    }
}

void GroupBox::watchEdit(QLineEdit* edit)
{
    // textEdited comes just before textChanged for a change the user made.
    auto typed = std::make_shared<bool>(false);
    // The shared flag is set by textEdited and consumed by textChanged, so a setText reports
    // byUser as false.
    connect(edit, &QLineEdit::textEdited, this, [typed] { *typed = true; });
    connect(edit, &QLineEdit::textChanged, this, [this, edit, typed] {
        // Reads the flag and resets it, so the next change made by the program is not counted as
        // the user's.
        const bool byUser = std::exchange(*typed, false);
        emit childChanged(edit, ChangeNotice::TextChanged, byUser);
        emit modified();
    });
}

void GroupBox::watchButton(QAbstractButton* button)
{
    // clicked is the user's click (or a click() standing in for it); setChecked sends nothing.
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        // Every click is reported as made by the user.
        emit childChanged(button, ChangeNotice::Clicked, true);
        emit modified();
    });
}

}  // namespace platform::ui
