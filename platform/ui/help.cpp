#include "platform/ui/help.h"

#include "platform/base/debug.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <string>
#include <utility>

namespace platform::ui {
namespace {

constexpr const char* kContextProperty = "tarselsaHelpContext";
constexpr const char* kHelpKeyProperty = "tarselsaHelpKey";
constexpr const char* kHelpNoteName = "HelpNote";

HelpHandler& handlerSlot()
{
    static HelpHandler handler;
    return handler;
}

// The note of a help request. It stays until the user moves on: the next press of a mouse button
// or of a key (not a modifier alone), the program losing the activation, or its time running out.
// The release of the click or key that asked for it leaves it alone.
class HelpNote : public QLabel {
public:
    HelpNote(QWidget* parent, const QString& text)
        : QLabel(text, parent ? parent->window() : nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setObjectName(QString::fromLatin1(kHelpNoteName));
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setTextFormat(Qt::PlainText);
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setMargin(4);
        adjustSize();

        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &QWidget::close);
        timer->start(HelpNoteLifetimeMs);
        // Watching starts once the event that asked for the note has been delivered: a key press
        // that climbs on to the parents must not take the note away at once.
        QTimer::singleShot(0, this, [this] { qApp->installEventFilter(this); });
    }

    void showAt(QPoint centre)
    {
        QRect frame(QPoint(), size());
        frame.moveCenter(centre);
        if (const QScreen* screen = QGuiApplication::screenAt(centre)) {
            const QRect area = screen->availableGeometry();
            frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
            frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
        }
        move(frame.topLeft());
        show();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::Wheel:
            close();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key < Qt::Key_Shift || key > Qt::Key_ScrollLock)
                close();
            break;
        }
        case QEvent::ApplicationStateChange:
            if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
                close();
            break;
        default:
            break;
        }
        return false;
    }
};

QPointer<HelpNote>& currentNote()
{
    static QPointer<HelpNote> note;
    return note;
}

void showNote(QWidget* parent, int contextNumber)
{
    debugOutput("help context " + std::to_string(contextNumber) + "\n");
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (HelpNote* previous = currentNote())
        previous->close();
    auto* note = new HelpNote(parent, QStringLiteral("Справка по разделу %1 не установлена.").arg(contextNumber));
    currentNote() = note;
    QPoint at = QCursor::pos();
    if (parent && parent->isVisible())
        at = parent->mapToGlobal(QPoint(parent->width() / 2, parent->height() / 2));
    note->showAt(at);
}

}  // namespace

void showHelp(QWidget* parent, int contextNumber)
{
    try {
        if (const HelpHandler handler = handlerSlot())
            handler(parent, contextNumber);
        else
            showNote(parent, contextNumber);
    } catch (...) {
        debugOutput("help request failed\n");
    }
}

QWidget* shownHelpNote()
{
    HelpNote* note = currentNote();
    return note && note->isVisible() ? note : nullptr;
}

void setHelpContext(QWidget* widget, int contextNumber)
{
    if (widget)
        widget->setProperty(kContextProperty, contextNumber ? QVariant(contextNumber) : QVariant());
}

int helpContext(const QWidget* widget)
{
    return widget ? widget->property(kContextProperty).toInt() : 0;
}

int helpContextFor(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (const int context = helpContext(widget))
            return context;
        if (widget->isWindow())
            break;
    }
    return 0;
}

namespace {

// F1 is taken as a key press, not as a shortcut: an F1 shortcut of the surrounding window (the
// host's own help command) would otherwise make the key ambiguous and neither would fire. The
// innermost widget that handles F1 wins, as with the focused window's help message.
class HelpKeyFilter : public QObject {
public:
    explicit HelpKeyFilter(QWidget* top) : QObject(top), m_top(top) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_top)
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
                return false;
            QWidget* focus = m_top->window()->focusWidget();
            if (!focus || (focus != m_top && !m_top->isAncestorOf(focus)))
                focus = m_top;
            const int context = helpContextFor(focus);
            if (!context)
                return false;
            event->accept();
            if (event->type() == QEvent::KeyPress)
                showHelp(focus, context);
            return true;
        }
        case QEvent::WhatsThis: {
            // A click in help mode: the context of the widget clicked, or of its nearest ancestor.
            const auto* help = static_cast<QHelpEvent*>(event);
            QWidget* hit = m_top->childAt(help->pos());
            if (!hit)
                hit = m_top;
            const int context = helpContextFor(hit);
            if (!context)
                return false;
            event->accept();
            showHelp(hit, context);
            return true;
        }
        default:
            return false;
        }
    }

private:
    QWidget* m_top;
};

}  // namespace

void installHelpKey(QWidget* top)
{
    if (!top || top->property(kHelpKeyProperty).toBool())
        return;
    top->setProperty(kHelpKeyProperty, true);
    top->installEventFilter(new HelpKeyFilter(top));
}

HelpHandler setHelpHandler(HelpHandler handler)
{
    return std::exchange(handlerSlot(), std::move(handler));
}

HelpRecorder::HelpRecorder()
{
    m_previous = setHelpHandler([this](QWidget*, int context) { m_contexts.push_back(context); });
}

HelpRecorder::~HelpRecorder()
{
    setHelpHandler(std::move(m_previous));
}

}  // namespace platform::ui
