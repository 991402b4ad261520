#include "platform/ui/combobox.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/digitedit.h"
#include "platform/ui/fonts.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/lineedit.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/wrapcheckbox.h"
#include "testapp.h"
#include "tests/support/testsupport.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

auto failTest = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };

TEST(UiDigitEdit, RefusesNonDigitsAndKeysBeyondTheLimitWithABeep)
{
    test::app();
    MessageBoxRecorder recorder(failTest);
    DigitEdit edit(3);
    QTest::keyClicks(&edit, QStringLiteral("1a2-"));
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    EXPECT_EQ(recorder.beeps(), 2);

    QTest::keyClicks(&edit, QStringLiteral("34"));
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    EXPECT_EQ(recorder.beeps(), 3);

    // Editing keys pass; a digit typed over a selection fits.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("7"));
    EXPECT_EQ(edit.text(), QStringLiteral("7"));
    EXPECT_EQ(recorder.beeps(), 3);

    // The program may set any text, also one beyond the limit; the user cannot lengthen it.
    edit.setText(QStringLiteral("ab"));
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
    edit.setText(QStringLiteral("1000"));
    EXPECT_EQ(edit.text(), QStringLiteral("1000"));
    EXPECT_EQ(edit.charLimit(), 3);
    EXPECT_EQ(recorder.beeps(), 3);
    edit.setCursorPosition(4);
    QTest::keyClicks(&edit, QStringLiteral("5"));
    EXPECT_EQ(edit.text(), QStringLiteral("1000"));
    EXPECT_EQ(recorder.beeps(), 4);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("100"));
}

// A pasted text goes in by every way alike (Ctrl+V, Shift+Insert, the context menu, a drop, an
// input method): without the white space at its end, at the caret or over the whole text selected
// (for a drop, when the drag came over it). One that holds anything but digits, more digits than
// the limit leaves room for, or no value at all is refused whole with a beep, nothing of it cut off;
// an empty clipboard changes nothing.
TEST(UiDigitEdit, PasteOfNonDigitsOrTooManyDigitsIsRefusedWhole)
{
    test::app();
    MessageBoxRecorder recorder(failTest);
    DigitEdit edit(4);
    const tarselsa::test::PasteCase cases[] = {
        {"", 0, false, "12a", "", true},
        {"", 0, false, "123456", "", true},           // gave 1234
        {"19", 1, false, "5678", "19", true},         // gave 1569
        {"19", 1, false, "56", "1569", false},
        {"1234", 0, true, "12345", "1234", true},     // all selected: the five digits do not fit either
        {"1234", 0, true, "9876", "9876", false},
        {"ab", 2, false, "1", "ab1", false},          // a text the program set with non-digits stays editable
        {"123456", 0, true, "77", "77", false},       // the program's longer text may be replaced
        {"9583", 0, true, "12", "12", false},         // a drop went in beside the value: 958312, refused
        {"1", 1, true, "2", "2", false},              // a drop gave 12
        {"1234", 0, true, "4321\n", "4321", false},   // the line feed of a spreadsheet cell
        {"1234", 0, true, "4321\r\n", "4321", false},
        {"19", 1, false, "56\u00a0\t", "1569", false},
        {"19", 1, false, " 56", "19", true},           // a blank before the digits is no digit
        {"19", 1, false, "5 6", "19", true},
        {"1234", 0, true, "\n", "1234", true},        // no value
        {"1234", 0, true, " ", "1234", true},
        {"1234", 0, true, "", "1234", false},         // an empty clipboard: Ctrl+V took the selected text out
        {"1234", 2, false, "5", "1234", true},
        {"9583", 1, false, "7", "973", false, 2},     // part of the text selected is no whole value
        {"123456", 1, false, "7", "1756", false, 3},    // the program's longer text may be shortened
        {"123456", 1, false, "78", "123456", true, 1},  // not lengthened
    };
    for (const tarselsa::test::PasteWay way : tarselsa::test::kPasteWays)
        for (const tarselsa::test::PasteCase& c : cases)
            tarselsa::test::expectPaste(&edit, way, c, recorder);
}

// A paste is an undo step of its own in a digit edit as in any line edit, whichever way it came
// in: Ctrl+Z takes back the typing after it, then the paste, then what came before it (typing, a
// cut). An input method's text merged with the typing around it in the program's edits.
TEST(UiDigitEdit, APasteIsAnUndoStepOfItsOwn)
{
    test::app();
    MessageBoxRecorder recorder(failTest);
    DigitEdit digits(8);
    LineEdit line;
    for (QLineEdit* edit : {static_cast<QLineEdit*>(&digits), static_cast<QLineEdit*>(&line)}) {
        for (const tarselsa::test::PasteWay way :
             {tarselsa::test::PasteWay::ctrlV, tarselsa::test::PasteWay::contextMenu, tarselsa::test::PasteWay::drop,
              tarselsa::test::PasteWay::inputMethod, tarselsa::test::PasteWay::composed}) {
            // The line edit's own drop and input method are no paste of the program's edits.
            if (edit == &line && way != tarselsa::test::PasteWay::ctrlV && way != tarselsa::test::PasteWay::contextMenu)
                continue;
            SCOPED_TRACE(testing::Message() << edit->metaObject()->className() << " " << tarselsa::test::nameOf(way));
            edit->setText(QString());
            QTest::keyClicks(edit, QStringLiteral("12"));
            tarselsa::test::pasteBy(edit, way, QStringLiteral("34"));
            QTest::keyClicks(edit, QStringLiteral("5"));
            for (const char* undone : {"1234", "12", ""}) {
                QTest::keySequence(edit, QKeySequence::Undo);
                EXPECT_EQ(edit->text().toStdString(), undone);
            }
            QTest::keyClicks(edit, QStringLiteral("67"));
            QTest::keySequence(edit, QKeySequence::SelectAll);
            QTest::keySequence(edit, QKeySequence::Cut);
            tarselsa::test::pasteBy(edit, way, QStringLiteral("89"));
            for (const char* undone : {"", "67"}) {
                QTest::keySequence(edit, QKeySequence::Undo);
                EXPECT_EQ(edit->text().toStdString(), undone);
            }
        }
    }
    EXPECT_EQ(recorder.beeps(), 0);
}

// Undo and redo after an input method's text leave a text the field takes and a caret inside it:
// the next key or paste goes in as anywhere else (a typed blank gave "440\0 1", a paste a character
// of memory never written).
TEST(UiDigitEdit, UndoAndRedoAfterAnInputMethodsTextLeaveOnlyWhatTheFieldTakes)
{
    test::app();
    MessageBoxRecorder recorder(failTest);
    DigitEdit edit(5);
    const auto commit = [&edit](const QString& text) {
        tarselsa::test::pasteBy(&edit, tarselsa::test::PasteWay::inputMethod, text);
    };
    const auto keys = [&edit](QKeySequence::StandardKey key) { QTest::keySequence(&edit, key); };
    edit.setText(QString());
    QTest::keyClicks(&edit, QStringLiteral("4"));
    QTest::keyClick(&edit, Qt::Key_Home, Qt::ShiftModifier);
    commit(QStringLiteral("4018"));
    keys(QKeySequence::Undo);
    EXPECT_EQ(edit.text(), QStringLiteral("4"));
    keys(QKeySequence::Redo);
    EXPECT_EQ(edit.text(), QStringLiteral("4018"));
    EXPECT_LE(edit.cursorPosition(), edit.text().size());
    QTest::keyClicks(&edit, QStringLiteral(" "));
    EXPECT_EQ(edit.text(), QStringLiteral("4018"));
    tarselsa::test::pasteBy(&edit, tarselsa::test::PasteWay::ctrlV, QStringLiteral("7"));
    EXPECT_EQ(edit.text(), QStringLiteral("40187"));

    edit.setText(QString());
    QTest::keyClicks(&edit, QStringLiteral("1"));
    commit(QStringLiteral("2"));
    QTest::keyClicks(&edit, QStringLiteral("3"));
    keys(QKeySequence::Undo);
    keys(QKeySequence::Undo);
    keys(QKeySequence::Redo);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    QTest::keyClicks(&edit, QStringLiteral("3"));
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    EXPECT_EQ(recorder.beeps(), 1);  // the blank
}

// A composition given up leaves the field as it was, its selection too; one begun before the program
// set the text again starts over from the caret the new text has.
TEST(UiDigitEdit, ACompositionGivenUpOrOutdatedLeavesTheFieldAsItIs)
{
    test::app();
    MessageBoxRecorder recorder(failTest);
    DigitEdit edit(8);
    const auto preedit = [&edit](const QString& text) {
        QInputMethodEvent event(text, {});
        QApplication::sendEvent(&edit, &event);
    };
    edit.setText(QStringLiteral("9583"));
    edit.setSelection(1, 2);
    preedit(QStringLiteral("1"));
    EXPECT_EQ(edit.text(), QStringLiteral("9583")) << "the composition took the selected text away";
    preedit(QString());
    EXPECT_EQ(edit.text(), QStringLiteral("9583"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("58"));

    edit.selectAll();
    preedit(QStringLiteral("1"));
    edit.setText(QStringLiteral("12"));
    edit.setCursorPosition(2);
    tarselsa::test::pasteBy(&edit, tarselsa::test::PasteWay::inputMethod, QStringLiteral("3"));
    EXPECT_EQ(edit.text(), QStringLiteral("123")) << "the commit went over the selection of a text set since";
    EXPECT_EQ(recorder.beeps(), 0);
}

// On an X display: a middle click pastes the window system's selection where it clicks, by the rule
// of Ctrl+V: without the line end at its end, or refused whole with a beep. A value selected goes
// first, so the text goes in at the click point. Ctrl+Shift+Insert takes the selection too.
TEST(UiDigitEditOnDisplay, AMiddleClickPastesTheSelectionAsCtrlVDoes)
{
    test::app();
    MessageBoxRecorder recorder(failTest);
    DigitEdit edit(6);
    edit.resize(120, 24);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit, tarselsa::test::patienceMs()));
    struct Case {
        const char* text;
        bool all;
        const char* selection;
        const char* expected;
        bool beep;
    };
    const Case cases[] = {{"19", false, "56\n", "1956", false},
                          {"19", false, "5a", "19", true},
                          {"19", false, "56789", "19", true},
                          {"9583", true, "12", "951283", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        edit.setText(QString::fromLatin1(c.text));
        const int beeps = recorder.beeps();
        // At the end, or between the two halves of a value all selected.
        QPoint point(edit.width() - 5, edit.height() / 2);
        if (c.all) {
            edit.setCursorPosition(2);
            point.setX(edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x());
            edit.selectAll();
        }
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.selection), QClipboard::Selection);
        tarselsa::test::clickOnScreen(edit.mapToGlobal(point), 2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return edit.text() != QString::fromLatin1(c.text) || recorder.beeps() > beeps; },
                                    tarselsa::test::patienceMs()));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected));
        EXPECT_EQ(recorder.beeps() - beeps, c.beep ? 1 : 0);
    }
    edit.setText(QStringLiteral("19"));
    QGuiApplication::clipboard()->setText(QStringLiteral("56"), QClipboard::Selection);
    QGuiApplication::clipboard()->setText(QStringLiteral("77"));
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::clipboard()->text(QClipboard::Selection) == "56"; },
                                tarselsa::test::patienceMs()));
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("1956"));
}

// A key pressed with Ctrl, Alt or Meta is a command: it types nothing, whatever text its event
// carries, in a digit edit as in any line edit of the program; an Alt key that opens no menu beeps.
// Without them, or with AltGr (a layout's third level), the same key types.
TEST(UiDigitEdit, AKeyWithCtrlAltOrMetaTypesNothing)
{
    test::app();
    MessageBoxRecorder recorder(failTest);
    DigitEdit digits(8);
    LineEdit line;
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool types;
        bool beep;
    };
    const Case cases[] = {
        {Qt::MetaModifier, false, false},
        {Qt::ControlModifier | Qt::AltModifier, false, false},
        {Qt::ControlModifier, false, false},
        {Qt::AltModifier, false, true},  // typed "5" before
        {Qt::AltModifier | Qt::ShiftModifier, false, true},
        {Qt::GroupSwitchModifier, true, false},
        {Qt::NoModifier, true, false},
    };
    for (QLineEdit* edit : {static_cast<QLineEdit*>(&digits), static_cast<QLineEdit*>(&line)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << edit->metaObject()->className() << " " << c.modifiers.toInt());
            edit->setText(QStringLiteral("12"));
            const int beeps = recorder.beeps();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_5, c.modifiers, QStringLiteral("5"));
            QApplication::sendEvent(edit, &press);
            EXPECT_EQ(edit->text(), c.types ? QStringLiteral("125") : QStringLiteral("12"));
            EXPECT_EQ(recorder.beeps() - beeps, c.beep ? 1 : 0);
        }
    }
}

TEST(UiGroupBox, RoutesEveryChangeNoticeAndTellsTheUsersFromTheProgramsChanges)
{
    test::app();
    GroupBox group(QStringLiteral("Общие"), QRect(10, 10, 300, 120), nullptr);
    auto* edit = group.place(new QLineEdit, QRect(7, 15, 60, 20));
    auto* check = group.place(new WrapCheckBox(QStringLiteral("Формат NZMF")), QRect(7, 40, 100, 30));
    EXPECT_EQ(edit->parentWidget(), &group);
    EXPECT_EQ(check->geometry(), QRect(7, 40, 100, 30));
    EXPECT_EQ(edit->font(), dialogFont());

    struct Notice {
        QWidget* child;
        ChangeNotice kind;
        bool byUser;
    };
    std::vector<Notice> notices;
    int modified = 0;
    QObject::connect(&group, &GroupBox::childChanged,
                     [&](QWidget* child, ChangeNotice kind, bool byUser) { notices.push_back({child, kind, byUser}); });
    QObject::connect(&group, &GroupBox::modified, [&] { ++modified; });

    QTest::keyClicks(edit, QStringLiteral("12"));  // two typed changes
    edit->setText(QStringLiteral("5"));            // one programmatic change
    check->setChecked(true);                       // no notice, as a programmatic check
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(80, 25));  // on the caption: still a click

    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(modified, 4);
    EXPECT_TRUE(notices[0].byUser && notices[1].byUser);
    EXPECT_EQ(notices[2].kind, ChangeNotice::TextChanged);
    EXPECT_FALSE(notices[2].byUser);
    EXPECT_EQ(notices[3].child, check);
    EXPECT_EQ(notices[3].kind, ChangeNotice::Clicked);
    EXPECT_FALSE(check->isChecked());

    group.watch(edit);  // watching twice does not double the notices
    edit->setText(QStringLiteral("6"));
    EXPECT_EQ(modified, 5);
}

TEST(UiGroupBox, TabMovesThroughTheChildrenAndOnToTheNextGroup)
{
    test::app();
    QWidget page;
    auto* first = new GroupBox(QStringLiteral("A"), QRect(0, 0, 200, 100), &page);
    auto* second = new GroupBox(QStringLiteral("B"), QRect(0, 110, 200, 100), &page);
    auto* a1 = first->place(new QLineEdit, QRect(5, 15, 50, 20));
    auto* a2 = first->place(new QCheckBox(QStringLiteral("x")), QRect(5, 40, 50, 20));
    auto* b1 = second->place(new QLineEdit, QRect(5, 15, 50, 20));
    page.show();
    QApplication::setActiveWindow(&page);

    a1->setFocus();
    QTest::keyClick(a1, Qt::Key_Tab);
    EXPECT_EQ(page.focusWidget(), a2);
    QTest::keyClick(a2, Qt::Key_Tab);
    EXPECT_EQ(page.focusWidget(), b1);
    QTest::keyClick(b1, Qt::Key_Backtab);
    EXPECT_EQ(page.focusWidget(), a2);
}

// A list placed on a page takes the page's font without making its popup; the popup and the
// list's size still follow the font once they are needed.
TEST(UiComboBox, PopupIsMadeWhenNeededAndTakesTheFontThen)
{
    test::app();
    QWidget page;
    QFont big = dialogFont();
    big.setPixelSize(30);
    page.setFont(big);
    auto* list = new ComboBox;
    list->addItems({QStringLiteral("Частота 1"), QStringLiteral("Частота 2")});
    const int smallHeight = list->sizeHint().height();
    list->setParent(&page);
    EXPECT_FALSE(list->hasPopup());
    EXPECT_EQ(list->font().pixelSize(), 30);
    EXPECT_GT(list->sizeHint().height(), smallHeight);

    page.show();
    list->showPopup();
    ASSERT_TRUE(list->hasPopup());
    EXPECT_EQ(list->view()->font().pixelSize(), 30);
    list->hidePopup();

    // Once the popup exists, later font changes reach it at once.
    big.setPixelSize(20);
    list->setFont(big);
    EXPECT_EQ(list->view()->font().pixelSize(), 20);
}

TEST(UiWrapCheckBox, CaptionWrapsIntoMoreLinesWhenNarrow)
{
    test::app();
    WrapCheckBox box(QStringLiteral("Режим переключения частот\n(Передача на обоих частотах)"));
    box.setFont(dialogFont());
    const int wide = box.heightForWidth(400);
    EXPECT_GE(wide, 2 * box.fontMetrics().height());  // the explicit line break
    EXPECT_GT(box.heightForWidth(90), wide);
}

TEST(UiDialogUnits, ConvertWithTheBaseUnitsRoundingEachEdge)
{
    const QSize base(6, 13);
    EXPECT_EQ(dialogUnitsToPixels(QSize(200, 100), base), QSize(300, 163));
    EXPECT_EQ(dialogUnitsToPixels(QSize(240, 76), base), QSize(360, 124));
    EXPECT_EQ(dialogUnitsToPixels(QPoint(75, 5), base), QPoint(113, 8));
    // Edges round independently: (75,55)-(125,69) becomes (113,89)-(188,112).
    EXPECT_EQ(dialogUnitsToPixels(QRect(75, 55, 50, 14), base), QRect(113, 89, 75, 23));
    EXPECT_EQ(dialogUnitsToPixels(QSize(-4, -8), base), QSize(-6, -13));
    EXPECT_EQ(dialogUnitsToPixels(QSize(10, 10), QSize(0, 0)), QSize(0, 0));
}

TEST(UiDialogUnits, FontBaseUnitsAreTheLetterAverageAndLineHeight)
{
    test::app();
    const QFont font = dialogFont();
    const QFontMetrics metrics(font);
    const QSize base = dialogBaseUnits(font);
    EXPECT_EQ(base.height(), metrics.height());
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    EXPECT_NEAR(base.width() * 52, letters, 52);
    EXPECT_EQ(dialogUnitsToPixels(QSize(4, 8), font), base);

    QWidget dialog;
    resizeInDialogUnits(&dialog, QSize(200, 100));
    EXPECT_EQ(dialog.size(), dialogUnitsToPixels(QSize(200, 100), base));
}

}  // namespace
