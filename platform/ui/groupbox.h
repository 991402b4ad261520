#pragma once
// Group box with children at fixed pixel rectangles, its own 8-point dialog font, Tab moving
// through the children in the order they were placed, and one change notice per text change of a
// child edit (typed or set by the program) and per click of a child button. A click is the user's
// (or a click() standing in for it); setChecked sends no notice.
#include <QGroupBox>

class QAbstractButton;
class QLineEdit;

namespace platform::ui {

enum class ChangeNotice { TextChanged, Clicked };

class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit GroupBox(const QString& title = QString(), QWidget* parent = nullptr);
    // Placed at once at `geometry` in the parent's pixels.
    GroupBox(const QString& title, const QRect& geometry, QWidget* parent);

    // Makes `child` a child of the group at `rect` (group pixels), gives it the group's font and
    // routes its change notices (line edits and buttons). Returns the child.
    template <class W>
    W* place(W* child, const QRect& rect)
    {
        placeWidget(child, rect);
        return child;
    }
    void placeWidget(QWidget* child, const QRect& rect);
    // Routes the change notices of a widget placed otherwise (a line edit or a button, possibly
    // inside another child). Other widgets are ignored.
    void watch(QWidget* child);

protected:
    // The classic look: the frame runs through the middle of the caption line, so children at
    // the usual offsets (y 15 and below) sit inside it.
    void paintEvent(QPaintEvent* event) override;

signals:
    // Every routed change notice.
    void modified();
    // The same notice with its origin: byUser is false for a text set by the program; always true
    // for a click.
    void childChanged(QWidget* child, platform::ui::ChangeNotice notice, bool byUser);

private:
    void watchEdit(QLineEdit* edit);
    void watchButton(QAbstractButton* button);
};

}  // namespace platform::ui
