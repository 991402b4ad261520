// The transfer lists and their button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "common/components/listbox.h"
#include "platform/ui/messageboxrecorder.h"
#include "support.h"

namespace {

// A list that cannot copy the entry "занят".
class TStubbornList_ : public TListBox_ {
public:
    using TListBox_::TListBox_;
    // The text check comes first, so the base copy never runs for "занят", and the entry stays in
    // this list.
    bool CopyItem(int index, TListBoxBase_& destination) override
    {
        return item(index)->text() != QStringLiteral("занят") && TListBox_::CopyItem(index, destination);
    }
};

class TransferLists : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cctest::app(); }

    // The buttons are created before the lists that refer to them. The destination flag of toRight
    // is preset to 1, so in these tests its enabled state follows only the left list's selection.
    void SetUp() override
    {
        toRight.Create(QStringLiteral(">"), QPoint(200, 20), &window, 10);
        toLeft.Create(QStringLiteral("<"), QPoint(200, 60), &window, 11);
        left.Create(QPoint(0, 0), &window, 1);
        right.Create(QPoint(240, 0), &window, 2);
        toRight.SetDestinationAvailableFlag(1);
    }

    // Each entry's data value is 100 plus its position, so "a", "b", "c" get 100, 101, 102.
    void fill(TListBox_& list, const std::vector<QString>& texts)
    {
        for (std::size_t i = 0; i < texts.size(); ++i)
            list.AddItem(texts[i], 100 + static_cast<qint64>(i));
    }

    // The result is keyed by text, so two entries with the same text would show as one.
    std::map<QString, qint64> contents(const TListBoxBase_& list) const
    {
        std::map<QString, qint64> result;
        for (int i = 0; i < list.count(); ++i)
            result[list.item(i)->text()] = list.ItemData(i);
        return result;
    }

    QWidget window;
    TTransferButton_ toRight;
    TTransferButton_ toLeft;
    // The left list drives toRight and the right list drives toLeft; these buttons are the members
    // declared just above.
    TStubbornList_ left{toRight};
    TListBox_ right{toLeft};
};

TEST_F(TransferLists, ButtonIsEnabledOnlyWithBothFlags)
{
    TTransferButton_ button;
    EXPECT_FALSE(button.isEnabled());
    // Any nonzero flag counts as set: the case 5,1 enables the button just as 1,1 does.
    const std::vector<std::tuple<int, int, bool>> cases{{0, 0, false}, {1, 0, false}, {0, 1, false}, {1, 1, true},
                                                        {5, 1, true}};
    for (const auto& [source, destination, enabled] : cases) {
        button.SetSourceAvailableFlag(source);
        button.SetDestinationAvailableFlag(destination);
        EXPECT_EQ(button.isEnabled(), enabled) << source << "," << destination;
    }
}

TEST_F(TransferLists, MovingAllSevenSelectedEntriesEmptiesTheSource)
{
    fill(left, {"g", "f", "e", "d", "c", "b", "a"});
    const auto before = contents(left);
    left.selectAll();
    EXPECT_TRUE(toRight.isEnabled());
    left.MoveAll(right);
    EXPECT_EQ(left.count(), 0);
    // Texts keep their values: fill gave "g" 100 and "a" 106, and the map compares them after the
    // move.
    EXPECT_EQ(contents(right), before) << "texts keep their data values";
    EXPECT_EQ(right.item(0)->text(), "a") << "the destination is sorted";
    EXPECT_FALSE(toRight.isEnabled());
}

TEST_F(TransferLists, MovingTheSelectionKeepsWhatCannotBeCopied)
{
    // With this fill "b" gets 101 and "d" gets 103, which is what the destination must hold after
    // the move.
    fill(left, {"a", "b", "c", "d", QStringLiteral("занят")});
    for (const char* text : {"b", "d"})
        left.findItems(QString::fromLatin1(text), Qt::MatchExactly).front()->setSelected(true);
    left.findItems(QStringLiteral("занят"), Qt::MatchExactly).front()->setSelected(true);

    left.MoveSelected(right);
    EXPECT_EQ(contents(right), (std::map<QString, qint64>{{"b", 101}, {"d", 103}}));
    // "a", "c" and "занят" remain in the left list.
    EXPECT_EQ(left.count(), 3);
    EXPECT_EQ(left.SelectedCount(), 0) << "the entry that stayed is deselected";
    EXPECT_FALSE(toRight.isEnabled());

    left.selectAll();
    left.MoveAll(right);
    ASSERT_EQ(left.count(), 1);
    EXPECT_EQ(left.item(0)->text(), QStringLiteral("занят"));
    EXPECT_EQ(left.SelectedCount(), 0) << "the entry that stayed is deselected";
    EXPECT_FALSE(toRight.isEnabled());
    EXPECT_EQ(right.count(), 4);
}

// The selection survives a move of the focus to the transfer button, so a click on it can use it,
// and a popup over the list (its context menu), so the menu's command can.
TEST_F(TransferLists, LosingTheFocusDeselectsUnlessItGoesToTheTransferButtonOrAPopup)
{
    fill(left, {"a", "b"});
    // The window owns the edit; it gives the focus somewhere to go that is neither the button nor
    // a popup.
    auto* other = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    left.setFocus();
    left.item(1)->setSelected(true);
    toRight.setFocus();
    ASSERT_TRUE(toRight.hasFocus());
    EXPECT_EQ(left.SelectedCount(), 1);
    EXPECT_TRUE(toRight.isEnabled());

    left.setFocus();
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Изменить"));
        menu.popup(left.mapToGlobal(QPoint(10, 10)));
        ASSERT_EQ(QApplication::activePopupWidget(), &menu);
        EXPECT_EQ(left.SelectedCount(), 1);
        menu.close();
    }
    // Lets the closing of the menu be handled before the window is activated and the focus moves
    // again.
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&window);

    left.setFocus();
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    EXPECT_EQ(left.SelectedCount(), 0);
    EXPECT_FALSE(toRight.isEnabled());
}

TEST_F(TransferLists, ClicksOutsideEntriesDeselectAndARightClickSelectsOneEntry)
{
    fill(left, {"a", "b", "c"});
    window.show();
    left.item(0)->setSelected(true);
    left.item(1)->setSelected(true);
    // A point 5 pixels above the bottom of the viewport, below the three entries.
    const QPoint belowItems(20, left.viewport()->height() - 5);
    QTest::mouseClick(left.viewport(), Qt::LeftButton, {}, belowItems);
    EXPECT_EQ(left.SelectedCount(), 0);
    EXPECT_FALSE(toRight.isEnabled());

    left.item(0)->setSelected(true);
    // A right click on entry 2 replaces the earlier selection of entry 0 instead of adding to it.
    QTest::mouseClick(left.viewport(), Qt::RightButton, {}, left.visualItemRect(left.item(2)).center());
    EXPECT_FALSE(left.item(0)->isSelected());
    EXPECT_TRUE(left.item(2)->isSelected());
    EXPECT_TRUE(toRight.isEnabled());
}

TEST_F(TransferLists, DebugOutputListsEveryEntry)
{
    fill(left, {"a", "b"});
    // Any message box other than the expected one fails the test with its text.
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    // Each entry is listed as "index: text - data" under the given title.
    boxes.expect(platform::ui::Answer::Ok, QStringLiteral("Левый:\n0: a - 100\n1: b - 101\n"));
    left.DebugOutput(QStringLiteral("Левый"));
}

}  // namespace
