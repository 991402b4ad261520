#include "platform/ui/propertysheet.h"

#include "platform/ui/help.h"

#include "platform/base/debug.h"

#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace platform::ui {

PropertyPage::PropertyPage(QWidget* parent) : QWidget(parent) {}

PropertyPage::~PropertyPage()
{
    if (m_sheet)
        m_sheet->pageDestroyed(this);
}

void PropertyPage::onSetActive() {}

bool PropertyPage::onKillActive()
{
    return true;
}

PropertySheet::PropertySheet(QWidget* parent) : QWidget(parent), m_tabs(new QTabWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    setHelpContext(this, 1);
    installHelpKey(this);
    connect(m_tabs, &QTabWidget::currentChanged, this, &PropertySheet::onTabChanged);
}

PropertySheet::~PropertySheet()
{
    disconnect(m_tabs, nullptr, this, nullptr);
    // The pages outlive this part of the sheet while its children are deleted.
    for (int i = 0; i < pageCount(); ++i)
        if (PropertyPage* p = page(i))
            p->m_sheet = nullptr;
}

void PropertySheet::pageDestroyed(PropertyPage* gone)
{
    const int index = m_tabs->indexOf(gone);
    if (index >= 0) {
        m_switching = true;
        m_tabs->removeTab(index);
        m_switching = false;
    }
    if (m_active == gone || !m_active)
        m_active = page(m_tabs->currentIndex());
}

void PropertySheet::addPage(PropertyPage* page, const QString& caption)
{
    if (!page || m_tabs->indexOf(page) >= 0)
        return;
    page->m_sheet = this;
    m_switching = true;  // the first page added becomes current without leaving anything
    m_tabs->addTab(page, caption);
    m_switching = false;
    if (!m_active) {
        m_active = page;
        page->onSetActive();
        emit activePageChanged(m_tabs->indexOf(page));
    }
}

int PropertySheet::pageCount() const
{
    return m_tabs->count();
}

PropertyPage* PropertySheet::page(int index) const
{
    return qobject_cast<PropertyPage*>(m_tabs->widget(index));
}

PropertyPage* PropertySheet::activePage() const
{
    return m_active;
}

int PropertySheet::activePageIndex() const
{
    return m_active ? m_tabs->indexOf(m_active) : -1;
}

bool PropertySheet::setActivePage(int index)
{
    if (index < 0 || index >= pageCount())
        return false;
    return switchTo(index);
}

bool PropertySheet::setActivePage(PropertyPage* p)
{
    return setActivePage(p ? m_tabs->indexOf(p) : -1);
}

bool PropertySheet::createAllPages()
{
    bool all = true;
    for (int i = pageCount() - 1; i >= 0; --i)
        all = switchTo(i) && all;
    return all;
}

bool PropertySheet::switchTo(int index)
{
    PropertyPage* next = page(index);
    if (!next)
        return false;
    if (next == m_active)
        return true;
    if (m_active && m_tabs->indexOf(m_active) >= 0 && !m_active->onKillActive())
        return false;
    m_switching = true;
    m_tabs->setCurrentIndex(index);
    m_switching = false;
    m_active = next;
    next->onSetActive();
    emit activePageChanged(index);
    return true;
}

// A tab chosen by the user (mouse or keyboard) has already been switched by the tab widget:
// switch back first, so the page being left is the visible one while it decides.
void PropertySheet::onTabChanged(int index)
{
    if (m_switching || index < 0 || page(index) == m_active)
        return;
    // Called from the tab widget's own event handling: a page's exception must not unwind
    // through it. The page being left then stays (or the new one is active without its notice).
    try {
        if (m_active && m_tabs->indexOf(m_active) >= 0) {
            m_switching = true;
            m_tabs->setCurrentWidget(m_active);
            m_switching = false;
        }
        // Otherwise the active page is gone: take what the tab widget shows.
        switchTo(index);
    } catch (...) {
        debugOutput("property page threw while the tab changed\n");
    }
}

void PropertySheet::fillParent()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    if (!m_fillsParent) {
        parent->installEventFilter(this);
        m_fillsParent = true;
    }
    setGeometry(parent->rect());
}

bool PropertySheet::eventFilter(QObject* watched, QEvent* event)
{
    if (m_fillsParent && watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void PropertySheet::setHelpContextNumber(int contextNumber)
{
    setHelpContext(this, contextNumber);
}

int PropertySheet::helpContextNumber() const
{
    return helpContext(this);
}

}  // namespace platform::ui
