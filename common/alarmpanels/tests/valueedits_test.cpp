// The numeric edits and the two-item combo boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <QWidget>

#include "common/alarmpanels/hexcodes.h"
#include "common/alarmpanels/valueedits.h"
#include "platform/ui/help.h"
#include "platform/ui/messageboxrecorder.h"
#include "tests/support/fakeparamvault.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using tarselsa::test::FakeParamVault;

namespace {

// Sends a focus-out event straight to the widget, which triggers the edit's leave-time correction
// without moving real focus.
void loseFocus(QWidget* widget)
{
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(widget, &focusOut);
}

// ParseValue accepts only an optional leading minus followed by ASCII digits, with no spaces or
// plus sign. Values past the 32-bit range saturate to 2147483647 or -2147483648 rather than
// failing.
TEST(IntegerValueEdit, ReadsAnOptionalMinusAndDigitsSaturatingAt32Bits)
{
    struct Case {
        const char* text;
        std::optional<long> value;
    };
    const std::vector<Case> cases{
        {"0", 0},
        {"007", 7},
        {"300", 300},
        {"-5", -5},
        {"2147483647", 2147483647L},
        {"2147483648", 2147483647L},
        {"99999999999999999999999", 2147483647L},
        {"-2147483648", -2147483648L},
        {"-99999999999999999999999", -2147483648L},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1a", std::nullopt},
        {"--1", std::nullopt},
        {"١", std::nullopt},  // a digit of another script
    };
    for (const Case& c : cases)
        EXPECT_EQ(TIntegerValueEdit_::ParseValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(IntegerValueEdit, NoNumberBecomesZeroAndTheTextGoesToTheSetUnchanged)
{
    tarselsa::test::application();
    QWidget parent;
    // The second argument is the help context; with 5 as the first, typing stops at five
    // characters, as the end of the test shows.
    TIntegerValueEdit_ edit(5, 0, NParameterKeys_::ceBlocking);
    // Create sets a 38 by 23 rectangle at the point and names the edit by the id.
    ASSERT_TRUE(edit.Create(QPoint(4, 6), &parent, 12));
    EXPECT_EQ(edit.geometry(), QRect(4, 6, 38, 23));
    EXPECT_EQ(edit.objectName(), "12");
    EXPECT_EQ(edit.text(), "") << "a plain edit starts empty";
    // GetValue on text with no number returns 0 and writes "0" back into the edit.
    EXPECT_EQ(edit.GetValue(), 0);
    EXPECT_EQ(edit.text(), "0");

    edit.SetValue(-1);
    EXPECT_EQ(edit.text(), "-1") << "the program may show a negative value";
    EXPECT_EQ(edit.GetValue(), -1);

    // Loading reads the edit's key. A present value goes in as text, and only the next GetValue
    // turns "12x" into 0.
    auto vault = makeComObject<FakeParamVault>();
    EXPECT_TRUE(edit.LoadFromParamVault(vault.get()));
    EXPECT_EQ(edit.text(), "-1") << "a missing key changes nothing";
    vault->values["ceBlocking"] = "12x";
    EXPECT_TRUE(edit.LoadFromParamVault(vault.get()));
    EXPECT_EQ(edit.text(), "12x") << "a stored value is shown unchanged";
    EXPECT_EQ(edit.GetValue(), 0);
    EXPECT_EQ(edit.text(), "0");

    // The new key serves both saving and loading.
    edit.SetParameterName(QStringLiteral("Other"));
    edit.SetValue(42);
    EXPECT_TRUE(edit.SaveToParamVault(vault.get()));
    EXPECT_EQ(vault->values["Other"], "42");
    EXPECT_TRUE(edit.LoadFromParamVault(nullptr)) << "a null set reads nothing";
    EXPECT_TRUE(edit.SaveToParamVault(nullptr));

    // Typing: digits only, up to the limit.
    platform::ui::MessageBoxRecorder boxes;
    // The letter is refused and typing stops at five characters, with at least one beep.
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("12a345678"));
    EXPECT_EQ(edit.text(), "12345");
    EXPECT_GE(boxes.beeps(), 1);
}

TEST(IntegerValueEdit, HelpOpensTheEditsOwnContext)
{
    tarselsa::test::application();
    // F1 and What's This both open the edit's own context, 213.
    TIntegerValueEdit_ edit(4, 213, QStringLiteral("k"));
    platform::ui::HelpRecorder help;
    QTest::keyClick(&edit, Qt::Key_F1);
    QEvent whatsThis(QEvent::WhatsThis);
    QApplication::sendEvent(&edit, &whatsThis);
    EXPECT_EQ(help.contexts(), (std::vector<int>{213, 213}));
}

TEST(SmartIntegerValueEdit, CorrectsWithABeepOnLeavingAndLoadingQuietlyOnSetValue)
{
    tarselsa::test::application();
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    QWidget parent;

    // This edit keeps its value in 1..255.
    TSmartPositiveByteValueEdit_ positive(205, NParameterKeys_::ceBlocking);
    ASSERT_TRUE(positive.Create(QPoint(0, 0), &parent, 4));
    EXPECT_EQ(positive.text(), "1") << "shows the correction of 0 once created";
    EXPECT_EQ(boxes.beeps(), 0);
    positive.clear();
    // Only three characters fit, so the fourth beeps. Leaving focus then clamps 300 to 255 with a
    // second beep.
    QTest::keyClicks(&positive, QStringLiteral("3000"));
    EXPECT_EQ(positive.text(), "300") << "three characters at most";
    EXPECT_EQ(boxes.beeps(), 1);
    loseFocus(&positive);
    EXPECT_EQ(positive.text(), "255");
    EXPECT_EQ(boxes.beeps(), 2);
    loseFocus(&positive);
    EXPECT_EQ(boxes.beeps(), 2) << "a value in range leaves quietly";
    positive.SetValue(0);
    EXPECT_EQ(positive.text(), "1") << "SetValue shows the corrected value";
    EXPECT_EQ(boxes.beeps(), 2) << "without a beep";

    struct LoadCase {
        const char* stored;
        const char* shown;
        int beeps;
    };
    // Loading clamps a number into 0..255 with a beep, and 99999999999 first saturates to the
    // 32-bit maximum. Text with no number becomes 0 quietly, unlike the plain edit, which shows it
    // unchanged.
    const std::vector<LoadCase> loads{
        {"-5", "0", 1},
        {"77", "77", 0},
        {"300", "255", 1},
        {"99999999999", "255", 1},
        {"abc", "0", 0},
        {"", "0", 0},
    };
    auto vault = makeComObject<FakeParamVault>();
    for (const LoadCase& c : loads) {
        SCOPED_TRACE(c.stored);
        // A fresh edit each round, starting at 0.
        TSmartByteValueEdit_ byte(211, NParameterKeys_::ceExitDelay);
        ASSERT_TRUE(byte.Create(QPoint(0, 30), &parent, 5));
        EXPECT_EQ(byte.text(), "0");
        boxes.clear();
        vault->values["ceExitDelay"] = QString::fromUtf8(c.stored);
        EXPECT_TRUE(byte.LoadFromParamVault(vault.get()));
        EXPECT_EQ(byte.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(boxes.beeps(), c.beeps);
    }

    // A correction given by a component.
    TSmartIntegerValueEdit_ filter(4, 212, QStringLiteral("ceFilter"), &TFilterHEXCode_::CorrectValue);
    // The QRect form of Create uses the given size instead of the fixed 38 by 23.
    ASSERT_TRUE(filter.Create(QRect(0, 60, 50, 23), &parent, 6));
    EXPECT_EQ(filter.geometry(), QRect(0, 60, 50, 23));
    boxes.clear();
    // The filter correction rounds 12 down to 10 on leaving, with one beep.
    filter.setText(QStringLiteral("12"));
    loseFocus(&filter);
    EXPECT_EQ(filter.text(), "10");
    EXPECT_EQ(boxes.beeps(), 1);
}

TEST(ValueComboBoxes, LoadTheirValueTextsExactlyAndKeepTheSelectionOtherwise)
{
    tarselsa::test::application();
    QWidget parent;
    auto vault = makeComObject<FakeParamVault>();

    // Saving before Create still returns true while writing no key.
    TFrequencyComboBox_ frequency(NParameterKeys_::cbFreq1);
    EXPECT_EQ(frequency.GetFrequency(), 0) << "no selection before creation";
    EXPECT_TRUE(frequency.SaveToParamVault(vault.get()));
    EXPECT_TRUE(vault->values.empty()) << "no selection saves nothing";
    ASSERT_TRUE(frequency.Create(QPoint(3, 4), &parent, 7));
    EXPECT_EQ(frequency.geometry().topLeft(), QPoint(3, 4));
    // The combo is 83 pixels wide, with the first item, frequency 1, selected after Create.
    EXPECT_EQ(frequency.width(), 83);
    ASSERT_EQ(frequency.count(), 2);
    EXPECT_EQ(frequency.itemText(0), "Частота 1");
    EXPECT_EQ(frequency.itemText(1), "Частота 2");
    EXPECT_EQ(frequency.GetFrequency(), 1);

    TInitialStateComboBox_ state;
    state.SetParameterName(NParameterKeys_::InitiallyConnected);  // any key will do
    ASSERT_TRUE(state.Create(QPoint(3, 40), &parent, 8));
    EXPECT_EQ(state.itemText(0), "Разомкнут");
    EXPECT_EQ(state.itemText(1), "Замкнут");
    EXPECT_EQ(state.GetInitialState(), 0);

    struct Case {
        const char* stored;  // null: the key is missing
        int frequencyAfter;  // starting from frequency 2
        int stateAfter;      // starting from state 1
    };
    // Each combo matches only its own two texts, case included: the frequency combo takes True and
    // False, and the state combo takes InitiallyDisconnected and InitiallyConnected. Anything
    // else, empty or missing keeps the selection.
    const std::vector<Case> cases{
        {"True", 2, 1},
        {"False", 1, 1},
        {"true", 2, 1},
        {"FALSE", 2, 1},
        {"InitiallyDisconnected", 2, 0},
        {"InitiallyConnected", 2, 1},
        {"initiallydisconnected", 2, 1},
        {"", 2, 1},
        {nullptr, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        frequency.SetFrequency(2);
        state.SetInitialState(1);
        vault->values.clear();
        if (c.stored) {
            vault->values["cbFreq1"] = QString::fromUtf8(c.stored);
            vault->values["InitiallyConnected"] = QString::fromUtf8(c.stored);
        }
        EXPECT_TRUE(frequency.LoadFromParamVault(vault.get()));
        EXPECT_TRUE(state.LoadFromParamVault(vault.get()));
        EXPECT_EQ(frequency.GetFrequency(), c.frequencyAfter);
        EXPECT_EQ(state.GetInitialState(), c.stateAfter);
    }

    // Only frequencies 1 and 2 select an item; 0, 3 and -1 are ignored.
    for (int f : {0, 3, -1}) {
        frequency.SetFrequency(2);
        frequency.SetFrequency(f);
        EXPECT_EQ(frequency.GetFrequency(), 2) << "frequency " << f << " keeps the selection";
    }
    // 7 ends with the state at 1, the state it already had.
    state.SetInitialState(7);
    EXPECT_EQ(state.GetInitialState(), 1);
    state.SetInitialState(0);
    EXPECT_EQ(state.GetInitialState(), 0);

    // Saving writes frequency 2 as "True" and 1 as "False", and state 0 and 1 as the two state
    // names.
    vault->values.clear();
    frequency.SetFrequency(2);
    EXPECT_TRUE(frequency.SaveToParamVault(vault.get()));
    EXPECT_TRUE(state.SaveToParamVault(vault.get()));
    EXPECT_EQ(vault->values["cbFreq1"], "True");
    EXPECT_EQ(vault->values["InitiallyConnected"], "InitiallyDisconnected");
    frequency.SetFrequency(1);
    state.SetInitialState(1);
    EXPECT_TRUE(frequency.SaveToParamVault(vault.get()));
    EXPECT_TRUE(state.SaveToParamVault(vault.get()));
    EXPECT_EQ(vault->values["cbFreq1"], "False");
    EXPECT_EQ(vault->values["InitiallyConnected"], "InitiallyConnected");
}

}  // namespace
