// The masked edit and the hex edit.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include <memory>

#include "common/components/hexvalueedit.h"
#include "common/components/newmaskedit.h"
#include "platform/ui/help.h"
#include "platform/ui/messageboxrecorder.h"
#include "support.h"
#include "tests/support/testsupport.h"

using namespace platform::com;

namespace {

struct TypingCase {
    const char* name;
    const char* mask;
    char placeholder;
    bool upperCase;
    const char* start;  // text given with setText, or null
    int caret;
    std::vector<Qt::Key> keys;  // pressed first; the caret is put back before `typed`
    const char* typed;
    const char* expected;
    int expectedCaret;
};

TEST(NewMaskEdit, TypingOverTheMask)
{
    cctest::app();
    const std::vector<TypingCase> cases{
        {"digit refused where a letter goes", "??", 'A', false, nullptr, 0, {}, "1", "AA", 1},
        {"letter accepted", "??", 'A', false, nullptr, 0, {}, "b", "bA", 1},
        {"upper-case style", "??", 'A', true, nullptr, 0, {}, "b", "BA", 1},
        {"literals are skipped", "##-##", '_', false, nullptr, 0, {}, "1234", "12-34", 5},
        {"typing on a literal keeps it", "##-##", '_', false, nullptr, 2, {}, "5", "__-__", 3},
        {"letter refused where a digit goes", "##", '_', false, nullptr, 0, {}, "a", "__", 1},
        {"non-hex refused", "xx", '0', false, nullptr, 0, {}, "g", "00", 1},
        {"nothing beyond the mask", "##", '_', false, "12", 2, {}, "3", "12", 2},
        {"Backspace clears the entry before the caret", "##-##", '_', false, "1234", 5, {Qt::Key_Backspace}, "",
         "12-3_", 4},
        {"Backspace over a literal keeps it", "##-##", '_', false, "1234", 3, {Qt::Key_Backspace}, "", "12-34", 2},
        {"Delete clears the entry at the caret", "##-##", '_', false, "1234", 0, {Qt::Key_Delete}, "", "_2-34", 1},
        {"Delete moves past a literal", "##-##", '_', false, "1234", 1, {Qt::Key_Delete}, "", "1_-34", 3},
        {"typing after Delete overwrites again", "##-##", '_', false, "1234", 0, {Qt::Key_Delete}, "9", "92-34",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewMaskEdit edit;
        edit.setMask(QString::fromLatin1(c.mask), QLatin1Char(c.placeholder));
        edit.setUpperCase(c.upperCase);
        if (c.start)
            edit.setText(QString::fromLatin1(c.start));
        edit.setCursorPosition(c.caret);
        for (Qt::Key key : c.keys)
            QTest::keyClick(&edit, key);
        if (c.typed[0] != '\0' && !c.keys.empty())
            edit.setCursorPosition(c.caret);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected));
        EXPECT_EQ(edit.cursorPosition(), c.expectedCaret);
    }
}

// Every way text comes in other than a typed key, each as the user gives it. An input method may
// also replace the whole text, wherever the caret is and with nothing selected, or compose its text
// before it commits it.
enum class Way { CtrlV, ContextMenu, InputMethod, Drop, ShiftInsert, InputMethodOverAll, Composed };

void bring(QLineEdit& edit, Way way, const QString& text)
{
    switch (way) {
    case Way::Drop:
        tarselsa::test::dropText(&edit, text, QPoint(1, 5));
        break;
    case Way::ShiftInsert:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Way::CtrlV:
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(&edit, QKeySequence::Paste);
        break;
    case Way::ContextMenu:
        QGuiApplication::clipboard()->setText(text);
        ASSERT_TRUE(tarselsa::test::pasteThroughContextMenu(&edit));
        break;
    case Way::InputMethod:
        tarselsa::test::pasteBy(&edit, tarselsa::test::PasteWay::inputMethod, text);
        break;
    case Way::InputMethodOverAll:
        tarselsa::test::pasteBy(&edit, tarselsa::test::PasteWay::inputMethodOverAll, text);
        break;
    case Way::Composed:
        tarselsa::test::pasteBy(&edit, tarselsa::test::PasteWay::composed, text);
        break;
    }
}

// Pasted text keeps its value: its characters go in from the first entry position at or after the
// caret, and separators use up no entry position. Text without separators goes in as the same
// characters typed one after another.
TEST(NewMaskEdit, PastedTextGoesInAsTheUserMeansIt)
{
    cctest::app();
    struct Case {
        const char* mask;
        const char* start;
        int caret;
        int selected;  // characters selected from the caret on
        const char* clip;
        const char* expected;
        int expectedCaret;
        bool asTyped;  // typing the same characters gives the same
    };
    const Case cases[] = {
        {"##-##", "1234", 0, 0, "5678", "56-78", 5, true},
        {"##-##", "1234", 1, 0, "56", "15-64", 4, true},   // no literal in the text: over it as typing goes
        {"##-##", "1234", 0, 0, "5a6", "12-34", 0, false},  // a refused character refuses the text
        {"??", "AB", 0, 0, "xyz", "AB", 0, false},         // text beyond the mask refuses it
        {"xxxx", "0000", 2, 0, "fF", "00fF", 4, true},
        {"##-##", "1234", 0, 0, "56-78", "56-78", 5, false},     // typed: "56-37"
        {"##-##", "1234", 0, 5, "56-78", "56-78", 5, false},     // over the whole text
        {"##-##", "1234", 2, 0, "-78", "12-78", 5, false},       // the literal at the caret
        {"##-##", "1234", 3, 0, "-78", "12-78", 5, false},       // the literal the caret skipped
        {"##-##", "1234", 2, 0, "78", "12-78", 5, false},        // on a literal: the entry after it
        {"##-##", "1234", 0, 0, "5--6", "56-34", 3, false},      // separators take no position
        {"### ###,###", "433925000", 0, 0, "868 300,000", "868 300,000", 11, false},  // typed: 868 930,000
        {"### ###,###", "433925000", 0, 11, "868 300,000", "868 300,000", 11, false},
        {"### ###,###", "433925000", 0, 11, "433 900,000", "433 900,000", 11, false},  // shares its beginning
        {"### ###,###", "433925000", 0, 0, "868300000", "868 300,000", 11, true},
        {"### ###,###", "433925000", 4, 0, "300,000", "433 300,000", 11, false},
        {"xx xx", "0000", 0, 0, "1a 2b", "1a 2b", 5, false},
        // Part of the text selected is no whole value: the text goes in from the selection's start.
        {"### ###,###", "433925000", 1, 2, "7", "473 925,000", 2, false},
        {"xx xx", "0000", 1, 2, "a", "0a 00", 3, false},
    };
    for (const Way way : {Way::CtrlV, Way::ContextMenu, Way::InputMethod, Way::Composed}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "way " << int(way) << ", " << c.mask << " at " << c.caret << ": "
                                            << c.clip);
            NewMaskEdit typed, pasted;
            for (NewMaskEdit* edit : {&typed, &pasted}) {
                edit->setMask(QString::fromLatin1(c.mask));
                edit->setText(QString::fromLatin1(c.start));
                edit->setCursorPosition(c.caret);
            }
            if (c.selected)
                pasted.setSelection(c.caret, c.selected);
            QTest::keyClicks(&typed, QString::fromLatin1(c.clip));
            bring(pasted, way, QString::fromLatin1(c.clip));
            EXPECT_EQ(pasted.text(), QString::fromLatin1(c.expected));
            EXPECT_EQ(pasted.cursorPosition(), c.expectedCaret);
            if (c.asTyped && !c.selected) {
                EXPECT_EQ(pasted.text(), typed.text());
                EXPECT_EQ(pasted.cursorPosition(), typed.cursorPosition());
            }
        }
    }
    NewMaskEdit edit;
    edit.setMask(QStringLiteral("##-##"));
    edit.setText(QStringLiteral("1234"));
    tarselsa::test::dropText(&edit, QStringLiteral("56-78"), QPoint(1, 5));
    EXPECT_EQ(edit.text(), "56-78");
}

// A value pasted (Ctrl+V as a display sends it, with the letter, or the context menu's paste),
// dropped or composed in a near format keeps its digits: white space, ':', '-', '.' and ',' use up
// no entry position; in a value with a decimal separator the digits before it end at the mask's,
// those after it begin there, and the rest of the value becomes zeros. A value over the whole text
// gives that value (a number without a separator is the whole part); with both '.' and ',' the last
// is the decimal separator. Any other character that no position takes, text beyond the mask and
// anything after the end of a number refuse the whole change with a beep, the text and the caret
// staying as they were; so do a text holding nothing that takes a position (only separators or
// white space) and, where the mask has a decimal separator, a number with a leading minus. With
// nothing to paste, nothing changes. An input method's text replacing the whole text (the caret
// anywhere, nothing selected) is over the whole value, as a paste over a whole selection is.
TEST(NewMaskEdit, APastedValueNeverLandsInOtherDigits)
{
    cctest::app();
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    enum Edit { Frequency, Key, Code, Event, Dashed, Letters };
    struct Case {
        Edit edit;
        const char* start;
        int caret;
        bool wholeText;
        const char* clip;  // UTF-8
        const char* expected;
        int expectedCaret;  // a refused change leaves it where it was (at the end of a whole selection)
        bool beep;
        bool everyWay;  // with Shift+Insert, dropped, composed and from the context menu as well
    };
    const Case cases[] = {
        {Frequency, "433925125", 0, false, " 868 300,000", "868 300,000", 11, false, true},  // gave 486 823,005
        {Frequency, "433925125", 0, false, "868 300.000", "868 300,000", 11, false, true},   // gave 868 300,100
        {Frequency, "433925000", 0, false, " 450 000,000", "450 000,000", 11, false, false},  // gave 445 020,000
        {Frequency, "433925125", 0, true, "868300,000", "868 300,000", 11, false, false},     // as a .tsl holds it
        {Frequency, "433925125", 0, false, "868 300,000", "868 300,000", 11, false, false},
        {Frequency, "433925125", 0, false, "868:300-000", "868 300,000", 11, false, false},
        {Frequency, "433925125", 0, false, "868\t300,000\r\n", "868 300,000", 11, false, true},
        {Frequency, "433925125", 4, false, "300,000", "433 300,000", 11, false, true},
        {Frequency, "433925125", 4, false, "25,5", "433 025,500", 9, false, false},
        {Frequency, "433925125", 0, true, "5,5", "000 005,500", 9, false, false},
        {Frequency, "433925125", 8, false, ",5", "433 925,500", 9, false, false},  // just after the separator
        {Frequency, "433925125", 0, false, "868300", "868 300,125", 8, false, false},  // as typed
        // The whole value selected: a number without a separator is the whole part.
        {Frequency, "433912500", 0, true, "450000", "450 000,000", 8, false, true},  // gave 450 000,500
        {Frequency, "146018750", 0, true, "146005", "146 005,000", 8, false, true},  // gave 146 005,750
        {Frequency, "433912500", 0, true, "146012,5\n", "146 012,500", 9, false, true},
        // Digit grouping: with both '.' and ',' the last one is the decimal separator.
        {Frequency, "433912500", 0, true, "150,300.000", "150 300,000", 11, false, true},  // gave 000 150,300
        {Frequency, "433912500", 0, true, "150.300,000", "150 300,000", 11, false, true},
        {Frequency, "433912500", 0, true, "1.5,0.5", "433 912,500", 11, true, false},  // the last twice
        // Refused: what follows the end of a number, digits beyond the mask.
        {Frequency, "433912500", 0, true, "146012,5 146025,0", "433 912,500", 11, true, true},  // gave 146 012,514
        {Frequency, "433912500", 0, true, "146012,5:30", "433 912,500", 11, true, true},  // gave 146 012,530
        {Frequency, "433925125", 0, true, "433925,0005", "433 925,125", 11, true, true},  // gave 433 925,000
        {Frequency, "433925125", 0, true, "1234567", "433 925,125", 11, true, false},
        {Frequency, "433925125", 4, false, "868 300,000", "433 925,125", 4, true, false},  // too many digits
        {Frequency, "433925125", 4, false, "8683001", "433 925,125", 4, true, false},      // gave 433 868,300
        {Frequency, "433925125", 9, false, "5,5", "433 925,125", 9, true, false},  // no separator after the caret
        {Frequency, "433925125", 0, false, "1,2,3", "433 925,125", 0, true, false},
        {Frequency, "433925125", 0, false, "868 3OO,000", "433 925,125", 0, true, true},
        {Frequency, "433925125", 0, false, "868 300,00x", "433 925,125", 0, true, false},
        {Frequency, "433925125", 0, false, "868;300,000", "433 925,125", 0, true, false},
        {Frequency, "433925125", 0, false, "８６８ ３００,０００", "433 925,125", 0, true, false},  // full-width
        {Key, "1122334455667788", 0, false, "44:01:EE:DD:CC:BB:AA:01", "44 01 EE DD CC BB AA 01", 23, false, true},
        {Key, "1122334455667788", 0, false, "44-01-ee-dd-cc-bb-aa-01", "44 01 EE DD CC BB AA 01", 23, false, false},
        {Key, "1122334455667788", 0, false, "44.01.EE.DD.CC.BB.AA.01", "44 01 EE DD CC BB AA 01", 23, false, false},
        {Key, "1122334455667788", 0, true, "44 01 EE DD CC BB AA 01", "44 01 EE DD CC BB AA 01", 23, false, false},
        {Key, "1122334455667788", 0, false, "4401EEDDCCBBAA01", "44 01 EE DD CC BB AA 01", 23, false, false},
        {Key, "1122334455667788", 6, false, "ab:cd", "11 22 AB CD 55 66 77 88", 12, false, false},
        {Key, "1122334455667788", 0, true, "44 01 EE", "44 01 EE 00 00 00 00 00", 9, false, true},
        {Key, "1122334455667788", 0, false, "44:01:EG:DD:CC:BB:AA:01", "11 22 33 44 55 66 77 88", 0, true, true},
        {Key, "1122334455667788", 0, false, "44/01", "11 22 33 44 55 66 77 88", 0, true, false},
        {Key, "1122334455667788", 0, true, "44 01 EE DD CC BB AA 01 02", "11 22 33 44 55 66 77 88", 23, true, true},
        {Code, "0000000000", 0, false, "05/67/8A/AB/3F", "00 00 00 00 00", 0, true, true},  // gave 00 … 00 00 00 0
        {Code, "0000000000", 12, false, "05 67", "00 00 00 00 00", 12, true, false},  // gave 00 00 00 00 05
        {Code, "1234567890", 0, true, "44-01-EE", "44 01 EE 00 00", 9, false, true},  // '-' between groups
        // Nothing that takes a position: separators, white space, an empty spreadsheet cell.
        {Frequency, "433925125", 0, true, "-", "433 925,125", 11, true, true},  // gave 000 000,000
        {Frequency, "433925125", 0, true, "\r\n", "433 925,125", 11, true, true},
        {Frequency, "433925125", 4, false, ",", "433 925,125", 4, true, false},  // gave 433 000,000
        {Frequency, "433925125", 0, false, " ", "433 925,125", 0, true, true},
        {Key, "1122334455667788", 0, true, ":", "11 22 33 44 55 66 77 88", 23, true, true},  // gave 00 00 … 00
        {Key, "1122334455667788", 6, false, "- -", "11 22 33 44 55 66 77 88", 6, true, false},
        {Code, "1234567890", 0, true, ".", "12 34 56 78 90", 14, true, true},  // gave 00 00 00 00 00
        {Event, "TS", 0, true, ",", "TS", 2, true, true},  // gave AA
        {Event, "TS", 0, true, "\n", "TS", 2, true, true},
        {Event, "TS", 0, false, " ", "TS", 0, true, true},
        // Nothing to paste: the selection stays too.
        {Frequency, "433925125", 0, true, "", "433 925,125", 11, false, true},
        {Key, "1122334455667788", 3, false, "", "11 22 33 44 55 66 77 88", 3, false, true},
        // A frequency has no sign.
        {Frequency, "433925125", 0, true, "-1", "433 925,125", 11, true, true},  // gave 000 001,000
        {Frequency, "433925125", 0, true, "-146012,5", "433 925,125", 11, true, true},  // gave 146 012,500
        {Frequency, "433925125", 0, true, " \t-146012,5", "433 925,125", 11, true, false},
        {Frequency, "433925125", 4, false, "-25,5", "433 925,125", 4, true, false},  // gave 433 025,500
        // Over the whole value: gave 700 000,000 and 123 456,700 by an input method's replacement.
        {Frequency, "433925125", 0, true, "7", "000 007,000", 8, false, true},
        {Frequency, "433925125", 0, true, "1 234 567", "433 925,125", 11, true, true},
        {Dashed, "1234", 0, false, "5-6", "56-34", 3, false, false},  // gave 52-64
        {Dashed, "1234", 0, false, "5x", "12-34", 0, true, false},
        {Letters, "ABCD", 0, false, "xv", "xvCD", 2, false, false},  // gave AvCD
        {Letters, "ABCD", 0, true, "xv", "xv__", 2, false, true},
    };
    for (const Case& c : cases) {
        for (const Way way : {Way::CtrlV, Way::ShiftInsert, Way::ContextMenu, Way::Drop, Way::InputMethod,
                              Way::InputMethodOverAll, Way::Composed}) {
            // A drop lands at the beginning, or over the whole text the drag came over. Every value
            // over the whole text is also given by an input method replacing it.
            const bool overAll = way == Way::InputMethodOverAll;
            if (overAll ? !c.wholeText
                        : (way != Way::CtrlV && !c.everyWay) || (way == Way::Drop && c.caret != 0 && !c.wholeText))
                continue;
            SCOPED_TRACE(testing::Message() << "way " << int(way) << ", \"" << c.clip << "\" at " << c.caret
                                            << " over " << c.start);
            std::unique_ptr<NewMaskEdit> edit;
            switch (c.edit) {
            case Frequency:
                edit = std::make_unique<NewMaskEdit>();
                edit->setMask(QStringLiteral("### ###,###"), QLatin1Char('0'));
                break;
            case Key:
                edit = std::make_unique<THEXValueEdit_>(16, NParameterKeys_::MasterTouchMemoryKeySerialNumber);
                break;
            case Code:
                edit = std::make_unique<THEXValueEdit_>(10, NParameterKeys_::MasterTouchMemoryKeySerialNumber);
                break;
            case Event:  // as the event-code edit sets itself up
                edit = std::make_unique<NewMaskEdit>();
                edit->setUpperCase(true);
                edit->setMask(QStringLiteral("??"), QLatin1Char('A'));
                break;
            case Dashed:
                edit = std::make_unique<NewMaskEdit>();
                edit->setMask(QStringLiteral("##-##"));
                break;
            case Letters:
                edit = std::make_unique<NewMaskEdit>();
                edit->setMask(QStringLiteral("????"));
                break;
            }
            edit->setText(QString::fromLatin1(c.start));
            const QString before = edit->text();
            // The caret inside the text when an input method replaces all of it.
            const int caret = overAll ? static_cast<int>(before.size()) / 2 : c.caret;
            edit->setCursorPosition(caret);
            if (c.wholeText && !overAll)
                edit->selectAll();
            const QString selected = edit->selectedText();
            boxes.clear();
            bring(*edit, way, QString::fromUtf8(c.clip));
            EXPECT_EQ(edit->text().toStdString(), c.expected);
            EXPECT_EQ(boxes.beeps(), c.beep ? 1 : 0);
            if (way != Way::Drop || c.beep) {
                EXPECT_EQ(edit->cursorPosition(), overAll && (c.beep || !*c.clip) ? caret : c.expectedCaret);
            }
            if (c.beep) {
                EXPECT_EQ(edit->text(), before);
                EXPECT_EQ(edit->selectedText(), selected) << "a refused text changed the selection";
            }
            // A text taken is an undo step of its own.
            if (edit->text() != before) {
                QTest::keySequence(edit.get(), QKeySequence::Undo);
                EXPECT_EQ(edit->text(), before) << "Ctrl+Z did not take the text back";
                QTest::keySequence(edit.get(), QKeySequence::Redo);
                EXPECT_EQ(edit->text().toStdString(), c.expected) << "the redo key did not give it again";
            }
            if (!*c.clip && c.wholeText && !overAll && way != Way::Drop) {
                EXPECT_EQ(edit->selectedText(), before) << "nothing to paste took the selection away";
            }
        }
    }
}

// A key pressed with Ctrl, Alt or Meta is a command: it types nothing, whatever letter its event
// carries; an Alt key that opens no menu beeps (Alt+F typed "F" into a HEX code).
TEST(NewMaskEdit, AKeyWithCtrlAltOrMetaTypesNothing)
{
    cctest::app();
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    NewMaskEdit letters;
    letters.setMask(QStringLiteral("????"));
    THEXValueEdit_ key(4, NParameterKeys_::ceStation);
    for (NewMaskEdit* edit : {&letters, static_cast<NewMaskEdit*>(&key)}) {
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::MetaModifier), Qt::ControlModifier | Qt::AltModifier,
              Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
            for (const auto& [key, letter] : {std::pair{Qt::Key_B, 'b'}, std::pair{Qt::Key_F, 'f'}}) {
                SCOPED_TRACE(testing::Message() << edit->getMask().toStdString() << " " << letter << " with "
                                                << modifiers.toInt());
                edit->setText(QStringLiteral("ABCD"));
                const QString before = edit->text();
                edit->setCursorPosition(0);
                boxes.clear();
                QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(QLatin1Char(letter)));
                QApplication::sendEvent(edit, &press);
                EXPECT_EQ(edit->text(), before);
                EXPECT_EQ(boxes.beeps(), modifiers == Qt::AltModifier ? 1 : 0);
            }
        }
    }
}

// Backspace and Delete clear by their own change only: one character pasted, dropped or composed
// after them is put in as any other.
TEST(NewMaskEdit, OneCharacterAfterBackspaceOrDeleteIsPutIn)
{
    cctest::app();
    struct Case {
        Qt::Key key;
        int caret;
        const char* cleared;  // after the key
        int clearedCaret;
        const char* expected;  // after "9" at that caret
    };
    const Case cases[] = {
        {Qt::Key_Backspace, 2, "1_-34", 1, "19-34"},
        {Qt::Key_Delete, 0, "_2-34", 1, "_9-34"},
        {Qt::Key_Backspace, 5, "12-3_", 4, "12-39"},
    };
    for (const Way way : {Way::CtrlV, Way::ContextMenu, Way::InputMethod}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "way " << int(way) << ", " << c.cleared);
            NewMaskEdit edit;
            edit.setMask(QStringLiteral("##-##"));
            edit.setText(QStringLiteral("1234"));
            edit.setCursorPosition(c.caret);
            QTest::keyClick(&edit, c.key);
            EXPECT_EQ(edit.text(), QString::fromLatin1(c.cleared));
            ASSERT_EQ(edit.cursorPosition(), c.clearedCaret);
            bring(edit, way, QStringLiteral("9"));
            EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected));
        }
    }
    NewMaskEdit edit;
    edit.setMask(QStringLiteral("##-##"));
    edit.setText(QStringLiteral("1234"));
    edit.setCursorPosition(1);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    ASSERT_EQ(edit.text(), "_2-34");
    tarselsa::test::dropText(&edit, QStringLiteral("9"), QPoint(1, 5));
    EXPECT_EQ(edit.text(), "92-34");
}

TEST(NewMaskEdit, TextFillsTheEntryPositionsOnly)
{
    cctest::app();
    NewMaskEdit edit;
    edit.setMask(QStringLiteral("##-##"));
    EXPECT_EQ(edit.text(), "__-__");
    edit.setText(QStringLiteral("9"));
    EXPECT_EQ(edit.text(), "9_-__");
    EXPECT_EQ(edit.getText(), "9___");
    edit.setText(QStringLiteral("123456"));
    EXPECT_EQ(edit.text(), "12-34");
    EXPECT_EQ(edit.getMask(), "##-##");
    EXPECT_TRUE(edit.isMaskChar(2));
    EXPECT_FALSE(edit.isMaskChar(0));
    EXPECT_FALSE(edit.isMaskChar(5));
}

TEST(HexValueEdit, ShowsPairsAndRefusesNonHexKeysWithABeep)
{
    cctest::app();
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    THEXValueEdit_ four(4, NParameterKeys_::ceStation);
    EXPECT_EQ(four.text(), "00 00");
    THEXValueEdit_ ten(10, NParameterKeys_::ceStation, NParameterKeys_::mdFreq11, NParameterKeys_::mdFreq12,
                       NParameterKeys_::mdFreq13, NParameterKeys_::mdFreq14, NParameterKeys_::mdFreq15);
    EXPECT_EQ(ten.text(), "00 00 00 00 00");

    four.setCursorPosition(0);
    QTest::keyClick(&four, 'g');
    EXPECT_EQ(boxes.beeps(), 1);
    EXPECT_EQ(four.text(), "00 00");
    QTest::keyClicks(&four, QStringLiteral("1a2"));
    EXPECT_EQ(four.text(), "1A 20");
    EXPECT_EQ(boxes.beeps(), 1);
    EXPECT_TRUE(four.isValid());
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(&four, &focusOut);
    EXPECT_EQ(boxes.beeps(), 1) << "a complete value leaves quietly";
    four.setText(QStringLiteral("ZZ"));
    EXPECT_FALSE(four.isValid());
    QApplication::sendEvent(&four, &focusOut);
    EXPECT_EQ(boxes.beeps(), 2);
    EXPECT_EQ(four.text(), "ZZ 00") << "the text stays";

    platform::ui::HelpRecorder help;
    QTest::keyClick(&four, Qt::Key_F1);
    EXPECT_EQ(help.contexts(), std::vector<int>{THEXValueEdit_::HelpContext});
}

// Ctrl+V is no typed character: a key, as its digits or as the edit shows it, is pasted whole.
TEST(HexValueEdit, TakesAPastedValue)
{
    cctest::app();
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    for (const QString& clip : {QStringLiteral("4401EEDDCCBBAA01"), QStringLiteral("44 01 ee dd cc bb aa 01")}) {
        SCOPED_TRACE(clip.toStdString());
        THEXValueEdit_ key(16, NParameterKeys_::MasterTouchMemoryKeySerialNumber);
        key.setCursorPosition(0);
        QGuiApplication::clipboard()->setText(clip);
        QTest::keySequence(&key, QKeySequence::Paste);
        EXPECT_EQ(key.text(), "44 01 EE DD CC BB AA 01");
        EXPECT_EQ(boxes.beeps(), 0);
    }
}

TEST(HexValueEdit, ParameterSetUsesOneKeyOrFivePairs)
{
    cctest::app();
    auto vault = makeComObject<cctest::FakeParamVault>();
    THEXValueEdit_ ten(10, NParameterKeys_::ceStation, NParameterKeys_::mdFreq11, NParameterKeys_::mdFreq12,
                       NParameterKeys_::mdFreq13, NParameterKeys_::mdFreq14, NParameterKeys_::mdFreq15);
    vault->values = {{"mdFreq11", "12"}, {"mdFreq12", "34"}, {"mdFreq13", "56"}, {"mdFreq14", "78"}};
    EXPECT_TRUE(ten.LoadFromParamVault(vault.get()));
    EXPECT_EQ(ten.text(), "00 00 00 00 00") << "four keys of five load nothing";
    vault->values["mdFreq15"] = "9A";
    EXPECT_TRUE(ten.LoadFromParamVault(vault.get()));
    EXPECT_EQ(ten.text(), "12 34 56 78 9A");

    vault->values.clear();
    EXPECT_TRUE(ten.SaveToParamVault(vault.get()));
    const std::map<QString, QString> pairs{
        {"mdFreq11", "12"}, {"mdFreq12", "34"}, {"mdFreq13", "56"}, {"mdFreq14", "78"}, {"mdFreq15", "9A"}};
    EXPECT_EQ(vault->values, pairs);

    THEXValueEdit_ four(4, NParameterKeys_::ceStation);
    EXPECT_TRUE(four.LoadFromParamVault(vault.get()));
    EXPECT_EQ(four.text(), "00 00") << "a missing key changes nothing";
    vault->values["ceStation"] = "BEEF";
    EXPECT_TRUE(four.LoadFromParamVault(vault.get()));
    EXPECT_EQ(four.text(), "BE EF");
    vault->values.clear();
    EXPECT_TRUE(four.SaveToParamVault(vault.get()));
    EXPECT_EQ(vault->values, (std::map<QString, QString>{{"ceStation", "BEEF"}}));

    EXPECT_TRUE(four.SaveToParamVault(nullptr));
    auto notAVault = makeComObject<platform::com::ClassFactory>([](const IID&, void**) { return E_FAIL; });
    EXPECT_FALSE(four.SaveToParamVault(notAVault.get()));
}

}  // namespace
