/*
 * Keeps the wait cursor on Qt's override stack for the guard's life. It acts only on the GUI
 * thread of a QGuiApplication, and m_active ensures the destructor pops only what the constructor
 * pushed.
 */
#include "platform/ui/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace platform::ui {
namespace {

bool guiThreadWithApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

WaitCursor::WaitCursor()
{
    if (guiThreadWithApplication()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_active = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (m_active && guiThreadWithApplication())
        QGuiApplication::restoreOverrideCursor();
}

void WaitCursor::restore()
{
    if (m_active && guiThreadWithApplication())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
}

}  // namespace platform::ui
