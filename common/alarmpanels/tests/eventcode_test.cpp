// Event codes, the event-code edit and the format combo box.
#include <gtest/gtest.h>

#include <optional>
#include <variant>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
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

const QString kBounds = QStringLiteral("Код события должен быть из диапазона AA-TQ!!!");
const QString kSymbols = QStringLiteral("Код события должен состоять из двух заглавных латинских букв!!!");

// The code's number, or the error's message.
template <class Value>
std::variant<unsigned, QString> convert(const Value& value)
{
    try {
        const TEventCode_ code(value);
        return unsigned{static_cast<std::uint16_t>(code)};
    } catch (const TEventCode_::TEventCodeConversionError_& e) {
        return e.Message();
    }
}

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
    for (const Case& c : cases)
        EXPECT_EQ(convert(QString::fromUtf8(c.text)), c.result) << c.text;

    for (const unsigned n : {0u, 25u, 26u, 510u, 511u}) {
        const TEventCode_ code(n);
        EXPECT_EQ(convert(static_cast<QString>(code)), (std::variant<unsigned, QString>(n)));
    }
    EXPECT_EQ(static_cast<QString>(TEventCode_(510u)), "TQ");
    EXPECT_EQ(convert(512u), (std::variant<unsigned, QString>(kBounds)));
    EXPECT_EQ(convert(70000u), (std::variant<unsigned, QString>(kBounds)));

    TEventCode_ code(QStringLiteral("BC"));
    EXPECT_THROW(code = QStringLiteral("ZZ"), TEventCode_::TEventCodeConversionError_);
    EXPECT_THROW(code = 600u, TEventCode_::TEventCodeConversionError_);
    EXPECT_EQ(static_cast<QString>(code), "BC") << "a refused value leaves the code";
}

// A control with two event-code edits.
class FakeDevice : public IOldNewZMFSupportingDevice_, public IModificationObserver_ {
public:
    FakeDevice()
    {
        first.SetDefaultCodes(QStringLiteral("BA"), QStringLiteral("CA"));
        second.SetDefaultCodes(QStringLiteral("BB"), QStringLiteral("CB"));
    }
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
    void NotifyModification() override { ++modifications; }

    TEventCodeEdit_ first{QStringLiteral("mdKZ1")};
    TEventCodeEdit_ second{QStringLiteral("mdKZ2")};
    int modifications = 0;
};

TEST(EventCodeEdit, TakesLatinLettersAndFallsBackToTheDefaultOfItsFormat)
{
    tarselsa::test::application();
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    QWidget parent;
    FakeDevice device;
    TEventCodeEdit_& edit = device.first;
    ASSERT_TRUE(edit.Create(QPoint(5, 6), &parent, 3));
    EXPECT_EQ(edit.geometry(), QRect(5, 6, 32, 23));
    EXPECT_EQ(edit.GetCode(), "AA") << "an empty edit shows AA";

    edit.setCursorPosition(0);
    QTest::keyClick(&edit, '1');
    QKeyEvent cyrillic(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("я"));
    QApplication::sendEvent(&edit, &cyrillic);
    EXPECT_EQ(edit.GetCode(), "AA");
    EXPECT_EQ(boxes.beeps(), 2) << "a digit and a Cyrillic letter are refused with a beep";
    QTest::keyClicks(&edit, QStringLiteral("tq"));
    EXPECT_EQ(edit.GetCode(), "TQ");
    EXPECT_EQ(boxes.beeps(), 2);

    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(edit.GetCode(), "TQ") << "a valid code stays";
    edit.SetCode(QStringLiteral("ZZ"));
    QApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(edit.GetCode(), "BA") << "the ZMF default";
    edit.SetNewZMFFormatAsDefault();
    edit.SetCode(QStringLiteral("zz"));
    QApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(edit.GetCode(), "CA") << "the NewZMF default";
    EXPECT_TRUE(boxes.boxes().empty()) << "never a message";

    auto vault = makeComObject<tarselsa::test::FakeParamVault>();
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
    EXPECT_TRUE(edit.SaveToParamVault(vault.get()));
    EXPECT_EQ(vault->values["mdKZ1"], "FG");
}

// Ctrl+V, the context menu's paste, a drop and an input method's text go through the typing rule:
// a text with anything but Latin letters is refused whole with a beep; letters go in as if typed.
TEST(EventCodeEdit, PastedDroppedOrComposedTextGoesInOnlyAsTypedTextDoes)
{
    tarselsa::test::application();
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    QWidget parent;
    FakeDevice device;
    TEventCodeEdit_& edit = device.first;
    ASSERT_TRUE(edit.Create(QPoint(0, 0), &parent, 3));
    parent.show();
    struct Case {
        const char* clip;
        int caret;
        const char* shown;
        int beeps;
    };
    const Case cases[] = {
        {"Ә", 0, "AA", 1},   // a letter, but not a Latin one
        {"ӘC", 0, "AA", 1},  // refused whole, not in part
        {"Жz", 1, "AA", 1},
        {"b1", 0, "AA", 1},
        {"bc", 0, "BC", 0},  // in capitals, one after another as typed
        {"q", 1, "AQ", 0},
        {"xyz", 0, "XY", 0},  // nothing beyond the mask
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        edit.SetCode(QStringLiteral("AA"));
        edit.setCursorPosition(c.caret);
        boxes.clear();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clip));
        QTest::keySequence(&edit, QKeySequence::Paste);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(boxes.beeps(), c.beeps);
    }

    // The context menu's paste.
    edit.SetCode(QStringLiteral("AA"));
    boxes.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("ӘC"));
    ASSERT_TRUE(tarselsa::test::pasteThroughContextMenu(&edit));
    EXPECT_EQ(edit.text(), "AA");
    EXPECT_EQ(boxes.beeps(), 1);

    // A drop, as a drag brings it: entering, then dropping.
    const auto drop = [&edit](const QString& text) {
        QMimeData dragged;
        dragged.setText(text);
        QDragEnterEvent enter(QPoint(2, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter);
        QDropEvent drop(QPointF(2, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &drop);
    };
    drop(QStringLiteral("Ә"));
    EXPECT_EQ(edit.text(), "AA");
    EXPECT_EQ(boxes.beeps(), 2);
    drop(QStringLiteral("k"));
    EXPECT_EQ(edit.text(), "KA");
    EXPECT_EQ(boxes.beeps(), 2);

    // An input method's committed text.
    edit.SetCode(QStringLiteral("AA"));
    edit.setCursorPosition(0);
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("ә"));
    QApplication::sendEvent(&edit, &composed);
    EXPECT_EQ(edit.text(), "AA");
    EXPECT_EQ(boxes.beeps(), 3);
    EXPECT_TRUE(boxes.boxes().empty());
    parent.resize(60, 40);
    EXPECT_TRUE(platform::ui::renderToTestOutput(&parent, QStringLiteral("alarmpanels-eventcode-after-paste.png")));
}

TEST(ZMFVersionComboBox, APickAsksAboutTheDefaultsThenSwitchesTheFormat)
{
    tarselsa::test::application();
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    QWidget parent;
    FakeDevice device;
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
    boxes.expect(Answer::No, question);
    QTest::keyClick(&combo, Qt::Key_Down);  // the installer picks NewZMF
    EXPECT_EQ(device.first.GetCode(), "XA") << "No keeps every code";
    EXPECT_EQ(device.second.GetCode(), "XB");
    EXPECT_EQ(device.first.GetDefaultFormat(), fvNewZMF);
    EXPECT_EQ(device.second.GetDefaultFormat(), fvNewZMF);
    EXPECT_EQ(device.modifications, 1);

    boxes.expect(Answer::Yes, QStringLiteral("Введённое значение параметра соответствует формату ZMF.\n"
                                             "Установить значения кодов событий по умолчанию для этого формата?"));
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(device.first.GetCode(), "BA") << "Yes loads the ZMF defaults";
    EXPECT_EQ(device.second.GetCode(), "BB");
    EXPECT_EQ(device.first.GetDefaultFormat(), fvZMF);
    EXPECT_EQ(device.modifications, 2);

    // Loading, setting and a corrector call without asking raise no question.
    auto vault = makeComObject<tarselsa::test::FakeParamVault>();
    vault->values["ZMFVersion"] = "NewZMF";
    EXPECT_TRUE(combo.LoadFromParamVault(vault.get()));
    EXPECT_EQ(combo.GetZMFVersion(), fvNewZMF);
    vault->values["ZMFVersion"] = "newzmf";
    EXPECT_TRUE(combo.LoadFromParamVault(vault.get()));
    EXPECT_EQ(combo.GetZMFVersion(), fvNewZMF);
    combo.SetZMFVersion(5);
    EXPECT_EQ(combo.GetZMFVersion(), fvNewZMF) << "another value changes nothing";
    combo.SetZMFVersion(fvZMF);
    EXPECT_TRUE(combo.SaveToParamVault(vault.get()));
    EXPECT_EQ(vault->values["ZMFVersion"], "ZMF");
    EXPECT_EQ(device.first.GetDefaultFormat(), fvZMF) << "setting does not run the corrector";
    combo.OnZMFVersionChanged(fvNewZMF, false);
    EXPECT_EQ(device.first.GetDefaultFormat(), fvNewZMF);
    combo.OnZMFVersionChanged(7, false);
    EXPECT_EQ(device.first.GetDefaultFormat(), fvNewZMF);
    EXPECT_EQ(device.modifications, 2);
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

}  // namespace
