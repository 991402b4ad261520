// Event codes, the event-code edit and the format combo box.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>

#include "common/alarmpanels/eventcode.h"
#include "common/alarmpanels/eventcodeedit.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/render.h"
#include "tests/support/fakeparamvault.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using platform::ui::Answer;

namespace {

// Expected for a number past the last code, whether the value came from text or from a number.
const QString kBounds = QStringLiteral("Код события должен быть из диапазона AA-TQ!!!");
// Expected for text that is not exactly two capital Latin letters: lower case, digits, Cyrillic,
// one or three letters, or empty.
const QString kSymbols = QStringLiteral("Код события должен состоять из двух заглавных латинских букв!!!");

// The code's number, or the error's message.
template <class Value>
std::variant<unsigned, QString> convert(const Value& value)
{
    // The value goes through the constructor, so text and numeric sources share one helper; the
    // variant lets a single table hold either outcome.
    try {
        const TEventCode_ code(value);
        // Wrapped in unsigned so the variant takes its unsigned alternative and compares equal to
        // the table's numbers.
        return unsigned{static_cast<std::uint16_t>(code)};
    } catch (const TEventCode_::TEventCodeConversionError_& e) {
        return e.Message();
    }
}

// A code's number is (first letter − A) × 26 + (second letter − A): AZ is 25, BA is 26, TQ is 19 ×
// 26 + 16 = 510 and TR is 511, so TS (512) is the first text out of range.
TEST(EventCode, TextsAndNumbersConvertBothWaysOrNameTheirFault)
{
    struct Case {
        const char* text;
        std::variant<unsigned, QString> result;
    };
    const std::vector<Case> cases{
        {"AA", 0u},     {"AZ", 25u},      {"BA", 26u},     {"TQ", 510u},    {"TR", 511u},
        {"TS", kBounds}, {"ZZ", kBounds}, {"A1", kSymbols}, {"a", kSymbols}, {"aa", kSymbols},
        {"AAA", kSymbols}, {"", kSymbols}, {"Ая", kSymbols},
    };
    // Variant equality checks which alternative is held as well as its value, so a number where a
    // message was expected fails.
    for (const Case& c : cases)
        EXPECT_EQ(convert(QString::fromUtf8(c.text)), c.result) << c.text;

    // Number to text and back, at the edges of each letter place and at the last two accepted
    // numbers.
    for (const unsigned n : {0u, 25u, 26u, 510u, 511u}) {
        const TEventCode_ code(n);
        EXPECT_EQ(convert(static_cast<QString>(code)), (std::variant<unsigned, QString>(n)));
    }
    EXPECT_EQ(static_cast<QString>(TEventCode_(510u)), "TQ");
    EXPECT_EQ(convert(512u), (std::variant<unsigned, QString>(kBounds)));
    EXPECT_EQ(convert(70000u), (std::variant<unsigned, QString>(kBounds)));

    TEventCode_ code(QStringLiteral("BC"));
    // Assignment goes through the same conversion and throws the same error type for a bad text or
    // number.
    EXPECT_THROW(code = QStringLiteral("ZZ"), TEventCode_::TEventCodeConversionError_);
    EXPECT_THROW(code = 600u, TEventCode_::TEventCodeConversionError_);
    EXPECT_EQ(static_cast<QString>(code), "BC") << "a refused value leaves the code";
}

// A control with two event-code edits.
class FakeDevice : public IOldNewZMFSupportingDevice_, public IModificationObserver_ {
public:
    // The first string given to SetDefaultCodes is the ZMF default and the second the NewZMF
    // default, as the focus-out fallbacks below show (BA, then CA).
    FakeDevice()
    {
        first.SetDefaultCodes(QStringLiteral("BA"), QStringLiteral("CA"));
        second.SetDefaultCodes(QStringLiteral("BB"), QStringLiteral("CB"));
    }
    // Each override forwards to both edits, so the combo test can check that a format switch
    // reaches every code.
    void SetZMFFormatAsDefault() override
    {
        for (TEventCodeEdit_* e : {&first, &second})
            e->SetZMFFormatAsDefault();
    }
    void SetNewZMFFormatAsDefault() override
    {
        for (TEventCodeEdit_* e : {&first, &second})
            e->SetNewZMFFormatAsDefault();
    }
    void RestoreDefaultZMFEventCodes() override
    {
        for (TEventCodeEdit_* e : {&first, &second})
            e->RestoreDefaultZMFEventCode();
    }
    void RestoreDefaultNewZMFEventCodes() override
    {
        for (TEventCodeEdit_* e : {&first, &second})
            e->RestoreDefaultNewZMFEventCode();
    }
    // Counted so the combo test can check which actions report a change.
    void NotifyModification() override { ++modifications; }

    // The string is the key under which this edit loads from and saves to the parameter vault.
    TEventCodeEdit_ first{QStringLiteral("mdKZ1")};
    TEventCodeEdit_ second{QStringLiteral("mdKZ2")};
    int modifications = 0;
};

TEST(EventCodeEdit, TakesLatinLettersAndFallsBackToTheDefaultOfItsFormat)
{
    // Makes sure a Qt application exists before any widget is built.
    tarselsa::test::application();
    // Records beeps and answers expected boxes; any other box reaches the callback and fails the
    // test.
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    QWidget parent;
    FakeDevice device;
    TEventCodeEdit_& edit = device.first;
    // Placed at (5, 6) on the parent, the edit takes the fixed size 32 × 23.
    ASSERT_TRUE(edit.Create(QPoint(5, 6), &parent, 3));
    EXPECT_EQ(edit.geometry(), QRect(5, 6, 32, 23));
    EXPECT_EQ(edit.GetCode(), "AA") << "an empty edit shows AA";

    // With the caret at 0, an accepted character would replace the first letter.
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, '1');
    // A key press with no key code but with text, the way a Cyrillic keyboard layout delivers a
    // letter.
    QKeyEvent cyrillic(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("я"));
    QApplication::sendEvent(&edit, &cyrillic);
    EXPECT_EQ(edit.GetCode(), "AA");
    EXPECT_EQ(boxes.beeps(), 2) << "a digit and a Cyrillic letter are refused with a beep";
    // Typing refuses a blank with a beep, while pasted text passes blanks over; the beep count is
    // cumulative, so it is now 3.
    QTest::keyClick(&edit, ' ');
    EXPECT_EQ(edit.GetCode(), "AA");
    EXPECT_EQ(boxes.beeps(), 3) << "a typed blank is refused too";
    // Lower-case letters are turned into capitals as they are typed.
    QTest::keyClicks(&edit, QStringLiteral("tq"));
    EXPECT_EQ(edit.GetCode(), "TQ");
    EXPECT_EQ(boxes.beeps(), 3);

    // Leaving the field is where a code that does not convert is replaced; a valid one is left
    // alone.
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(edit.GetCode(), "TQ") << "a valid code stays";
    // SetCode puts the text in without checking it; only the focus-out below replaces ZZ, which is
    // 675 and out of range.
    edit.SetCode(QStringLiteral("ZZ"));
    QApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(edit.GetCode(), "BA") << "the ZMF default";
    // Switching the default format changes which default a later fallback uses.
    edit.SetNewZMFFormatAsDefault();
    edit.SetCode(QStringLiteral("zz"));
    QApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(edit.GetCode(), "CA") << "the NewZMF default";
    EXPECT_TRUE(boxes.boxes().empty()) << "never a message";

    auto vault = makeComObject<tarselsa::test::FakeParamVault>();
    // A vault without the edit's key still reports success.
    EXPECT_TRUE(edit.LoadFromParamVault(vault.get()));
    EXPECT_EQ(edit.GetCode(), "CA") << "a missing key changes nothing";
    vault->values["mdKZ1"] = "DE";
    EXPECT_TRUE(edit.LoadFromParamVault(vault.get()));
    EXPECT_EQ(edit.GetCode(), "DE");
    vault->values["mdKZ1"] = "ab";
    EXPECT_TRUE(edit.LoadFromParamVault(vault.get()));
    EXPECT_EQ(edit.text(), "AB") << "loaded letters show in capitals, as typed ones do";
    QApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(edit.GetCode(), "AB") << "and are kept";
    edit.SetCode(QStringLiteral("FG"));
    // Saving writes the shown code under the same key that loading reads.
    EXPECT_TRUE(edit.SaveToParamVault(vault.get()));
    EXPECT_EQ(vault->values["mdKZ1"], "FG");
}

// An event-code edit on a shown window, where the context menu and drops work.
struct ShownEdit {
    // Shows the window after creating the edit so its context menu and drops behave as on screen.
    ShownEdit()
    {
        device.first.Create(QPoint(0, 0), &parent, 3);
        parent.show();
    }
    // Members are built in declaration order, so the application exists before the recorder and
    // before any widget.
    QApplication& application = tarselsa::test::application();
    platform::ui::MessageBoxRecorder boxes{[](const QString& what) { ADD_FAILURE() << what.toStdString(); }};
    QWidget parent;
    FakeDevice device;
};

// Ctrl+V, the context menu's paste, a drop and an input method's text go through the typing rule:
// a text with anything but Latin letters is refused whole with a beep; letters go in as if typed.
TEST(EventCodeEdit, PastedDroppedOrComposedTextGoesInOnlyAsTypedTextDoes)
{
    ShownEdit shown;
    TEventCodeEdit_& edit = shown.device.first;
    auto& boxes = shown.boxes;
    struct Case {
        const char* clip;
        int caret;
        const char* shown;
        int beeps;
    };
    // Each case gives the clipboard text, the caret before the paste, the text after it and the
    // expected beeps. For example, q at caret 1 replaces the second letter (AA → AQ), and r: at
    // caret 1 gives AR because the colon is passed over.
    const Case cases[] = {
        {"Ә", 0, "AA", 1},   // a letter, but not a Latin one
        {"ӘC", 0, "AA", 1},  // refused whole, not in part
        {"Жz", 1, "AA", 1},
        {"b1", 0, "AA", 1},
        {"\U0001F600", 1, "AA", 1},  // an emoji: both halves of its surrogate pair
        {"\u200B", 1, "AA", 1},      // a zero-width space, a format character
        {"b\u200Bc", 0, "AA", 1},
        {"b c", 0, "BC", 0},  // blanks and separators are passed over
        {" rg", 0, "RG", 0},
        {"r-g ", 0, "RG", 0},
        {"r:", 1, "AR", 0},
        {"\tr.g", 0, "RG", 0},
        {"ß", 0, "AA", 1},
        {"bc", 0, "BC", 0},  // in capitals, one after another as typed
        {"q", 1, "AQ", 0},
        {"xyz", 0, "AA", 1},  // text beyond the mask refuses it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // Reset to AA with a fresh beep count, so each case starts from the same state and counts
        // only its own beeps.
        edit.SetCode(QStringLiteral("AA"));
        edit.setCursorPosition(c.caret);
        boxes.clear();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clip));
        QTest::keySequence(&edit, QKeySequence::Paste);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(boxes.beeps(), c.beeps);
        if (c.beeps) {
            // Checked only for refusals, because an accepted paste moves the caret past the
            // letters it wrote.
            EXPECT_EQ(edit.cursorPosition(), c.caret) << "a refused text does not move the caret";
        }
    }

    // The context menu's paste.
    edit.SetCode(QStringLiteral("AA"));
    boxes.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("ӘC"));
    // The assertion stops the test if the paste could not be made through the menu.
    ASSERT_TRUE(tarselsa::test::pasteThroughContextMenu(&edit));
    EXPECT_EQ(edit.text(), "AA");
    EXPECT_EQ(boxes.beeps(), 1);

    // A drop, as a drag brings it.
    const auto drop = [&edit](const QString& text) { tarselsa::test::dropText(&edit, text); };
    drop(QStringLiteral("Ә"));
    EXPECT_EQ(edit.text(), "AA");
    EXPECT_EQ(boxes.beeps(), 2);
    // A Latin letter that is dropped goes in as a typed one would, in capitals.
    drop(QStringLiteral("k"));
    EXPECT_EQ(edit.text(), "KA");
    EXPECT_EQ(boxes.beeps(), 2);

    // An input method's committed text.
    edit.SetCode(QStringLiteral("AA"));
    edit.setCursorPosition(0);
    // Only a committed string, with no pre-edit text, as an input method sends it when composition
    // ends.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("ә"));
    QApplication::sendEvent(&edit, &composed);
    EXPECT_EQ(edit.text(), "AA");
    EXPECT_EQ(boxes.beeps(), 3);
    EXPECT_TRUE(boxes.boxes().empty());
    // Resized first so the rendered image always has the same size.
    shown.parent.resize(60, 40);
    EXPECT_TRUE(
        platform::ui::renderToTestOutput(&shown.parent, QStringLiteral("alarmpanels-eventcode-after-paste.png")));
}

// No way around the check: after an input method's event replacing before, at or past the end of
// the text (with or without text of its own), a paste, a drop or an input method's text holding
// anything but Latin letters is refused whole with a beep, and the edit never holds anything but
// two capital Latin letters.
// The focus going to the edit's own context menu is no leaving of the field: a code that does not
// convert stays, with its selection, and the menu's paste gives what Ctrl+V gives. Leaving the
// field afterwards still falls back to the default.
TEST(EventCodeEdit, ItsContextMenuIsNoLeavingOfTheField)
{
    ShownEdit shown;
    TEventCodeEdit_& edit = shown.device.first;
    // The window is made active so that the focus calls below take effect without user input.
    QApplication::setActiveWindow(&shown.parent);
    // The same setup runs twice: once the menu's paste is used, once the menu is closed unused.
    for (const bool paste : {true, false}) {
        SCOPED_TRACE(paste ? "pasted from the menu" : "menu closed");
        edit.setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), &edit);
        // TS is 512, out of range, so leaving the field would replace it.
        edit.SetCode(QStringLiteral("TS"));
        edit.selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("QQ"));
        if (paste) {
            ASSERT_TRUE(tarselsa::test::pasteThroughContextMenu(&edit));
            EXPECT_EQ(edit.text(), "QQ") << "the menu corrected the code before its paste";
        } else {
            // A keyboard-reason menu request at (2, 2) in the edit, with that point mapped to
            // global coordinates.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(&edit, &event);
            // The opened menu is the active popup; the assertion stops the test if none opened.
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(edit.text(), "TS");
            menu->close();
            EXPECT_EQ(edit.text(), "TS");
            EXPECT_EQ(edit.selectedText(), "TS");
            // Tab focus moving to the parent counts as leaving the field; the device is still in
            // ZMF, so TS falls back to BA.
            shown.parent.setFocus(Qt::TabFocusReason);
            EXPECT_EQ(edit.text(), "BA") << "left: the ZMF default";
        }
    }
    // Neither round beeps, since QQ holds only Latin letters.
    EXPECT_EQ(shown.boxes.beeps(), 0);
}

TEST(EventCodeEdit, NoInputMethodEventLetsAnythingButLatinLettersIn)
{
    ShownEdit shown;
    TEventCodeEdit_& edit = shown.device.first;
    auto& boxes = shown.boxes;
    // True only for exactly two characters, each from A to Z.
    const auto isCode = [](const QString& text) {
        return text.size() == 2 && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
    };
    enum Way { CtrlV, ContextMenu, Drop, InputMethod };
    // Each text holds at least one character that is not a Latin letter, so every way of putting
    // it in must refuse it whole.
    const QString refused[] = {QStringLiteral("אq"), QStringLiteral("ßß"), QStringLiteral("\U0001F600"),
                               QStringLiteral("\u200B"), QStringLiteral("q\u200B")};
    // 3 carets × 5 starts × 3 lengths × 2 commits × 4 ways × 5 texts = 1800, checked at the end so
    // a changed loop bound shows up.
    int cases = 0;
    for (int caret = 0; caret <= 2; ++caret)
        for (int from = -2; from <= 2; ++from)
            for (int length = 0; length <= 2; ++length)
                for (const QString& commit : {QString(), QStringLiteral("b")})
                    for (const Way way : {CtrlV, ContextMenu, Drop, InputMethod})
                        for (const QString& text : refused) {
                            SCOPED_TRACE(testing::Message() << "caret " << caret << ", replacing " << length << " at "
                                                            << from << " with \"" << commit.toStdString() << "\", then "
                                                            << way << " of " << text.toStdString());
                            ++cases;
                            edit.SetCode(QStringLiteral("AA"));
                            edit.setCursorPosition(caret);
                            QInputMethodEvent replacing;
                            // The replacement starts from positions relative to the caret and
                            // spans length characters: with caret 0 and from −2 it reaches before
                            // the text, with caret 2 and from 2 past its end.
                            replacing.setCommitString(commit, from, length);
                            QApplication::sendEvent(&edit, &replacing);
                            // Whatever the replacement did, the edit must still hold two capital
                            // letters before the refused text is tried.
                            EXPECT_TRUE(isCode(edit.text())) << edit.text().toStdString();
                            // Kept so the refusal can be shown to change nothing, with exactly one
                            // beep.
                            const QString before = edit.text();
                            boxes.clear();
                            switch (way) {
                            case CtrlV:
                                QGuiApplication::clipboard()->setText(text);
                                QTest::keySequence(&edit, QKeySequence::Paste);
                                break;
                            case ContextMenu:
                                QGuiApplication::clipboard()->setText(text);
                                EXPECT_TRUE(tarselsa::test::pasteThroughContextMenu(&edit));
                                break;
                            case Drop:
                                tarselsa::test::dropText(&edit, text);
                                break;
                            case InputMethod: {
                                QInputMethodEvent composed;
                                composed.setCommitString(text);
                                QApplication::sendEvent(&edit, &composed);
                                break;
                            }
                            }
                            EXPECT_EQ(edit.text(), before);
                            EXPECT_EQ(boxes.beeps(), 1);
                        }
    EXPECT_EQ(cases, 1800);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST(ZMFVersionComboBox, APickAsksAboutTheDefaultsThenSwitchesTheFormat)
{
    tarselsa::test::application();
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    QWidget parent;
    FakeDevice device;
    // The fake serves as both the device whose codes are switched and the observer told of
    // changes; the key is the one used with the vault below.
    TZMFVersionComboBox_ combo(device, device, NParameterKeys_::ZMFVersion);
    ASSERT_TRUE(combo.Create(QPoint(215, 46), &parent, 4));
    EXPECT_EQ(combo.geometry().topLeft(), QPoint(215, 46));
    EXPECT_EQ(combo.width(), 70);
    EXPECT_EQ(combo.itemText(0), "ZMF");
    EXPECT_EQ(combo.itemText(1), "NewZMF");
    EXPECT_EQ(combo.GetZMFVersion(), fvZMF);
    device.first.SetCode(QStringLiteral("XA"));
    device.second.SetCode(QStringLiteral("XB"));

    const QString question = QStringLiteral(
        "Введённое значение параметра соответствует формату NewZMF.\n"
        "Установить значения кодов событий по умолчанию для этого формата?");
    // The recorder answers No to this exact question when the pick raises it.
    boxes.expect(Answer::No, question);
    // Down moves the selection from ZMF to NewZMF, as a user's pick would.
    QTest::keyClick(&combo, Qt::Key_Down);  // the installer picks NewZMF
    EXPECT_EQ(device.first.GetCode(), "XA") << "No keeps every code";
    EXPECT_EQ(device.second.GetCode(), "XB");
    // No keeps the codes, but the edits' default format still follows the pick, and the change is
    // reported once.
    EXPECT_EQ(device.first.GetDefaultFormat(), fvNewZMF);
    EXPECT_EQ(device.second.GetDefaultFormat(), fvNewZMF);
    EXPECT_EQ(device.modifications, 1);

    boxes.expect(Answer::Yes, QStringLiteral("Введённое значение параметра соответствует формату ZMF.\n"
                                             "Установить значения кодов событий по умолчанию для этого формата?"));
    // Up goes back to ZMF; answering Yes replaces both codes with their ZMF defaults.
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(device.first.GetCode(), "BA") << "Yes loads the ZMF defaults";
    for (const auto& box : boxes.boxes())
        EXPECT_EQ(box.parent, &combo) << "the question comes over the page's window";
    EXPECT_EQ(device.second.GetCode(), "BB");
    EXPECT_EQ(device.first.GetDefaultFormat(), fvZMF);
    EXPECT_EQ(device.modifications, 2);

    // Loading, setting and a corrector call without asking raise no question.
    auto vault = makeComObject<tarselsa::test::FakeParamVault>();
    vault->values["ZMFVersion"] = "NewZMF";
    EXPECT_TRUE(combo.LoadFromParamVault(vault.get()));
    EXPECT_EQ(combo.GetZMFVersion(), fvNewZMF);
    // Loading also accepts the format name in lower case.
    vault->values["ZMFVersion"] = "newzmf";
    EXPECT_TRUE(combo.LoadFromParamVault(vault.get()));
    EXPECT_EQ(combo.GetZMFVersion(), fvNewZMF);
    // 5 is neither format, so it is ignored.
    combo.SetZMFVersion(5);
    EXPECT_EQ(combo.GetZMFVersion(), fvNewZMF) << "another value changes nothing";
    // Setting and loading change only the combo; the edits' defaults stay on ZMF from the Yes
    // above.
    combo.SetZMFVersion(fvZMF);
    EXPECT_TRUE(combo.SaveToParamVault(vault.get()));
    EXPECT_EQ(vault->values["ZMFVersion"], "ZMF");
    EXPECT_EQ(device.first.GetDefaultFormat(), fvZMF) << "setting does not run the corrector";
    // With false, the defaults switch without a question; 7 below matches no format and is
    // ignored.
    combo.OnZMFVersionChanged(fvNewZMF, false);
    EXPECT_EQ(device.first.GetDefaultFormat(), fvNewZMF);
    combo.OnZMFVersionChanged(7, false);
    EXPECT_EQ(device.first.GetDefaultFormat(), fvNewZMF);
    // Loads, sets and silent calls report no change; only the two picks did.
    EXPECT_EQ(device.modifications, 2);
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

}  // namespace
