#pragma once
// Check box whose caption wraps at word boundaries and at "\n" inside its rectangle, centred
// vertically beside the box; the whole rectangle takes the click.
#include <QCheckBox>

namespace platform::ui {

class WrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrapCheckBox(const QString& text = QString(), QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRect indicatorRect() const;
    QRect textRect(const QRect& bounds) const;
};

}  // namespace platform::ui
