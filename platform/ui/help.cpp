#include "platform/ui/help.h"

#include "platform/base/debug.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

#include <string>
#include <utility>

namespace platform::ui {
namespace {

constexpr const char* kContextProperty = "tarselsaHelpContext";
constexpr const char* kHelpKeyProperty = "tarselsaHelpKey";

HelpHandler& handlerSlot()
{
    static HelpHandler handler;
    return handler;
}

void showNote(QWidget* parent, int contextNumber)
{
    debugOutput("help context " + std::to_string(contextNumber) + "\n");
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const QString note = QStringLiteral("Справка по разделу %1 не установлена.").arg(contextNumber);
    QPoint at = QCursor::pos();
    if (parent && parent->isVisible())
        at = parent->mapToGlobal(QPoint(parent->width() / 2, parent->height() / 2));
    QToolTip::showText(at, note, parent);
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
