#include "platform/ui/help.h"

#include "platform/base/debug.h"

#include <QApplication>
#include <QCursor>
#include <QShortcut>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

#include <string>
#include <utility>

namespace platform::ui {
namespace {

constexpr const char* kContextProperty = "tarselsaHelpContext";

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

void installHelpKey(QWidget* top)
{
    if (!top)
        return;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), top);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, top, [top] {
        QWidget* focus = top->window()->focusWidget();
        if (!focus || (focus != top && !top->isAncestorOf(focus)))
            focus = top;
        if (const int context = helpContextFor(focus))
            showHelp(focus, context);
    });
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
