// The kilohertz text, the numeric frequency edit and the frequency group with its HEX entry.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QFocusEvent>
#include <QScopeGuard>
#include <QTest>

#include "common/components/tests/support.h"
#include "common/transmitters/frequencyedits.h"
#include "common/transmitters/frequencytext.h"
#include "fakes.h"
#include "platform/ui/help.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/render.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using tctest::CountingObserver;
using tctest::TFakeFrequencyHEXCode_;

namespace {

// Installs a handler on the recorder so that any message box the test did not announce with
// expect() is reported as a non-fatal gtest failure carrying the box's text, rather than passing
// unnoticed.
void failOnUnexpected(platform::ui::MessageBoxRecorder& boxes)
{
    boxes.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
}

// Each input string either parses to a hertz value or is rejected, and the formatting helpers are
// checked in the other direction. The parser reads kilohertz with a comma or point separator and
// returns whole hertz.
TEST(FrequencyText, KilohertzBothWays)
{
    // One parsing case. An empty optional means the parser must reject the text.
    struct Case {
        const char* text;
        std::optional<std::int32_t> hertz;
    };
    // Leading blanks, tabs and a plus sign are skipped. Scanning stops at the first character that
    // cannot continue the number, and fractions beyond the hertz digit are truncated. For example,
    // "146 000,000" stops at the blank, giving 146 kHz, which is 146 000 Hz. "999999999,9e-3" is
    // 999 999.9999 kHz, which truncates to 999 999 999 Hz. Negative results, anything above 999
    // 999 999 Hz, and text with no digits give nullopt. "-0" is still accepted as zero.
    const Case cases[] = {
        {"146000,000", 146'000'000},
        {"146000.000", 146'000'000},
        {"146000", 146'000'000},
        {"146006,250", 146'006'250},  // a single-precision scan would give 146 006 256
        {"433925,000", 433'925'000},  // ... and 433 924 992
        {"146006,25", 146'006'250},
        {"146006.5", 146'006'500},
        {"0", 0},
        {"000146000,000", 146'000'000},
        {"999999,999", 999'999'999},
        {"999999,9999", 999'999'999},
        {"433925,0005", 433'925'000},  // truncated toward zero
        {"433925,0009999", 433'925'000},
        {" 146000,000", 146'000'000},  // a blank after "=" in a hand-edited file
        {"\t 146000,000", 146'000'000},
        {"+433925", 433'925'000},
        {"433925,000 ", 433'925'000},
        {"433925,000 kHz", 433'925'000},
        {"433925,", 433'925'000},
        {"433925.", 433'925'000},
        {",5", 500},
        {"4.33925e5", 433'925'000},
        {"4,33925E+5", 433'925'000},
        {"433925000e-3", 433'925'000},
        {"433925e", 433'925'000},  // an exponent without digits is not part of the number
        {"433925e+x", 433'925'000},
        {"1.46e5", 146'000'000},
        {"146 000,000", 146'000},  // the number ends at the blank
        {"146000,00x", 146'000'000},
        {"146000,000,0", 146'000'000},
        {"-0", 0},
        {"0,0001", 0},
        {"1e-999999999999", 0},
        {"0e999999999999", 0},
        {"1000000", std::nullopt},
        {"999999999,9e-3", 999'999'999},
        {"1e6", std::nullopt},
        {"1e999999999999", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"-146000", std::nullopt},
        {"-0,0001", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"kHz", std::nullopt},
        {"+", std::nullopt},
        {",", std::nullopt},
        {"e5", std::nullopt},
        {"- 5", std::nullopt},
    };
    for (const Case& c : cases) {
        // Puts the input text into every failure message, so a failing case can be found among the
        // many.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFrequencyKilohertz(QString::fromLatin1(c.text)), c.hertz);
    }

    // The kilohertz text always has six integer digits, a comma and three fraction digits, with no
    // group blank. For example, 5 Hz becomes "000000,005".
    EXPECT_EQ(FrequencyKilohertzText(146'000'000), "146000,000");
    EXPECT_EQ(FrequencyKilohertzText(5), "000000,005");
    // The digits form is nine characters, clamped at both ends: a negative value gives all zeros
    // and anything above 999 999 999 gives all nines.
    EXPECT_EQ(FrequencyDigits(146'006'250), "146006250");
    EXPECT_EQ(FrequencyDigits(-1), "000000000");
    EXPECT_EQ(FrequencyDigits(2'000'000'000), "999999999");
}

// Fixture around a single numeric frequency edit. The edit is given the test model's correction
// and two parameter keys, one numeric and one legacy.
class NumericalValueEdit : public ::testing::Test {
protected:
    // Runs once before any test of the suite, so cctest::app() has been called before the first
    // fixture builds its edit widget.
    static void SetUpTestSuite() { cctest::app(); }
    // The edit uses CorrectFrequency as its model: values are clamped to 400 000 000..500 000 000
    // Hz and rounded to the 12 500 Hz step.
    TFrequencyNumericalValueEdit_ edit{tctest::CorrectFrequency, NParameterKeys_::FirstFrequencyNumericalValue,
                                       NParameterKeys_::mdFreq1};
};

TEST_F(NumericalValueEdit, ShowsKilohertzAndHoldsHertz)
{
    // SetValue shows the value without correcting it: 146 000 000 Hz is outside the band, yet it
    // is displayed and returned unchanged. The display groups thousands with a blank.
    edit.SetValue(146'000'000);
    EXPECT_EQ(edit.text(), "146 000,000");
    EXPECT_EQ(edit.GetValue(), 146'000'000);
    edit.SetValue(433'925'000);
    EXPECT_EQ(edit.text(), "433 925,000");

    platform::ui::MessageBoxRecorder boxes;
    // 433 920 000 Hz is off the step. CorrectFrequency computes (433 920 000 + 6 250) / 12 500 =
    // 34 714, and 34 714 × 12 500 = 433 925 000. The focus-out event triggers that correction with
    // a single beep.
    edit.SetValue(433'920'000);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&edit, &out);
    EXPECT_EQ(edit.GetValue(), 433'925'000) << "corrected on leaving the field";
    EXPECT_EQ(boxes.beeps(), 1);
    // A second focus-out finds 433 925 000 already on the step, so nothing changes and the beep
    // count stays at one.
    QApplication::sendEvent(&edit, &out);
    EXPECT_EQ(boxes.beeps(), 1) << "a value the model accepts stays, without a beep";
}

// A frequency pasted as the edit shows it or in a near format (a leading blank, a point, no group
// blank) keeps its value, at the caret or over the whole text.
TEST_F(NumericalValueEdit, APastedFrequencyKeepsItsValue)
{
    // Any message box during a paste would fail the test through failOnUnexpected.
    platform::ui::MessageBoxRecorder boxes;
    failOnUnexpected(boxes);
    struct Case {
        const char* clip;
        std::int32_t hertz;
    };
    // Every expected value lies in the band and on the 12 500 Hz step (468 300 000 / 12 500 = 37
    // 464 exactly). The later focus-out therefore must not correct or beep.
    const Case cases[] = {{"468 300,000", 468'300'000},
                          {" 468 300,000", 468'300'000},
                          {"468 300.000", 468'300'000},
                          {"468300,000", 468'300'000},
                          {" 450 000,000", 450'000'000}};
    for (const Case& c : cases) {
        // Each clip is pasted twice: once at the caret in position zero with nothing selected,
        // once after Select All.
        for (const bool wholeText : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.clip << (wholeText ? " over the whole text" : ""));
            // Every pass starts from the same value and caret position, so no pass depends on the
            // previous one.
            edit.SetValue(433'925'000);
            edit.setCursorPosition(0);
            if (wholeText)
                QTest::keySequence(&edit, QKeySequence::SelectAll);
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clip));
            QTest::keySequence(&edit, QKeySequence::Paste);
            EXPECT_EQ(edit.GetValue(), c.hertz);
            QFocusEvent out(QEvent::FocusOut);
            // Leaving the field after the paste must keep the pasted value unchanged.
            QApplication::sendEvent(&edit, &out);
            EXPECT_EQ(edit.GetValue(), c.hertz);
            EXPECT_EQ(boxes.beeps(), 0) << "no correction";
        }
    }
    // Gives the widget a fixed size before rendering it to a test image of the last pasted value.
    edit.resize(140, 23);
    EXPECT_TRUE(platform::ui::renderToTestOutput(&edit, QStringLiteral("transmitters-frequency-pasted.png")));
}

// The focus going to the edit's own context menu is no leaving of the field: the value is not
// corrected as the menu opens, and the menu's paste over the whole text gives the value pasted (a
// number without a separator is the whole part), corrected only when the field is left.
TEST_F(NumericalValueEdit, ItsContextMenuIsNoLeavingOfTheField)
{
    platform::ui::MessageBoxRecorder boxes;
    failOnUnexpected(boxes);
    // A real shown and active window is needed so that focus, and the context menu taking it,
    // behave as they would for a user.
    QWidget window;
    edit.setParent(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    edit.setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), &edit);
    // Zero is out of the band. If the edit corrected on the context menu's focus change, the text
    // would change before the paste took effect.
    edit.SetValue(0);
    edit.selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("450000"));
    // A number without a separator is read as the whole kilohertz part, so "450000" becomes 450
    // 000,000. The value is on the step, so no beep is expected.
    ASSERT_TRUE(tarselsa::test::pasteThroughContextMenu(&edit));
    EXPECT_EQ(edit.text(), "450 000,000") << "gave 100 000,000 as the menu opened";
    EXPECT_EQ(boxes.beeps(), 0);
    // 433 912 600 Hz rounds to the nearest step: (433 912 600 + 6 250) / 12 500 = 34 713, giving
    // 433 912 500. Moving the focus to the window counts as leaving the field.
    edit.SetValue(433'912'600);
    window.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit.GetValue(), 433'912'500) << "corrected on leaving";
    EXPECT_EQ(boxes.beeps(), 1);
    // Detaches the fixture-owned edit before the stack window is destroyed. Otherwise the window
    // would delete it as its child, and the fixture would then destroy it a second time.
    edit.setParent(nullptr);
}

// Opening the window's menu bar (a click on it, Alt, Alt with a menu's letter) and closing it is no
// leaving of the field: the value typed stays uncorrected and the focus comes back to the field.
// The focus going on from the menu bar to another field leaves it.
TEST_F(NumericalValueEdit, TheMenuBarIsNoLeavingOfTheField)
{
    platform::ui::MessageBoxRecorder boxes;
    failOnUnexpected(boxes);
    QMainWindow window;
    QMenuBar* bar = window.menuBar();
    // The ampersand makes the first letter of the menu title its Alt mnemonic, which one of the
    // opening methods below relies on.
    QMenu* file = bar->addMenu(QStringLiteral("&Файл"));
    file->addAction(QStringLiteral("&Сохранить"));
    auto* central = new QWidget;
    window.setCentralWidget(central);
    edit.setParent(central);
    // Declared after the window, so it runs before the window's destructor and unparents the
    // fixture's edit first. It also runs when an ASSERT returns early.
    const auto unparent = qScopeGuard([this] { edit.setParent(nullptr); });
    // A second focusable field, used only at the end to take the focus from the menu bar. It is
    // owned by the central widget.
    auto* other = new QLineEdit(central);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    // Escape goes to the open popup menu if there is one; otherwise it goes to the focused widget,
    // which is the menu bar once the popup is gone.
    const auto escape = [] {
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : QApplication::focusWidget(), Qt::Key_Escape);
    };
    struct Way {
        const char* name;
        std::function<void()> open;
        int escapes;  // to close a menu, then to leave the menu bar
    };
    // A click or Alt with the letter opens the File menu, which needs two escapes. A bare Alt
    // press and release only activates the bar, which needs one.
    const Way ways[] = {
        {"a click on the menu bar",
         [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center()); }, 2},
        {"Alt",
         [&] {
             QTest::keyPress(&edit, Qt::Key_Alt, Qt::AltModifier);
             QTest::keyRelease(&edit, Qt::Key_Alt, Qt::NoModifier);
         },
         1},
        {"Alt with the menu's letter",
         [&] { QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key(u'Ф'), QStringLiteral("ф"), Qt::AltModifier); }, 2},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        edit.setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), &edit);
        // 100 000 000 Hz is below the band and would become 400 000 000 on any correction. An
        // unchanged text proves that no correction ran.
        edit.SetValue(100'000'000);
        way.open();
        // Accepts either an open popup menu or the menu bar itself holding the focus, since a bare
        // Alt opens no popup.
        EXPECT_TRUE(QApplication::activePopupWidget() || qobject_cast<QMenuBar*>(QApplication::focusWidget()))
            << "the menu bar did not open";
        EXPECT_EQ(edit.text(), "100 000,000") << "corrected as the menu bar opened";
        for (int i = 0; i < way.escapes; ++i)
            escape();
        EXPECT_EQ(QApplication::focusWidget(), &edit);
        EXPECT_EQ(edit.text(), "100 000,000");
        EXPECT_EQ(boxes.beeps(), 0);
    }
    // From the menu bar to another field.
    edit.setFocus(Qt::MouseFocusReason);
    // Opening with a bare Alt leaves the menu bar focused with no popup, so the next focus change
    // goes directly from the bar to the other field.
    ways[1].open();
    ASSERT_TRUE(qobject_cast<QMenuBar*>(QApplication::focusWidget()));
    other->setFocus(Qt::MouseFocusReason);
    // Leaving through the other field clamps 100 000 000 up to BandLow with one beep.
    EXPECT_EQ(edit.GetValue(), 400'000'000) << "corrected on leaving";
    EXPECT_EQ(boxes.beeps(), 1);
}

TEST_F(NumericalValueEdit, LoadRules)
{
    // One load case. The two optionals hold the legacy and numeric key values, where an empty
    // optional means the key is absent. The case also records the value expected after loading,
    // whether the load reports the numeric key as the source, and the beeps expected.
    struct Case {
        const char* name;
        std::optional<QString> legacy;
        std::optional<QString> numeric;
        std::int32_t expected;
        bool fromNumericKey;
        int beeps;
    };
    // The starting value is on the step (450 000 000 / 12 500 = 36 000). Cases that leave it
    // unchanged therefore cannot be hidden by a correction.
    const std::int32_t before = 450'000'000;
    // The legacy key is tried first. An empty legacy string still counts as present, so the
    // numeric key behind it is ignored. Text with no number, negative text and 1e6 kHz all leave
    // the value as it was. Off-step or out-of-band numbers are corrected with a beep, for example
    // 146 000 kHz becomes BandLow.
    const Case cases[] = {
        {"legacy key", "433925,000", std::nullopt, 433'925'000, false, 0},
        {"legacy key wins over the numeric key", "433925,000", "410000,000", 433'925'000, false, 0},
        {"numeric key alone", std::nullopt, "410000.000", 410'000'000, true, 0},
        {"no key: unchanged, not from the numeric key", std::nullopt, std::nullopt, before, false, 0},
        {"off the step: corrected with a beep", "433920,000", std::nullopt, 433'925'000, false, 1},
        {"out of the band: corrected", "146000,000", std::nullopt, 400'000'000, false, 1},
        {"no number: unchanged", "абв", std::nullopt, before, false, 0},
        {"a hand-edited value with blanks and a unit", " 433925,000 kHz", std::nullopt, 433'925'000, false, 0},
        {"negative: unchanged", "-433925", std::nullopt, before, false, 0},
        {"1 000 000 kHz: unchanged", "1e6", std::nullopt, before, false, 0},
        {"empty legacy value holds the place", "", "410000,000", before, false, 0},
        {"no number under the numeric key still counts", std::nullopt, "x", before, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh vault for every case, so no key leaks from one case into the next.
        auto vault = makeComObject<cctest::FakeParamVault>();
        if (c.legacy)
            vault->values["mdFreq1"] = *c.legacy;
        if (c.numeric)
            vault->values["FirstFrequencyNumericalValue"] = *c.numeric;
        edit.SetValue(before);
        platform::ui::MessageBoxRecorder boxes;
        // The return value tells whether the numeric key was the one read. It is true even when
        // that key held no number.
        EXPECT_EQ(edit.LoadFromParamVault(vault.get()), c.fromNumericKey);
        EXPECT_EQ(edit.GetValue(), c.expected);
        EXPECT_EQ(boxes.beeps(), c.beeps);
    }

    // 1 Hz is out of the band. Loading from a null set still runs the correction, clamping it to
    // BandLow, and reports false.
    edit.SetValue(1);
    EXPECT_FALSE(edit.LoadFromParamVault(nullptr));
    EXPECT_EQ(edit.GetValue(), tctest::BandLow) << "the correction runs without a set as well";
}

TEST_F(NumericalValueEdit, SaveKeyFollowsTheEntryMode)
{
    auto vault = makeComObject<cctest::FakeParamVault>();
    edit.SetValue(146'000'000);
    // Passing true saves under the legacy key only, and false saves under the numeric key only.
    // Either way the text is the unpadded kilohertz form with a comma.
    EXPECT_TRUE(edit.SaveToParamVault(vault.get(), true));
    EXPECT_EQ(vault->values, (std::map<QString, QString>{{"mdFreq1", "146000,000"}}));
    vault->values.clear();
    EXPECT_TRUE(edit.SaveToParamVault(vault.get(), false));
    EXPECT_EQ(vault->values, (std::map<QString, QString>{{"FirstFrequencyNumericalValue", "146000,000"}}));
    // A null set is not an error for saving: the call still reports success.
    EXPECT_TRUE(edit.SaveToParamVault(nullptr, true));
}

// A frequency group over two five-byte codes of a small image.
class FrequencyEdit : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cctest::app(); }

    // Lays two frequency codes into the image: 433 925 000 in bytes 0..4 and 410 000 000 in bytes
    // 5..9. Each group is then handed a code object over its own five bytes, so writes by a group
    // land in its own slice.
    void SetUp() override
    {
        failOnUnexpected(boxes);
        TFakeFrequencyHEXCode_::put(&image[0], 433'925'000);
        TFakeFrequencyHEXCode_::put(&image[5], 410'000'000);
        first.SetHEXCode(TFakeFrequencyHEXCode_::over(&image[0]));
        second.SetHEXCode(TFakeFrequencyHEXCode_::over(&image[5]));
    }

    // Builds a frequency group for either the first or the second frequency. The arguments are the
    // HEX digit count, the correction, a help context (103 or 104) and the parameter keys:
    // numeric, legacy, whole-HEX, and one key per byte.
    static std::unique_ptr<TFrequencyEdit_> makeEdit(int digits, IModificationObserver_& observer, bool second = false)
    {
        namespace K = NParameterKeys_;
        if (second)
            return std::make_unique<TFrequencyEdit_>(digits, tctest::CorrectFrequency, 104, K::SecondFrequencyNumericalValue,
                                                     K::mdFreq2, K::SecondFrequencyHEXCode, K::mdFreq21, K::mdFreq22,
                                                     K::mdFreq23, K::mdFreq24, K::mdFreq25, observer);
        return std::make_unique<TFrequencyEdit_>(digits, tctest::CorrectFrequency, 103, K::FirstFrequencyNumericalValue,
                                                 K::mdFreq1, K::FirstFrequencyHEXCode, K::mdFreq11, K::mdFreq12,
                                                 K::mdFreq13, K::mdFreq14, K::mdFreq15, observer);
    }

    // Puts the caret at the start and types the digits. Typing "45" over 433 925,000 gives 453 925
    // 000 in the mirror test, so typed digits replace the existing ones rather than being
    // inserted.
    void typeNumber(TFrequencyEdit_& edit, const char* digits)
    {
        TFrequencyNumericalValueEdit_* numeric = edit.NumericalValueEdit();
        numeric->setCursorPosition(0);
        QTest::keyClicks(numeric, QString::fromLatin1(digits));
    }

    // Members are destroyed in reverse order, so the recorder, the observer and the image all
    // outlive both groups. The groups hold a reference to the observer, and their codes point into
    // the image.
    platform::ui::MessageBoxRecorder boxes;
    CountingObserver observer;
    std::array<std::uint8_t, 16> image{};
    std::unique_ptr<TFrequencyEdit_> firstOwner = makeEdit(TFakeFrequencyHEXCode_::Digits, observer);
    std::unique_ptr<TFrequencyEdit_> secondOwner = makeEdit(TFakeFrequencyHEXCode_::Digits, observer, true);
    // Shortcuts to the owned groups. They must not be used after a test resets an owner.
    TFrequencyEdit_& first = *firstOwner;
    TFrequencyEdit_& second = *secondOwner;
};

TEST_F(FrequencyEdit, RepresentShowsTheFrequencyAndTheDigits)
{
    // The image bytes 00 19 DD 2B 88, read big-endian, are 433 925 000. The text returned is the
    // code's own ten-digit form.
    EXPECT_EQ(first.RepresentMemoryMap(), "0019DD2B88");
    EXPECT_EQ(first.GetFrequencyNumericalValue(), 433'925'000);
    EXPECT_EQ(first.GetFrequencyHEXCode(), "0019DD2B88") << "the HEX entry shows the image's code too";
    EXPECT_TRUE(first.isNumericalValue());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(FrequencyEdit, RepresentOfACodeWithoutAFrequencySwitchesToHexEntry)
{
    // 0x12345 is far below the band, so reading the code's frequency throws. The group then shows
    // the read error box, switches to HEX entry and keeps the number set before.
    TFakeFrequencyHEXCode_::put(&image[0], 0x12345);
    first.SetFrequencyNumericalValue(410'000'000);
    boxes.expect(platform::ui::Answer::Ok, QStringLiteral("Ошибка считывания карты памяти:\nНекорректный HEX-код частоты!!!"));
    EXPECT_EQ(first.RepresentMemoryMap(), "0000012345");
    EXPECT_FALSE(first.isNumericalValue());
    EXPECT_EQ(first.GetFrequencyHEXCode(), "0000012345");
    EXPECT_EQ(first.GetFrequencyNumericalValue(), 410'000'000);
    EXPECT_FALSE(first.HEXCodeEdit()->isHidden());
    EXPECT_TRUE(first.NumericalValueEdit()->isHidden());

    // Kept as it is, the raw code goes back unchanged.
    image[0] = 0xFF;
    EXPECT_TRUE(first.FormMemoryMap(dstFile));
    EXPECT_EQ(image[0], 0x00);
    EXPECT_EQ(image[4], 0x45);
}

TEST_F(FrequencyEdit, FormFromEitherEntry)
{
    // 450 012 500 is in the band and on the step (36 001 steps), so forming in numeric entry
    // writes it as-is.
    first.SetFrequencyNumericalValue(450'012'500);
    EXPECT_TRUE(first.FormMemoryMap(dstFile));
    EXPECT_EQ(TFakeFrequencyHEXCode_(&image[0]).GetFrequency(), 450'012'500);

    // Switches to HEX entry. Forming then takes the typed digits: 0x1AD27480 is 450 000 000.
    first.HEXCodeEditingCheckBox()->click();
    first.HEXCodeEdit()->setText(QStringLiteral("001AD27480"));
    EXPECT_TRUE(first.FormMemoryMap(dstFile));
    EXPECT_EQ(TFakeFrequencyHEXCode_(&image[0]).GetFrequency(), 450'000'000);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(FrequencyEdit, FormRefusalShowsTheErrorAndFails)
{
    const auto before = image;
    // 146 000 000 is outside the band. The code's SetFrequency throws, the group shows the form
    // error followed by the band text, fails, and leaves the image untouched.
    first.SetFrequencyNumericalValue(146'000'000);
    boxes.expect(platform::ui::Answer::Ok,
                 QStringLiteral("Ошибка формирования карты памяти:\nЧастота должна быть из диапазона 400000-500000 кГц!!!"));
    EXPECT_FALSE(first.FormMemoryMap(dstDevice));
    EXPECT_EQ(image, before);

    first.HEXCodeEditingCheckBox()->click();
    // Four characters where ten are needed, so the HEX code rejects them. Only the common prefix
    // of the error box is checked.
    first.HEXCodeEdit()->setText(QStringLiteral("00GG"));
    boxes.expect(platform::ui::Answer::Ok);
    EXPECT_FALSE(first.FormMemoryMap(dstFile));
    EXPECT_TRUE(boxes.boxes().back().text.startsWith("Ошибка формирования карты памяти:\n"));
}

TEST_F(FrequencyEdit, RetrainingNoticeOnlyForTheProgrammerAndTheDevice)
{
    struct Case {
        EDestination_ destination;
        bool hexEntry;
        std::optional<QString> notice;
    };
    // The notice names the frequency in hertz in numeric entry, and the typed digits in HEX entry.
    const QString lead = QStringLiteral("Возможно, потребуется ручная подстройка радиопередатчика\nдля точной работы на частоте ");
    // Files never get the notice. The programmer and the device destinations do, whenever the
    // frequency is off the 25 kHz grid.
    const Case cases[] = {
        {dstFile, false, std::nullopt},
        {dstFile, true, std::nullopt},
        {dstProgrammator, false, lead + "433912500 Гц."},
        {dstDevice, false, lead + "433912500 Гц."},
        {dstDevice, true, lead + "0019DCFAB4."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.destination) << (c.hexEntry ? " hex" : " numeric"));
        // Resets the recorded boxes so that each case counts only its own notice.
        boxes.clear();
        // 433 912 500 / 25 000 = 17 356.5, which is off the grid, so the code reports that
        // retraining is needed. 0x19DCFAB4 is the same frequency.
        first.SetFrequencyNumericalValue(433'912'500);
        if (c.hexEntry) {
            first.HEXCodeEdit()->setText(QStringLiteral("0019DCFAB4"));
            first.HEXCodeEditingCheckBox()->click();
        }
        if (c.notice)
            boxes.expect(platform::ui::Answer::Ok, *c.notice);
        // The notice is informational: forming still succeeds and the frequency is written.
        EXPECT_TRUE(first.FormMemoryMap(c.destination)) << "the save goes on";
        EXPECT_EQ(boxes.boxes().size(), c.notice ? 1u : 0u);
        EXPECT_EQ(TFakeFrequencyHEXCode_(&image[0]).GetFrequency(), 433'912'500);
    }
    boxes.clear();
    // 433 925 000 is exactly 17 357 × 25 000, so the code needs no retraining and no notice
    // appears.
    first.SetFrequencyNumericalValue(433'925'000);
    EXPECT_TRUE(first.FormMemoryMap(dstDevice));
    EXPECT_TRUE(boxes.boxes().empty()) << "a code on the grid needs no tuning";
}

TEST_F(FrequencyEdit, KeysInBothEntryModes)
{
    // Loads the group's state from the image, 433 925 000, before saving.
    first.RepresentMemoryMap();
    auto numericSet = makeComObject<cctest::FakeParamVault>();
    ASSERT_TRUE(first.SaveToParamVault(numericSet.get()));
    // Numeric entry saves the legacy key with the kilohertz text, plus one key per byte pair of
    // the ten-digit code.
    EXPECT_EQ(numericSet->values, (std::map<QString, QString>{{"mdFreq1", "433925,000"},
                                                               {"mdFreq11", "00"},
                                                               {"mdFreq12", "19"},
                                                               {"mdFreq13", "DD"},
                                                               {"mdFreq14", "2B"},
                                                               {"mdFreq15", "88"}}));

    // In HEX entry the legacy key is omitted and the number goes under the numeric key. The byte
    // keys are still written.
    first.HEXCodeEditingCheckBox()->click();
    auto hexSet = makeComObject<cctest::FakeParamVault>();
    ASSERT_TRUE(first.SaveToParamVault(hexSet.get()));
    EXPECT_EQ(hexSet->values.count("mdFreq1"), 0u);
    EXPECT_EQ(hexSet->values["FirstFrequencyNumericalValue"], "433925,000");
    EXPECT_EQ(hexSet->values["mdFreq13"], "DD");

    // Each set brings its entry mode back to a fresh group.
    for (auto* set : {hexSet.get(), numericSet.get()}) {
        CountingObserver otherObserver;
        auto other = makeEdit(TFakeFrequencyHEXCode_::Digits, otherObserver);
        EXPECT_TRUE(other->LoadFromParamVault(set));
        EXPECT_EQ(other->isNumericalValue(), set == numericSet.get());
        EXPECT_EQ(other->GetFrequencyNumericalValue(), 433'925'000);
        EXPECT_EQ(other->GetFrequencyHEXCode(), "0019DD2B88");
    }

    // Other lengths go under the one HEX key.
    CountingObserver otherObserver;
    // With a digit count other than the fake's ten, the code is saved whole under the single HEX
    // key and no byte keys are written.
    auto fourteen = makeEdit(14, otherObserver);
    fourteen->HEXCodeEdit()->setText(QStringLiteral("2FA00101900000"));
    auto set = makeComObject<cctest::FakeParamVault>();
    ASSERT_TRUE(fourteen->SaveToParamVault(set.get()));
    EXPECT_EQ(set->values["FirstFrequencyHEXCode"], "2FA00101900000");
    EXPECT_EQ(set->values.count("mdFreq11"), 0u);
}

// In HEX entry the digits are the value: the number saved beside them comes back as it was, and is
// corrected, with a beep, only when numeric entry is switched on.
TEST_F(FrequencyEdit, TheNumberBehindHEXDigitsIsCorrectedOnlyInNumericEntry)
{
    auto set = makeComObject<cctest::FakeParamVault>();
    // There is no legacy key, so the set loads in HEX entry. Its number is off the step, and the
    // byte keys hold the code of 433 925 000.
    set->values = {{"FirstFrequencyNumericalValue", "433920,000"}, {"mdFreq11", "00"}, {"mdFreq12", "19"},
                   {"mdFreq13", "DD"},                              {"mdFreq14", "2B"}, {"mdFreq15", "88"}};
    const auto saved = set->values;
    ASSERT_TRUE(first.LoadFromParamVault(set.get()));
    EXPECT_FALSE(first.isNumericalValue());
    EXPECT_EQ(first.GetFrequencyNumericalValue(), 433'920'000);
    EXPECT_EQ(boxes.beeps(), 0);
    auto again = makeComObject<cctest::FakeParamVault>();
    // Saving again reproduces the loaded keys exactly, including the uncorrected number.
    ASSERT_TRUE(first.SaveToParamVault(again.get()));
    EXPECT_EQ(again->values, saved);

    // The click lands on the checkbox's indicator and switches to numeric entry. Only now is 433
    // 920 000 corrected, to 433 925 000, with one beep.
    QTest::mouseClick(first.HEXCodeEditingCheckBox(), Qt::LeftButton, {}, QPoint(6, 8));
    ASSERT_TRUE(first.isNumericalValue());
    EXPECT_EQ(first.GetFrequencyNumericalValue(), 433'925'000);
    EXPECT_EQ(first.GetFrequencyHEXCode(), "0019DD2B88");
    EXPECT_EQ(boxes.beeps(), 1);
}

TEST_F(FrequencyEdit, MirrorFollowsAndIsReleased)
{
    // Both values are set before mirroring, so the copy to the second group is visible.
    first.SetFrequencyNumericalValue(433'925'000);
    second.SetFrequencyNumericalValue(410'000'000);
    // Mirroring disables the target and copies the source's value into it at once.
    first.SetMirror(&second);
    EXPECT_FALSE(second.isEnabled());
    EXPECT_EQ(second.GetFrequencyNumericalValue(), 433'925'000);

    const int noticesBefore = observer.notices;
    // The typed digits give 453 925 000. The change reaches the mirror and notifies the shared
    // observer.
    typeNumber(first, "45");
    EXPECT_EQ(second.GetFrequencyNumericalValue(), first.GetFrequencyNumericalValue());
    EXPECT_EQ(second.GetFrequencyNumericalValue(), 453'925'000);
    EXPECT_GT(observer.notices, noticesBefore);

    first.HEXCodeEditingCheckBox()->click();
    EXPECT_FALSE(second.isNumericalValue()) << "the entry mode follows along the chain";
    first.HEXCodeEdit()->setText(QStringLiteral("001AD27480"));
    EXPECT_EQ(second.GetFrequencyHEXCode(), "001AD27480");

    // Releasing re-enables the target. The target keeps the mode and code it had last, and stops
    // following.
    first.SetMirror(nullptr);
    EXPECT_TRUE(second.isEnabled());
    EXPECT_EQ(second.GetFrequencyHEXCode(), "001AD27480");
    EXPECT_FALSE(second.isNumericalValue());
    first.HEXCodeEdit()->setText(QStringLiteral("0019DD2B88"));
    EXPECT_EQ(second.GetFrequencyHEXCode(), "001AD27480") << "no longer mirrored";

    // Two edits mirroring each other do not loop.
    first.SetMirror(&second);
    second.SetMirror(&first);
    first.HEXCodeEditingCheckBox()->click();
    typeNumber(first, "4");
    EXPECT_EQ(second.isNumericalValue(), first.isNumericalValue());
    // Breaks the cycle before the fixture tears the groups down.
    second.SetMirror(nullptr);
}

// In numeric entry the hidden HEX edit holds the code of the number shown: zeros while a number
// typed has none, its code once corrected; the number's code again when HEX entry is left, and
// after a set whose HEX keys hold another code. The next set saves that code.
TEST_F(FrequencyEdit, InNumericEntryTheHEXEditHoldsTheCodeOfTheNumber)
{
    // Showing and activating the group lets focus events run, which is what triggers corrections.
    first.show();
    QApplication::setActiveWindow(&first);
    first.RepresentMemoryMap();
    first.NumericalValueEdit()->setFocus();
    typeNumber(first, "45");
    // 453 925 000 Hz is 0x1B0E5888, the code shown in the hidden HEX edit.
    EXPECT_EQ(first.GetFrequencyHEXCode(), "001B0E5888");
    // 433 920 000 is off the step, so no code can be built for it and the HEX edit holds zeros.
    typeNumber(first, "433920000");
    EXPECT_EQ(first.GetFrequencyHEXCode(), "0000000000") << "433 920 000 Hz is off the step";
    // The click takes the focus, and the number is corrected as it leaves.
    QTest::mouseClick(first.HEXCodeEditingCheckBox(), Qt::LeftButton, {}, QPoint(6, 8));
    ASSERT_FALSE(first.isNumericalValue());
    EXPECT_EQ(first.GetFrequencyNumericalValue(), 433'925'000);
    EXPECT_EQ(first.GetFrequencyHEXCode(), "0019DD2B88");

    // HEX entry forms from its own digits; back in numeric entry the number is the source again.
    first.HEXCodeEdit()->setText(QStringLiteral("001AD27480"));
    EXPECT_TRUE(first.FormMemoryMap(dstFile));
    EXPECT_EQ(TFakeFrequencyHEXCode_(&image[0]).GetFrequency(), 450'000'000);
    // Leaving HEX entry rebuilds the digits from the number, dropping the 450 000 000 code that
    // was typed.
    first.HEXCodeEditingCheckBox()->click();
    EXPECT_EQ(first.GetFrequencyHEXCode(), "0019DD2B88");

    // A set whose HEX keys hold another frequency's code than its number's.
    auto stale = makeComObject<cctest::FakeParamVault>();
    // The legacy number says 450 000 000, but the byte keys hold the code of 433 925 000. The
    // number wins.
    stale->values = {{"mdFreq1", "450000,000"}, {"mdFreq11", "00"}, {"mdFreq12", "19"},
                     {"mdFreq13", "DD"},        {"mdFreq14", "2B"}, {"mdFreq15", "88"}};
    EXPECT_TRUE(first.LoadFromParamVault(stale.get()));
    EXPECT_TRUE(first.isNumericalValue());
    EXPECT_EQ(first.GetFrequencyHEXCode(), "001AD27480");
    auto saved = makeComObject<cctest::FakeParamVault>();
    ASSERT_TRUE(first.SaveToParamVault(saved.get()));
    // The middle bytes 1A D2 74 belong to 450 000 000, confirming that the number's code is saved
    // rather than the stale bytes.
    EXPECT_EQ(saved->values["mdFreq12"] + saved->values["mdFreq13"] + saved->values["mdFreq14"], "1AD274");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(FrequencyEdit, OwnsItsCodeOnce)
{
    // The counter is shared by every fake code, so it is zeroed before counting.
    TFakeFrequencyHEXCode_::deletions = 0;
    auto held = std::make_unique<TFakeFrequencyHEXCode_>(&image[0]);
    TFakeFrequencyHEXCode_* raw = held.get();
    // Replacing the code deletes the one given in SetUp, which is the first deletion.
    first.SetHEXCode(std::move(held));
    EXPECT_EQ(TFakeFrequencyHEXCode_::deletions, 1) << "the code held before";
    // Handing back the object the group already holds must neither delete nor replace it.
    first.SetHEXCode(std::unique_ptr<IFrequencyHEXCode_>(raw));
    EXPECT_EQ(TFakeFrequencyHEXCode_::deletions, 1) << "the same object is kept";
    EXPECT_EQ(first.RepresentMemoryMap(), "0019DD2B88");
    // Destroying each group deletes its one code: the first group's, then the second group's from
    // SetUp.
    firstOwner.reset();
    EXPECT_EQ(TFakeFrequencyHEXCode_::deletions, 2);
    secondOwner.reset();
    EXPECT_EQ(TFakeFrequencyHEXCode_::deletions, 3);
}

TEST_F(FrequencyEdit, WithoutACodeNothingIsShownAndNothingFormed)
{
    CountingObserver otherObserver;
    // This group is never given a code. It shows an empty representation, keeps its number, and
    // fails to form without showing a box.
    auto bare = makeEdit(TFakeFrequencyHEXCode_::Digits, otherObserver);
    bare->SetFrequencyNumericalValue(410'000'000);
    EXPECT_EQ(bare->RepresentMemoryMap(), QString());
    EXPECT_EQ(bare->GetFrequencyNumericalValue(), 410'000'000);
    EXPECT_FALSE(bare->FormMemoryMap(dstDevice));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(FrequencyEdit, HelpContexts)
{
    platform::ui::HelpRecorder help;
    // F1 in each edit reports that edit's help context to the recorder, in the order pressed.
    QTest::keyClick(first.NumericalValueEdit(), Qt::Key_F1);
    QTest::keyClick(first.HEXCodeEdit(), Qt::Key_F1);
    EXPECT_EQ(help.contexts(), (std::vector<int>{106, 2}));
    EXPECT_EQ(platform::ui::helpContextFor(first.HEXCodeEditingCheckBox()), 105);
    // The group's context is the 103 passed by makeEdit for the first frequency.
    EXPECT_EQ(platform::ui::helpContextFor(&first), 103);
}

}  // namespace
