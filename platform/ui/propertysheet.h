#pragma once
// Property sheet and pages: a tab widget whose pages are told when they become active and may
// refuse to be left. F1 inside the sheet asks for the focused widget's help context, the sheet's
// own context (1 unless changed) when nothing closer has one.
#include <QPointer>
#include <QWidget>

class QTabWidget;

namespace platform::ui {

class PropertySheet;

class PropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPage(QWidget* parent = nullptr);
    // Leaves its sheet without activating another page.
    ~PropertyPage() override;

    // The page has become the active one.
    virtual void onSetActive();
    // May the page be left? A refusing page shows its own message and keeps the focus.
    virtual bool onKillActive();

    PropertySheet* sheet() const { return m_sheet; }

private:
    friend class PropertySheet;
    PropertySheet* m_sheet = nullptr;
};

class PropertySheet : public QWidget {
    Q_OBJECT
public:
    explicit PropertySheet(QWidget* parent = nullptr);
    ~PropertySheet() override;

    // The sheet takes the page as a child; pages keep the order they were added in. A page
    // deleted by its owner leaves the sheet; destroying pages never activates one (a control
    // that holds its pages by value destroys them one by one), the tab shown then counts as the
    // active page without its notice.
    void addPage(PropertyPage* page, const QString& caption);
    int pageCount() const;
    PropertyPage* page(int index) const;
    PropertyPage* activePage() const;
    int activePageIndex() const;

    // False when the index is out of range or the active page refuses to be left.
    bool setActivePage(int index);
    bool setActivePage(PropertyPage* page);

    // Activates every page from the last to the first, so each page has been active once and the
    // first one is active at the end. Returns false when a page refused to be left.
    bool createAllPages();

    // Makes the sheet fill its parent widget, following its size.
    void fillParent();

    void setHelpContextNumber(int contextNumber);
    int helpContextNumber() const;

    QTabWidget* tabWidget() const { return m_tabs; }

signals:
    void activePageChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTabChanged(int index);
    bool switchTo(int index);
    friend class PropertyPage;
    // A page going away: its tab goes without any page being activated.
    void pageDestroyed(PropertyPage* page);

    QTabWidget* m_tabs = nullptr;
    QPointer<PropertyPage> m_active;
    bool m_switching = false;
    bool m_fillsParent = false;
};

}  // namespace platform::ui
