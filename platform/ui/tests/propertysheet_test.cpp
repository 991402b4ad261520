#include "platform/ui/help.h"
#include "platform/ui/propertysheet.h"
#include "testapp.h"

#include <QAction>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace platform::ui;

namespace {

// Records activations into a shared log; may refuse to be left.
class LogPage : public PropertyPage {
public:
    LogPage(int id, std::vector<std::string>* log) : m_id(id), m_log(log) {}
    bool mayLeave = true;
    bool throwOnKill = false;
    int kills = 0;
    int shownAtKill = -1;  // the tab shown while the page decides

    void onSetActive() override { m_log->push_back("set " + std::to_string(m_id)); }
    bool onKillActive() override
    {
        ++kills;
        shownAtKill = sheet()->tabWidget()->currentIndex();
        m_log->push_back("kill " + std::to_string(m_id));
        if (throwOnKill)
            throw std::runtime_error("value error");
        return mayLeave;
    }

private:
    int m_id;
    std::vector<std::string>* m_log;
};

struct UiPropertySheet : ::testing::Test {
    std::vector<std::string> log;
    std::unique_ptr<PropertySheet> sheet;
    LogPage* pages[3] = {};

    void SetUp() override
    {
        test::app();
        sheet = std::make_unique<PropertySheet>();
        for (int i = 0; i < 3; ++i) {
            pages[i] = new LogPage(i, &log);
            sheet->addPage(pages[i], QStringLiteral("Page %1").arg(i));
        }
        log.clear();
    }
};

TEST_F(UiPropertySheet, CreateAllPagesActivatesFromLastToFirst)
{
    EXPECT_TRUE(sheet->createAllPages());
    const std::vector<std::string> expected{"kill 0", "set 2", "kill 2", "set 1", "kill 1", "set 0"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(sheet->activePageIndex(), 0);
    EXPECT_EQ(sheet->tabWidget()->currentIndex(), 0);
    EXPECT_EQ(sheet->activePage(), pages[0]);
}

TEST_F(UiPropertySheet, PageThatRefusesToBeLeftStaysActive)
{
    ASSERT_TRUE(sheet->setActivePage(1));
    pages[1]->mayLeave = false;
    log.clear();

    EXPECT_FALSE(sheet->setActivePage(2));
    EXPECT_EQ(sheet->activePageIndex(), 1);
    EXPECT_EQ(sheet->tabWidget()->currentIndex(), 1);

    // A tab chosen by the user is switched back; the refusing page is the shown one while it decides.
    sheet->tabWidget()->tabBar()->setCurrentIndex(0);
    EXPECT_EQ(pages[1]->shownAtKill, 1);
    EXPECT_EQ(sheet->tabWidget()->currentIndex(), 1);
    EXPECT_EQ(sheet->activePageIndex(), 1);
    EXPECT_EQ(pages[1]->kills, 2);  // the programmatic refusal and this one
    EXPECT_EQ(std::count(log.begin(), log.end(), "set 0"), 0);

    // A page that throws while the user changes the tab counts as refusing; nothing unwinds into Qt.
    pages[1]->throwOnKill = true;
    sheet->tabWidget()->tabBar()->setCurrentIndex(2);
    EXPECT_EQ(sheet->activePageIndex(), 1);
    EXPECT_EQ(sheet->tabWidget()->currentIndex(), 1);
    pages[1]->throwOnKill = false;

    pages[1]->mayLeave = true;
    sheet->tabWidget()->tabBar()->setCurrentIndex(0);
    EXPECT_EQ(sheet->activePageIndex(), 0);
    EXPECT_EQ(sheet->tabWidget()->currentIndex(), 0);
    EXPECT_EQ(log.back(), "set 0");

    EXPECT_FALSE(sheet->setActivePage(3));
    EXPECT_FALSE(sheet->setActivePage(-1));
    EXPECT_TRUE(sheet->setActivePage(0));  // already active: nothing is left
    EXPECT_EQ(log.back(), "set 0");
}

TEST_F(UiPropertySheet, DeletedPageLeavesTheSheet)
{
    ASSERT_TRUE(sheet->setActivePage(1));
    delete pages[1];
    EXPECT_EQ(sheet->pageCount(), 2);
    EXPECT_NE(sheet->activePage(), nullptr);
    EXPECT_EQ(sheet->page(sheet->activePageIndex()), sheet->activePage());
    EXPECT_TRUE(sheet->setActivePage(pages[2]));
}

// A control that holds its sheet and its pages by value, as the multi-page device controls do:
// the pages go one by one, the last declared first, and none of them may be activated meanwhile.
class ThreePageControl : public QWidget {
public:
    explicit ThreePageControl(std::vector<std::string>* log)
        : m_sheet(this), m_first(0, log), m_second(1, log), m_third(2, log)
    {
        m_sheet.addPage(&m_first, QStringLiteral("Page 0"));
        m_sheet.addPage(&m_second, QStringLiteral("Page 1"));
        m_sheet.addPage(&m_third, QStringLiteral("Page 2"));
    }
    PropertySheet& sheet() { return m_sheet; }

private:
    PropertySheet m_sheet;
    LogPage m_first;
    LogPage m_second;
    LogPage m_third;
};

TEST(UiPropertySheetTeardown, DestroyingAControlActivatesNoPage)
{
    test::app();
    for (int last : {2, 1, 0}) {
        std::vector<std::string> log;
        {
            ThreePageControl control(&log);
            control.show();
            ASSERT_TRUE(control.sheet().createAllPages());
            ASSERT_TRUE(control.sheet().setActivePage(last));
            log.clear();
        }
        EXPECT_TRUE(log.empty()) << "active tab " << last << ": " << log.front();
    }
}

TEST_F(UiPropertySheet, FillsItsParent)
{
    QWidget host;
    sheet->setParent(&host);
    sheet->fillParent();
    host.show();  // a hidden widget gets its resize event only when shown
    host.resize(400, 300);
    EXPECT_EQ(sheet->geometry(), QRect(0, 0, 400, 300));
    host.resize(500, 200);
    EXPECT_EQ(sheet->geometry(), QRect(0, 0, 500, 200));
    sheet.release();  // owned by host now
}

// F1 asks for the closest context: the focused edit's own, else the sheet's 1.
TEST_F(UiPropertySheet, F1AsksForTheFocusedContext)
{
    auto* plain = new QLineEdit(pages[0]);
    auto* numbered = new QLineEdit(pages[0]);
    setHelpContext(numbered, 202);
    sheet->show();
    QApplication::setActiveWindow(sheet.get());

    HelpRecorder help;
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_F1);
    numbered->setFocus();
    QTest::keyClick(numbered, Qt::Key_F1);
    EXPECT_EQ(help.contexts(), (std::vector<int>{1, 202}));
}

// Hosted in a window whose own F1 command is a shortcut: inside the sheet the sheet's help wins,
// outside it the window's command runs. A help-mode click asks for the clicked widget's context.
TEST_F(UiPropertySheet, F1InsideAHostWithItsOwnF1Command)
{
    QMainWindow frame;
    auto* central = new QWidget;
    auto* outside = new QLineEdit(central);
    sheet->setParent(central);
    sheet->setGeometry(0, 30, 300, 200);
    auto* plain = new QLineEdit(pages[0]);
    auto* numbered = new QLineEdit(pages[0]);
    numbered->move(0, 40);
    setHelpContext(numbered, 202);
    frame.setCentralWidget(central);
    sheet.release();  // owned by the frame now
    int frameHelp = 0;
    auto* f1 = new QAction(&frame);
    f1->setShortcut(QKeySequence(Qt::Key_F1));
    frame.addAction(f1);
    QObject::connect(f1, &QAction::triggered, [&] { ++frameHelp; });
    frame.show();
    QApplication::setActiveWindow(&frame);

    HelpRecorder help;
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_F1);
    EXPECT_EQ(help.contexts(), (std::vector<int>{1}));
    EXPECT_EQ(frameHelp, 0);
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_F1);
    EXPECT_EQ(frameHelp, 1);

    QHelpEvent onNumbered(QEvent::WhatsThis, QPoint(2, 2), numbered->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(numbered, &onNumbered);
    QHelpEvent onPage(QEvent::WhatsThis, QPoint(250, 150), pages[0]->mapToGlobal(QPoint(250, 150)));
    QApplication::sendEvent(pages[0], &onPage);
    EXPECT_EQ(help.contexts(), (std::vector<int>{1, 202, 1}));
}

}  // namespace
