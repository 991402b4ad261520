// Pindrel-V in the host program: a HEX code off the numeric entry's steps typed for frequency 1,
// saved as .dmp and .tsl, each opened again showing the codes saved and saved again unchanged.
#include "hostfixture.h"

#include <QLineEdit>
#include <QTest>

#include "platform/ui/propertysheet.h"
#include "platform/ui/render.h"

using namespace hosttest;

namespace {

const QString kTitle = QStringLiteral("Pindrel-V (Rilo)");

// What the page "Частоты" of a document shows for one frequency.
struct Shown {
    bool hexEntry = false;
    QString number;
    QString hex;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    return os << (s.hexEntry ? "HEX " : "number ") << s.number.toStdString() << " / " << s.hex.toStdString();
}

QWidget* frequencyGroup(TTarselSADoc_* doc, int frequency)
{
    auto* sheet = doc->GetFrame()->GetFormView()->GetControlWidget()->findChild<platform::ui::PropertySheet*>();
    return sheet ? child(sheet->page(0), {frequency == 1 ? "2" : "3"}) : nullptr;
}

Shown shown(TTarselSADoc_* doc, int frequency)
{
    QWidget* group = frequencyGroup(doc, frequency);
    auto* box = child<QCheckBox>(group, {"1"});
    auto* number = child<QLineEdit>(group, {"3"});
    auto* hex = child<QLineEdit>(group, {"5"});
    if (!box || !number || !hex)
        return {};
    return {box->isChecked(), number->text(), hex->text()};
}

// The file's lines without the date of saving.
QStringList setLines(const QByteArray& file)
{
    QStringList lines = QString::fromLatin1(file).split(QStringLiteral("\r\n"));
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("Date=")); });
    return lines;
}

class PindrelVInTheHost : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        ASSERT_NE(registerModule(QStringLiteral("libPindrelVComponent.so")), nullptr);
    }

    TTarselSADoc_* open(const QString& file)
    {
        chooseDevice(kTitle);
        TTarselSADoc_* doc = app->OpenDocumentFile(file);
        EXPECT_EQ(dialogs->pendingSteps(), 0u);
        return doc;
    }
};

TEST_F(PindrelVInTheHost, ACodeOffTheNumericStepsIsKeptThroughEveryReopening)
{
    startedApp(kTitle);
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);

    // "Ввод HEX-кода" clicked and 135 053 125 Hz typed as its code, which the numbers cannot code.
    QWidget* first = frequencyGroup(doc, 1);
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(child<QCheckBox>(first, {"1"}), Qt::LeftButton, {}, QPoint(6, 8));
    auto* hex = child<QLineEdit>(first, {"5"});
    ASSERT_TRUE(hex && hex->isVisible());
    hex->setFocus(Qt::MouseFocusReason);
    hex->setCursorPosition(0);
    QTest::keyClicks(hex, QStringLiteral("12462510D430"));
    EXPECT_TRUE(doc->IsModified());
    const Shown typed{true, QStringLiteral("135 000,000"), QStringLiteral("12 46 25 10 D4 30")};
    const Shown second{false, QStringLiteral("176 000,000"), QStringLiteral("01 E0 26 10 D4 30")};
    ASSERT_EQ(shown(doc, 1), typed);
    ASSERT_EQ(shown(doc, 2), second);

    ASSERT_TRUE(doc->DoSave(path("v.dmp")));
    ASSERT_TRUE(doc->DoSave(path("v.tsl")));
    const QByteArray dump = readFile(path("v.dmp"));
    ASSERT_EQ(dump.size(), 128);
    EXPECT_EQ(dump.left(14), QByteArray::fromHex("124625 01E026 00 10 1093FE00 D430"));

    // The dump: frequency 1 in HEX entry with its digits and the frequency they code behind them,
    // frequency 2 untouched; nothing to save, and saving again writes the same bytes.
    TTarselSADoc_* reopened = open(path("v.dmp"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_EQ(shown(reopened, 1), (Shown{true, QStringLiteral("135 053,125"), typed.hex}));
    EXPECT_EQ(shown(reopened, 2), second);
    EXPECT_FALSE(reopened->IsModified());
    EXPECT_TRUE(platform::ui::renderToTestOutput(reopened->GetFrame(), QStringLiteral("pindrelv-reopened-hex-code.png")));
    ASSERT_TRUE(reopened->DoSave(path("again.dmp")));
    EXPECT_EQ(readFile(path("again.dmp")), dump);
    ASSERT_TRUE(reopened->DoSave(path("fromdump.tsl")));
    TTarselSADoc_* fromDump = open(path("fromdump.tsl"));
    ASSERT_NE(fromDump, nullptr);
    ASSERT_TRUE(fromDump->DoSave(path("fromdump-again.tsl")));
    EXPECT_EQ(setLines(readFile(path("fromdump-again.tsl"))), setLines(readFile(path("fromdump.tsl"))));

    // The set: the entries as typed; saved again, the same keys, and its image the same bytes.
    TTarselSADoc_* set = open(path("v.tsl"));
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_EQ(shown(set, 1), typed);
    EXPECT_EQ(shown(set, 2), second);
    EXPECT_FALSE(set->IsModified());
    ASSERT_TRUE(set->DoSave(path("again.tsl")));
    EXPECT_EQ(setLines(readFile(path("again.tsl"))), setLines(readFile(path("v.tsl"))));
    ASSERT_TRUE(set->DoSave(path("fromset.dmp")));
    EXPECT_EQ(readFile(path("fromset.dmp")), dump);
    EXPECT_TRUE(boxes->boxes().empty());
}

}  // namespace
