#include "platform/ui/messagebox.h"

#include "platform/base/debug.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::ui {
namespace {

std::atomic<std::uint64_t> g_boxCount{0};

MessageBoxHandler& boxHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

BeepHandler& beepHandler()
{
    static BeepHandler handler;
    return handler;
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    Answer answer;
};

std::vector<ButtonChoice> buttonChoices(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return {{QMessageBox::Ok, Answer::Ok}};
    case Buttons::OkCancel: return {{QMessageBox::Ok, Answer::Ok}, {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
    case Buttons::YesNoCancel:
        return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::RetryCancel: return {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
    }
    return {{QMessageBox::Ok, Answer::Ok}};
}

// The box's text in place of Qt's label, which wraps only at blanks: a word wider than the line (a
// path) is broken where it has to be, without a character put into the text. It is selected with
// the mouse, and copied as written; it scrolls when it is taller than the screen leaves room for.
class MessageText : public QTextEdit {
public:
    MessageText(const QString& text, QWidget* parent) : QTextEdit(parent)
    {
        setObjectName(QStringLiteral("messageText"));
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFocusPolicy(Qt::ClickFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Shown only for a text cut to the screen: a bar that came in while the layout was still
        // settling would narrow the text into more lines and stay.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        viewport()->setAutoFillBackground(false);
        viewport()->setBackgroundRole(QPalette::Window);
        setBackgroundRole(QPalette::Window);
        document()->setDocumentMargin(0);
        setPlainText(text);
        setAccessibleName(text);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // The width of the text's longest line unbroken, and of its longest word.
    int naturalWidth() const { return measuredWidth(QTextOption::NoWrap); }
    int longestWord() const { return measuredWidth(QTextOption::WordWrap); }

    int textWidth() const { return m_width; }
    void setTextWidth(int width)
    {
        m_width = width;
        updateGeometry();
    }
    // At most `height` pixels high, the rest scrolled to; the scroll bar beside the text's width.
    void scrollWithin(int height)
    {
        setMaximumHeight(height);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        updateGeometry();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const std::unique_ptr<QTextDocument> measure(document()->clone());
        measure->setTextWidth(width - scrollBarWidth());
        return static_cast<int>(std::ceil(measure->size().height()));
    }
    QSize minimumSizeHint() const override { return {m_width + scrollBarWidth(), fontMetrics().lineSpacing()}; }
    QSize sizeHint() const override { return {m_width, heightForWidth(m_width)}; }

protected:
    // Without a selection the box copies its caption and text.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy) && !textCursor().hasSelection()) {
            event->ignore();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }
    // The selection as written: non-breaking spaces stay.
    QMimeData* createMimeDataFromSelection() const override
    {
        QString text = textCursor().selection().toRawText();
        text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    }

private:
    int scrollBarWidth() const
    {
        return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? verticalScrollBar()->sizeHint().width() : 0;
    }
    int measuredWidth(QTextOption::WrapMode mode) const
    {
        const std::unique_ptr<QTextDocument> measure(document()->clone());
        QTextOption option = measure->defaultTextOption();
        option.setWrapMode(mode);
        measure->setDefaultTextOption(option);
        measure->setTextWidth(0);
        return static_cast<int>(std::ceil(measure->idealWidth()));
    }

    int m_width = 0;
};

// Qt's box with MessageText for its label; it stays inside its screen, and Ctrl+C copies its
// caption, a blank line and its text.
class Box : public QMessageBox {
public:
    Box(QWidget* parent, const MessageBoxRequest& request) : QMessageBox(parent)
    {
        setTextFormat(Qt::PlainText);
        setText(request.text);
        setWindowTitle(request.caption.isEmpty() ? QGuiApplication::applicationDisplayName() : request.caption);
        setIcon(toQt(request.icon));
        m_text = new MessageText(request.text, this);
        placeText();
    }

    QString copiedText() const { return windowTitle() + QStringLiteral("\n\n") + text(); }

protected:
    void changeEvent(QEvent* event) override
    {
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::StyleChange && m_text)
            placeText();  // Qt builds its layout anew, with its label
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(copiedText());
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void showEvent(QShowEvent* event) override
    {
        if (!event->spontaneous())
            chooseTextWidth();
        QMessageBox::showEvent(event);  // sized and centred on its parent
        if (!event->spontaneous())
            fitIntoScreen();
    }

private:
    QLabel* qtLabel() const { return findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

    void placeText()
    {
        QLabel* label = qtLabel();
        if (!label || !layout() || layout()->indexOf(label) < 0)
            return;
        delete layout()->replaceWidget(label, m_text);
        label->hide();
        m_text->show();
    }

    QScreen* boxScreen() const
    {
        if (parentWidget() && parentWidget()->screen())
            return parentWidget()->screen();
        return screen() ? screen() : QGuiApplication::primaryScreen();
    }

    // The box as wide as Qt makes a box with its label: the text unbroken when the box is then at
    // most half the screen wide (500 pixels at most), else broken into lines that wide, or wider for
    // the longest word, up to the widest a box may be (the screen up to 1024 pixels, else 480 pixels
    // less and 1000 at most) and the screen leaves beside the frame. Qt widens it for the caption.
    void chooseTextWidth()
    {
        const QScreen* screen = boxScreen();
        if (!screen || !layout())
            return;
        const int room = screen->availableGeometry().width();
        const int hard = std::min(room <= 1024 ? room : std::min(room - 480, 1000), room - frameExtent().width());
        const int soft = std::min(room / 2, 500);
        const int natural = m_text->naturalWidth();
        const int probe = std::max(room, natural);
        const int besides = boxWidthFor(probe) - probe;  // the icon, the spacing and the margins
        int width = boxWidthFor(natural);
        if (width > soft)
            width = std::min(std::max(soft, m_text->longestWord() + besides), hard);
        m_widestText = std::max(1, std::min(natural, hard - besides));
        m_text->setTextWidth(std::max(1, width - besides));
        layout()->invalidate();
    }

    // The box's least width with the text `textWidth` wide.
    int boxWidthFor(int textWidth)
    {
        m_text->setTextWidth(textWidth);
        layout()->invalidate();
        return layout()->totalMinimumSize().width();
    }

    // The frame the window manager puts around the box: as around its parent, else a guess.
    QSize frameExtent() const
    {
        if (frameGeometry().size() != size())
            return frameGeometry().size() - size();
        if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
            owner && owner->isVisible() && owner->frameGeometry().size() != owner->size())
            return owner->frameGeometry().size() - owner->size();
        return {10, 40};
    }

    // The text `textWidth` wide, or narrower where the box would be wider than `most`; the box's
    // least width then.
    int fitText(int textWidth, int most)
    {
        const int least = boxWidthFor(textWidth);
        return least <= most ? least : boxWidthFor(std::max(1, textWidth - (least - most)));
    }

    // A box wider or higher than its screen's free area is made to fit, its text scrolling, and
    // centred again. Its least width stays within the screen too, or Qt would widen it again.
    void fitIntoScreen()
    {
        const QScreen* screen = boxScreen();
        if (!screen || !layout())
            return;
        const QSize room = screen->availableGeometry().size() - frameExtent();
        if (width() <= room.width() && height() <= room.height())
            return;
        int width = std::min(this->width(), room.width());
        fitText(m_text->textWidth(), width);
        setFixedSize(width, layout()->totalHeightForWidth(width));
        if (height() > room.height()) {  // as wide as it may be before it scrolls
            width = std::max(width, fitText(m_widestText, room.width()));
            setFixedSize(width, layout()->totalHeightForWidth(width));
        }
        if (const int excess = height() - room.height(); excess > 0) {
            layout()->invalidate();
            layout()->activate();
            const int line = m_text->fontMetrics().lineSpacing();
            m_text->scrollWithin(std::max(3 * line, m_text->height() - excess));
            width = std::max(width, fitText(m_text->textWidth(), room.width()));
            setFixedSize(width, std::min(layout()->totalHeightForWidth(width), room.height()));
        }
        adjustPosition(parentWidget());
    }

    MessageText* m_text = nullptr;
    int m_widestText = 0;  // the text's width unbroken, within the widest box
};

// `shown` tells whether the box was up in front of the user.
Answer showRealBox(const MessageBoxRequest& request, bool& shown)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        debugOutput("message box without a window system: ");
        debugOutput(request.text.toStdString());
        debugOutput("\n");
        return cancelAnswer(request.buttons);
    }
    QWidget* parent = request.parent ? request.parent->window() : nullptr;
    Box box(parent, request);
    const auto choices = buttonChoices(request.buttons);
    QMessageBox::StandardButtons set;
    for (const auto& choice : choices)
        set |= choice.button;
    box.setStandardButtons(set);
    box.setDefaultButton(request.buttons == Buttons::YesNoDefaultNo ? QMessageBox::No : choices.front().button);
    if (choices.size() > 1 && !box.escapeButton())
        box.setEscapeButton(box.button(choices.back().button));

    // The box itself shows the ordinary arrow even under a wait cursor.
    const bool overridden = QGuiApplication::overrideCursor() != nullptr;
    if (overridden)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    QPointer<QWidget> owner = parent;
    box.exec();
    shown = true;
    if (overridden)
        QGuiApplication::restoreOverrideCursor();
    activateOwner(owner);

    QAbstractButton* clicked = box.clickedButton();
    for (const auto& choice : choices)
        if (clicked && clicked == box.button(choice.button))
            return choice.answer;
    return cancelAnswer(request.buttons);
}

}  // namespace

Answer cancelAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel: return Answer::Cancel;
    }
    return Answer::Cancel;
}

bool buttonsOffer(Buttons buttons, Answer answer)
{
    for (const auto& choice : buttonChoices(buttons))
        if (choice.answer == answer)
            return true;
    return false;
}

Answer messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon, Buttons buttons)
{
    const MessageBoxRequest request{parent, text, caption, icon, buttons};
    try {
        const ProgressWindowsHidden hidden;
        if (const MessageBoxHandler handler = boxHandler()) {
            const Answer answer = handler(request);
            ++g_boxCount;
            return answer;
        }
        bool shown = false;
        const Answer answer = showRealBox(request, shown);
        if (shown)
            ++g_boxCount;
        return answer;
    } catch (...) {
        debugOutput("message box failed\n");
        return cancelAnswer(buttons);
    }
}

std::uint64_t messageBoxCount()
{
    return g_boxCount.load();
}

void beep()
{
    if (const BeepHandler handler = beepHandler()) {
        handler();
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(boxHandler(), std::move(handler));
}

BeepHandler setBeepHandler(BeepHandler handler)
{
    return std::exchange(beepHandler(), std::move(handler));
}

}  // namespace platform::ui
