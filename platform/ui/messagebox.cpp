#include "platform/ui/messagebox.h"

#include "platform/base/debug.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBoundaryFinder>

#include <algorithm>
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

// The text with a zero-width break wherever a run without blanks grows wider than `limit` pixels
// in `metrics`: the box wraps lines only at breaks, and grew as wide as its longest word (a path,
// a quoted subject), past the screen's edge, cutting the word's end off.
QString breakLongWords(const QString& text, const QFontMetrics& metrics, int limit)
{
    QString broken;
    broken.reserve(text.size());
    int run = 0;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0, end = characters.toNextBoundary(); end >= 0;
         start = end, end = characters.toNextBoundary()) {
        const QString character = text.mid(start, end - start);
        if (character.front().isSpace()) {
            run = 0;
        } else {
            const int width = metrics.horizontalAdvance(character);
            if (run > 0 && run + width > limit) {
                broken += QChar(0x200B);
                run = 0;
            }
            run += width;
        }
        broken += character;
    }
    return broken;
}

// `shown` tells whether the box was up in front of the user.
Answer showRealBox(const MessageBoxRequest& request, bool& shown)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        debugOutput("message box without a window system: ");
        debugOutput(request.text.toStdString());
        debugOutput("\n");
        return cancelAnswer(request.buttons);
    }
    QWidget* parent = request.parent ? request.parent->window() : QApplication::activeWindow();
    QMessageBox box(parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    box.setWindowTitle(request.caption.isEmpty() ? QGuiApplication::applicationDisplayName() : request.caption);
    box.setIcon(toQt(request.icon));
    // Qt's box is at most as wide as a screen up to 1024 pixels, else 480 pixels less than the
    // screen and 1000 at most; words are broken to leave room beside them for its icon, its
    // margins and the window's frame.
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text() == request.text && box.screen()) {
            const int screen = box.screen()->availableGeometry().width();
            const int widest = screen <= 1024 ? screen : std::min(screen - 480, 1000);
            box.setText(breakLongWords(request.text, label->fontMetrics(), std::max(100, widest - 200)));
            break;
        }
    }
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
