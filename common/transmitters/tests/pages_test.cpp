// The two "Частоты" pages: the two-frequency check box, the mirror, keys and forming order.
#include <gtest/gtest.h>

#include <array>

#include <QCheckBox>
#include <QTest>

#include "common/components/tests/support.h"
#include "common/transmitters/frequencypages.h"
#include "fakes.h"
#include "platform/ui/help.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/render.h"

using namespace platform::com;
using tctest::CountingObserver;
using tctest::TFakeFrequencyHEXCode_;

namespace {

// Each test gets one page whose two codes are fake codes over a shared 16-byte image, plus an
// observer that counts change notices and a recorder for message boxes.
class FrequenciesPage : public ::testing::Test {
protected:
    // Widgets need the application object, which is created once for the whole suite.
    static void SetUpTestSuite() { cctest::app(); }

    void SetUp() override
    {
        // Any message box that a test has not queued with expect fails the test.
        boxes.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
        // A fixed size keeps the rendered PNGs stable from run to run.
        page.resize(310, 225);
    }

    // Writes both frequencies into the image and then hands the page two fake codes over those
    // bytes, so frequencyAt later reads exactly what FormMemoryMap wrote.
    void bind(std::int32_t first, std::int32_t second)
    {
        TFakeFrequencyHEXCode_::put(&image[0], first);
        // The second code starts five bytes after the first in the same image.
        TFakeFrequencyHEXCode_::put(&image[5], second);
        page.SetHEXCodes(TFakeFrequencyHEXCode_::over(&image[0]), TFakeFrequencyHEXCode_::over(&image[5]));
    }

    // Reads through a fresh fake over the image, not through the page's own code objects.
    std::int32_t frequencyAt(int offset) { return TFakeFrequencyHEXCode_(&image[offset]).GetFrequency(); }

    platform::ui::MessageBoxRecorder boxes;
    CountingObserver observer;
    std::array<std::uint8_t, 16> image{};
    // Members are initialised in declaration order: observer and image must come before page, and
    // the edit references and the check box must come after it, or they would refer to an unbuilt
    // page.
    TPindrelHAndPindrelUFrequenciesPropPage_ page{TFakeFrequencyHEXCode_::Digits, tctest::CorrectFrequency, observer};
    TFrequencyEdit_& first = page.FirstFrequencyEdit();
    TFrequencyEdit_& second = page.SecondFrequencyEdit();
    QCheckBox* twoFrequencies = page.SecondFrequencyCheckBox();
};

TEST_F(FrequenciesPage, EqualCodesGiveOneFrequency)
{
    bind(433'925'000, 433'925'000);
    page.RepresentMemoryMap();
    EXPECT_FALSE(twoFrequencies->isChecked());
    EXPECT_FALSE(second.isEnabled());
    // With one frequency the first group mirrors into the second.
    EXPECT_EQ(first.Mirror(), &second);

    // The second group follows every keystroke in the first, and both codes get the first frequency.
    first.NumericalValueEdit()->setCursorPosition(0);
    QTest::keyClicks(first.NumericalValueEdit(), QStringLiteral("45"));
    EXPECT_EQ(second.GetFrequencyNumericalValue(), 453'925'000);
    // With the mirror in place, forming writes the first group's value into both codes.
    EXPECT_TRUE(page.FormMemoryMap(dstFile));
    EXPECT_EQ(frequencyAt(0), 453'925'000);
    EXPECT_EQ(frequencyAt(5), 453'925'000);

    // Rebinding with unequal codes switches to two frequencies and removes the mirror.
    bind(433'925'000, 410'000'000);
    page.RepresentMemoryMap();
    EXPECT_TRUE(twoFrequencies->isChecked());
    EXPECT_TRUE(second.isEnabled());
    EXPECT_EQ(first.Mirror(), nullptr);
    EXPECT_EQ(second.GetFrequencyNumericalValue(), 410'000'000);

    // Clicking the box back: one frequency again, noticed as a change.
    const int before = observer.notices;
    // Unchecking brings back one frequency, and the second group takes the first's value,
    // 433'925'000.
    twoFrequencies->click();
    EXPECT_FALSE(second.isEnabled());
    EXPECT_EQ(second.GetFrequencyNumericalValue(), 433'925'000);
    EXPECT_GT(observer.notices, before);
    EXPECT_TRUE(boxes.boxes().empty());
}

// A failure on the first frequency raises one box, answered Ok, and FormMemoryMap returns false
// without forming the second code.
TEST_F(FrequenciesPage, FirstFailureStopsTheSecond)
{
    bind(433'925'000, 410'000'000);
    page.RepresentMemoryMap();
    first.HEXCodeEditingCheckBox()->click();
    first.HEXCodeEdit()->setText(QStringLiteral("0000000001"));
    first.HEXCodeEditingCheckBox()->click();  // back to the number
    first.SetFrequencyNumericalValue(146'000'000);
    second.SetFrequencyNumericalValue(450'000'000);
    // Only one answer is queued, so a second box would fail through onUnexpected.
    boxes.expect(platform::ui::Answer::Ok);
    EXPECT_FALSE(page.FormMemoryMap(dstDevice));
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(frequencyAt(5), 410'000'000) << "the second code is not formed";
}

// Both frequencies end in 12'500 Hz, and each one raises its own notice: the first frequency's box
// comes first, then the second's.
TEST_F(FrequenciesPage, RetrainingNoticeForEachFrequency)
{
    bind(433'912'500, 410'012'500);
    page.RepresentMemoryMap();
    boxes.expect(platform::ui::Answer::Ok);
    boxes.expect(platform::ui::Answer::Ok);
    EXPECT_TRUE(page.FormMemoryMap(dstDevice));
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_TRUE(boxes.boxes()[0].text.endsWith("433912500 Гц."));
    EXPECT_TRUE(boxes.boxes()[1].text.endsWith("410012500 Гц."));
}

// Loading reads SecondFrequencyUsingFlag: only the exact strings "True" and "False" set the box,
// and any other value, or no key at all, leaves the state the image gave it.
TEST_F(FrequenciesPage, SecondFrequencyUsingFlag)
{
    struct Case {
        const char* name;
        bool fromImage;  // the check box as the image set it
        std::optional<QString> flag;
        bool checked;
    };
    const Case cases[] = {
        {"no flag keeps the image's state", true, std::nullopt, true},
        {"no flag keeps the image's state", false, std::nullopt, false},
        {"False", true, "False", false},
        {"True", false, "True", true},
        {"compared case-sensitively", true, "false", true},
        {"compared case-sensitively", false, "TRUE", false},
        {"another value", false, "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " / " << c.fromImage);
        // Unequal codes make the image check the box; equal codes leave it unchecked.
        bind(433'925'000, c.fromImage ? 410'000'000 : 433'925'000);
        page.RepresentMemoryMap();
        ASSERT_EQ(twoFrequencies->isChecked(), c.fromImage);
        auto vault = makeComObject<cctest::FakeParamVault>();
        // Values are kHz with a comma decimal separator, so "450000,000" becomes 450'000'000 Hz.
        vault->values = {{"mdFreq1", "450000,000"}, {"mdFreq2", "460000,000"}};
        if (c.flag)
            vault->values["SecondFrequencyUsingFlag"] = *c.flag;
        EXPECT_TRUE(page.LoadFromParamVault(vault.get()));
        EXPECT_EQ(twoFrequencies->isChecked(), c.checked);
        EXPECT_EQ(second.isEnabled(), c.checked);
        EXPECT_EQ(first.GetFrequencyNumericalValue(), 450'000'000);
        // With a flag the mirror is set again from the box: the second group shows the first's value.
        if (c.flag && !c.checked) {
            EXPECT_EQ(second.GetFrequencyNumericalValue(), 450'000'000);
        }
        if (c.checked) {
            EXPECT_EQ(second.GetFrequencyNumericalValue(), 460'000'000);
        }
    }
}

// Saving writes the flag and the frequencies under their keys; a second group in hex-editing mode
// gives mdFreq21 instead of mdFreq2, and the set holds 13 keys in all.
TEST_F(FrequenciesPage, KeysRoundTrip)
{
    bind(433'925'000, 410'000'000);
    page.RepresentMemoryMap();
    second.HEXCodeEditingCheckBox()->click();
    auto vault = makeComObject<cctest::FakeParamVault>();
    ASSERT_TRUE(page.SaveToParamVault(vault.get()));
    EXPECT_EQ(vault->values["SecondFrequencyUsingFlag"], "True");
    EXPECT_EQ(vault->values["mdFreq1"], "433925,000");
    EXPECT_EQ(vault->values["SecondFrequencyNumericalValue"], "410000,000");
    EXPECT_EQ(vault->values.count("mdFreq2"), 0u);
    EXPECT_EQ(vault->values["mdFreq21"], "00");
    EXPECT_EQ(vault->values.size(), 13u);

    CountingObserver otherObserver;
    TPindrelHAndPindrelUFrequenciesPropPage_ other(TFakeFrequencyHEXCode_::Digits, tctest::CorrectFrequency,
                                                   otherObserver);
    // A fresh page with no codes bound loads everything back, including the entry mode of each
    // group and the second's hex code.
    ASSERT_TRUE(other.LoadFromParamVault(vault.get()));
    EXPECT_TRUE(other.SecondFrequencyCheckBox()->isChecked());
    EXPECT_TRUE(other.FirstFrequencyEdit().isNumericalValue());
    EXPECT_FALSE(other.SecondFrequencyEdit().isNumericalValue());
    EXPECT_EQ(other.SecondFrequencyEdit().GetFrequencyNumericalValue(), 410'000'000);
    EXPECT_EQ(other.SecondFrequencyEdit().GetFrequencyHEXCode(), second.GetFrequencyHEXCode());
}

// Before SetHEXCodes, RepresentMemoryMap keeps the typed value, and FormMemoryMap fails without
// raising any box.
TEST_F(FrequenciesPage, BeforeItsCodesThePageShowsNothingAndFormsNothing)
{
    first.SetFrequencyNumericalValue(450'000'000);
    page.RepresentMemoryMap();
    EXPECT_EQ(first.GetFrequencyNumericalValue(), 450'000'000);
    EXPECT_FALSE(page.FormMemoryMap(dstDevice));
    EXPECT_TRUE(boxes.boxes().empty());
}

// The same raw object is handed over as both codes; rebinding must delete it only once (count 1),
// and destroying the page then deletes the two new codes, which brings the count to 3.
TEST_F(FrequenciesPage, OneObjectForBothCodesIsNotOwnedTwice)
{
    // The counter is static, so it is reset before the count that is checked.
    TFakeFrequencyHEXCode_::deletions = 0;
    {
        CountingObserver otherObserver;
        TPindrelHAndPindrelUFrequenciesPropPage_ other(TFakeFrequencyHEXCode_::Digits, tctest::CorrectFrequency,
                                                       otherObserver);
        auto code = TFakeFrequencyHEXCode_::over(&image[0]);
        IFrequencyHEXCode_* raw = code.get();
        other.SetHEXCodes(std::move(code), std::unique_ptr<IFrequencyHEXCode_>(raw));
        other.SetHEXCodes(TFakeFrequencyHEXCode_::over(&image[0]), TFakeFrequencyHEXCode_::over(&image[5]));
        EXPECT_EQ(TFakeFrequencyHEXCode_::deletions, 1);
    }
    EXPECT_EQ(TFakeFrequencyHEXCode_::deletions, 3);
}

TEST_F(FrequenciesPage, HelpContexts)
{
    // Each widget carries its own help context: the page, the check box, the first group's number
    // field and hex check box, and each group.
    EXPECT_EQ(platform::ui::helpContextFor(&page), 101);
    EXPECT_EQ(platform::ui::helpContextFor(twoFrequencies), 102);
    EXPECT_EQ(platform::ui::helpContextFor(first.NumericalValueEdit()), 106);
    EXPECT_EQ(platform::ui::helpContextFor(first.HEXCodeEditingCheckBox()), 105);
    EXPECT_EQ(platform::ui::helpContextFor(&first), 103);
    EXPECT_EQ(platform::ui::helpContextFor(&second), 104);
}

TEST_F(FrequenciesPage, RenderBothEntryModes)
{
    bind(433'925'000, 433'925'000);
    page.RepresentMemoryMap();
    EXPECT_TRUE(platform::ui::renderToTestOutput(&page, QStringLiteral("transmitters-frequencies-one.png")));

    bind(433'925'000, 410'000'000);
    page.RepresentMemoryMap();
    // The second render shows the second group in hex-entry mode.
    second.HEXCodeEditingCheckBox()->click();
    EXPECT_TRUE(platform::ui::renderToTestOutput(&page, QStringLiteral("transmitters-frequencies-two.png")));
}

// A model's numeric-only page adds its own control on creation.
class TTestSimplePage_ : public TSimpleFrequenciesPropPage_ {
public:
    using TSimpleFrequenciesPropPage_::TSimpleFrequenciesPropPage_;
    // Counts OnCreate calls, so that the test can check EnsureCreated creates the page only once.
    int creations = 0;

protected:
    int OnCreate() override
    {
        ++creations;
        return TSimpleFrequenciesPropPage_::OnCreate();
    }
};

TEST(SimpleFrequenciesPage, GroupsKeysAndCreation)
{
    cctest::app();
    CountingObserver observer;
    TTestSimplePage_ page(tctest::CorrectFrequency, observer);
    // The edits have no parent until the page is created.
    EXPECT_EQ(page.FirstFrequencyEdit().parentWidget(), nullptr);
    EXPECT_TRUE(page.EnsureCreated());
    EXPECT_TRUE(page.EnsureCreated());
    EXPECT_EQ(page.creations, 1);
    EXPECT_EQ(page.SecondFrequencyEdit().parentWidget(), &page);
    EXPECT_EQ(page.SecondFrequencyEdit().geometry(), QRect(10, 72, 155, 52));

    auto vault = makeComObject<cctest::FakeParamVault>();
    // The second value uses a dot and still loads; saving writes both back in comma form.
    vault->values = {{"FirstFrequencyNumericalValue", "433925,000"}, {"SecondFrequencyNumericalValue", "410000.000"}};
    platform::ui::MessageBoxRecorder boxes;
    EXPECT_TRUE(page.LoadFromParamVault(vault.get()));
    EXPECT_EQ(page.FirstFrequencyEdit().GetFrequencyNumericalValue(), 433'925'000);
    EXPECT_EQ(page.SecondFrequencyEdit().GetFrequencyNumericalValue(), 410'000'000);
    page.SecondFrequencyEdit().SetFrequencyNumericalValue(450'000'000);
    vault->values.clear();
    EXPECT_TRUE(page.SaveToParamVault(vault.get()));
    // Only the two numeric keys are written: the simple page saves no flag or hex keys.
    EXPECT_EQ(vault->values, (std::map<QString, QString>{{"FirstFrequencyNumericalValue", "433925,000"},
                                                           {"SecondFrequencyNumericalValue", "450000,000"}}));
    EXPECT_TRUE(page.RepresentMemoryMap());
    EXPECT_TRUE(page.FormMemoryMap(dstDevice));

    // The page is resized before rendering so the PNG has a fixed size.
    page.resize(200, 140);
    EXPECT_TRUE(platform::ui::renderToTestOutput(&page, QStringLiteral("transmitters-frequencies-simple.png")));
}

}  // namespace
