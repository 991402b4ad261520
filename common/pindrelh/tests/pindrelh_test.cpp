// The H-family control base: its frequency code over image bytes 91..98 and a control built on it,
// driven through the control's dispatch interface.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTabWidget>

#include "common/alarmpanels/hexcodes.h"
#include "common/components/devicecontrolfactory.h"
#include "common/components/tests/support.h"
#include "common/pindrelh/pindrelbasedctrlbase.h"
#include "common/pindrelh/pindrelhfrequencyhexcode.h"
#include "interfaces/windowmessages.h"
#include "platform/com/dispatch.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/render.h"

using namespace platform::com;
using platform::ui::Answer;

namespace {

// Expected message texts; load failures prefix kReadHeader to the conversion message, and save
// failures prefix kFormHeader.
const QString kReadHeader = QStringLiteral("Ошибка считывания карты памяти:\n");
const QString kFormHeader = QStringLiteral("Ошибка формирования карты памяти:\n");
const QString kNotFound = QStringLiteral("Не удалось извлечь значение частоты.");
const QString kChecksum = QStringLiteral("Не сошлась контрольная сумма.");
const QString kTenDigits = QStringLiteral("HEX-код частоты должен состоять из 10 шестнадцатиричных цифр.");
const QString kNotGenerated = QStringLiteral(
    "Для частоты 146006250 Гц  не удалось сгенерировать\nHEX-код. Обратитесь в службу технической поддержки\n"
    "\"Брондал\".");

// The retuning notice; what is either the HEX text of the code or the frequency with "Гц".
QString retraining(const QString& what)
{
    return QStringLiteral("Возможно, потребуется ручная подстройка радиопередатчика\nдля точной работы на частоте %1.")
        .arg(what);
}

using Bytes = std::vector<std::uint8_t>;

TEST(PindrelHFrequencyHEXCode, TextAndFrequencyWriteTheFourStoredBytes)
{
    struct Case {
        const char* text;
        Bytes stored;         // empty: refused, bytes unchanged
        QString refusal;
    };
    // Both letter cases are accepted. A valid code outside the table is still written. A wrong
    // checksum, a wrong length, separators, a space, an underscore and the empty text are refused.
    const Case cases[] = {
        {"02330FFA3E", {0x02, 0x33, 0x0F, 0xFA}, {}},
        {"02330ffa3e", {0x02, 0x33, 0x0F, 0xFA}, {}},
        {"03230FFA2F", {0x03, 0x23, 0x0F, 0xFA}, {}},  // not in the table: still written
        {"02330FFA3F", {}, kChecksum},
        {"02330FFA", {}, kTenDigits},
        {"02330FFA3E0", {}, kTenDigits},
        {"02-33-0F-FA", {}, kTenDigits},
        {" 2330FFA3E", {}, kTenDigits},
        {"02330FFA3_", {}, kTenDigits},
        {"", {}, kTenDigits},
    };
    for (const Case& c : cases) {
        // The bytes AA and BB frame the four code bytes 02 33 13 0A, so any write outside the code
        // shows up.
        Bytes bytes{0xAA, 0x02, 0x33, 0x13, 0x0A, 0xBB};
        TPindrelHFrequencyHEXCode_ code(&bytes[1]);
        try {
            code.SetStringRepresentation(QString::fromLatin1(c.text));
            EXPECT_TRUE(c.refusal.isEmpty()) << c.text;
            EXPECT_EQ(Bytes(bytes.begin() + 1, bytes.begin() + 5), c.stored) << c.text;
        } catch (const IHEXCode_::THEXCodeConversionError_& e) {
            EXPECT_EQ(e.Message(), c.refusal) << c.text;
            // A refused text leaves the original four bytes.
            EXPECT_EQ(Bytes(bytes.begin() + 1, bytes.begin() + 5), (Bytes{0x02, 0x33, 0x13, 0x0A})) << c.text;
        }
        EXPECT_EQ(bytes.front(), 0xAA);
        // BB sits where a fifth, checksum byte would go, so it must survive every case.
        EXPECT_EQ(bytes.back(), 0xBB) << "the checksum is not stored";
    }
}

TEST(PindrelHFrequencyHEXCode, FrequencyThroughTheReferenceTable)
{
    // 0x77 follows the four code bytes and must never change.
    Bytes bytes{0x02, 0x33, 0x0F, 0xFA, 0x77};
    TPindrelHFrequencyHEXCode_ code(bytes.data());
    EXPECT_EQ(code.GetFrequency(), 146'000'000);
    // The last two digits, 3E, are the computed checksum; the image holds 0x77 there.
    EXPECT_EQ(code.GetStringRepresentation(), QStringLiteral("02330FFA3E"));
    EXPECT_FALSE(code.isRetrainingNeeded());

    // 146 012 500 Hz is in the table but described only approximately, so retraining is needed.
    code.SetFrequency(146'012'500);
    EXPECT_EQ(bytes, (Bytes{0x02, 0x3F, 0x10, 0x52, 0x77}));
    EXPECT_TRUE(code.isRetrainingNeeded());

    try {
        code.SetFrequency(146'006'250);
        ADD_FAILURE() << "a frequency outside the table was coded";
    } catch (const IHEXCode_::THEXCodeConversionError_& e) {
        EXPECT_EQ(e.Message(), kNotGenerated);
    }
    // The refused frequency left the bytes of the previous one.
    EXPECT_EQ(bytes, (Bytes{0x02, 0x3F, 0x10, 0x52, 0x77}));

    // A code outside the table is written, flagged for retraining, and has no frequency.
    code.SetStringRepresentation(QStringLiteral("03230FFA2F"));
    EXPECT_TRUE(code.isRetrainingNeeded());
    try {
        code.GetFrequency();
        ADD_FAILURE() << "a code outside the table gave a frequency";
    } catch (const IHEXCode_::THEXCodeConversionError_& e) {
        EXPECT_EQ(e.Message(), kNotFound);
    }
}

// A 256-byte device on the H base with a page of its own, as the three H-family controls are.
class CTestPindrelCtrl_ : public CPindrelBasedComponentCtrlBase_ {
public:
    CTestPindrelCtrl_() { resize(420, 330); }
    using CPindrelBasedComponentCtrlBase_::CreateAutoTestIntervalHEXCode;
    using CPindrelBasedComponentCtrlBase_::FrequenciesPage;

protected:
    // Marks the model at byte 123; the save tests expect this to be the only change outside the
    // codes.
    void AdjustMemoryMap() override { GetMemoryMap()[123] = 2; }
    void InitProperiesPages() override
    {
        // The base pages are added first, so "Частоты" is tab 0 and "Общие" tab 1.
        CPindrelBasedComponentCtrlBase_::InitProperiesPages();
        Sheet().addPage(&m_ownPage, QStringLiteral("Общие"));
    }
    void RestoreDefaultZMFEventCodes() override {}
    void RestoreDefaultNewZMFEventCodes() override {}
    // 256 bytes cover the codes' bytes 91..98 and the model byte 123.
    std::size_t MinimumMemoryMapSize() const override { return 256; }

private:
    platform::ui::PropertyPage m_ownPage;
};

// A model that declares an image too short for the frequency codes.
class CShortPindrelCtrl_ : public CTestPindrelCtrl_ {
protected:
    void AdjustMemoryMap() override {}
    // 98 is one byte short of the 99 the codes need, so the binding throws.
    std::size_t MinimumMemoryMapSize() const override { return 98; }
};

class PindrelBasedCtrlBase : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cctest::app(); }

    void SetUp() override
    {
        // Every test fails on a message box it did not expect first.
        boxes.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
        // The control is created through the same factory entry that the module uses, then
        // parented to the fake host.
        ASSERT_EQ(CreateDeviceControl<CTestPindrelCtrl_>(IControlWidget_::iid, control.putVoid()), S_OK);
        control->SetParentWidget(&host);
        // The widget of the created control is the CTestPindrelCtrl_ made above, so the cast
        // holds.
        ctrl = static_cast<CTestPindrelCtrl_*>(control->Widget());
        ASSERT_EQ(control.as(dispatch), S_OK);
        // Both codes are in the table, so loading them shows plain frequencies.
        setBytes(91, {0x02, 0x33, 0x0F, 0xFA, 0x02, 0x33, 0x13, 0x0A});  // 146 000 and 174 000 kHz
    }

    void setBytes(std::size_t at, const Bytes& b)
    {
        for (std::size_t i = 0; i < b.size(); ++i)
            image[at + i] = b[i];
    }
    // A copy of n bytes of the image starting at `at`.
    Bytes bytesAt(std::size_t at, std::size_t n) const
    {
        const Bytes all = image.bytes();
        return Bytes(all.begin() + std::ptrdiff_t(at), all.begin() + std::ptrdiff_t(at + n));
    }
    // Each call must succeed at the dispatch level; the result is the boolean answer of the
    // method.
    bool call(DISPID member, std::vector<Variant> args)
    {
        Variant answer;
        EXPECT_EQ(dispatchCall(dispatch.get(), member, DISPATCH_METHOD, std::move(args), &answer), S_OK);
        return answer.boolVal() == VARIANT_TRUE;
    }
    // The variant shares the test's array, so the control reads and writes the same bytes that
    // bytesAt sees.
    bool load() { return call(DISPID_DeviceComponent_LoadFromMemoryMap, {image.variant()}); }
    bool save(EDestination_ destination)
    {
        return call(DISPID_DeviceComponent_SaveToMemoryMap, {image.variant(), Variant(std::uint8_t(destination))});
    }
    bool saveSet(IUnknown* set) { return call(DISPID_DeviceComponent_SaveToParamVault, {Variant(set)}); }

    TFrequencyEdit_& first() { return ctrl->FrequenciesPage().FirstFrequencyEdit(); }
    TFrequencyEdit_& second() { return ctrl->FrequenciesPage().SecondFrequencyEdit(); }

    platform::ui::MessageBoxRecorder boxes;
    cctest::FakeHost host;
    // Bytes not set by setBytes keep their index, so byte 123 holds 123 until the model writes 2.
    cctest::TestImage image{256};
    ComPtr<IControlWidget_> control;
    ComPtr<IDispatch> dispatch;
    CTestPindrelCtrl_* ctrl = nullptr;
};

TEST_F(PindrelBasedCtrlBase, DefaultBytesShowTheBandEdgesWithoutAMessage)
{
    // A snapshot taken after SetUp preset the codes, so the comparison below isolates the save.
    const Bytes before = image.bytes();
    ASSERT_TRUE(load());
    EXPECT_EQ(first().GetFrequencyNumericalValue(), 146'000'000);
    EXPECT_EQ(second().GetFrequencyNumericalValue(), 174'000'000);
    EXPECT_TRUE(first().isNumericalValue());
    // A second code that reads as a frequency turns the second frequency on.
    EXPECT_TRUE(ctrl->FrequenciesPage().SecondFrequencyCheckBox()->isChecked());
    EXPECT_TRUE(boxes.boxes().empty());

    // Exact codes: no retuning notice even for the device, and only the model byte changes.
    ASSERT_TRUE(save(dstDevice));
    EXPECT_TRUE(boxes.boxes().empty());
    Bytes expected = before;
    // The only expected change is the model byte, from 123 to 2; the exact codes are rewritten
    // unchanged.
    expected[123] = 2;
    EXPECT_EQ(image.bytes(), expected);

    const QTabWidget* tabs = ctrl->Sheet().tabWidget();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Частоты"));
    EXPECT_EQ(ctrl->CreateAutoTestIntervalHEXCode(), nullptr);
    ctrl->Sheet().setActivePage(0);
    // Renders the frequencies page to an image file in the test output.
    EXPECT_TRUE(platform::ui::renderToTestOutput(ctrl, QStringLiteral("pindrelh-frequencies.png")));
}

TEST_F(PindrelBasedCtrlBase, CodeOutsideTheTableIsShownAndKeptAsHEXDigits)
{
    // Only the first code is replaced; the second keeps 02 33 13 0A.
    setBytes(91, {0x03, 0x23, 0x0F, 0xFA});
    boxes.expect(Answer::Ok, kReadHeader + kNotFound);
    // The load still succeeds after one read-error box, showing the code as HEX digits.
    ASSERT_TRUE(load());
    EXPECT_FALSE(first().isNumericalValue());
    EXPECT_EQ(first().GetFrequencyHEXCode(), QStringLiteral("03230FFA2F"));
    EXPECT_TRUE(second().isNumericalValue());
    ctrl->Sheet().setActivePage(0);
    EXPECT_TRUE(platform::ui::renderToTestOutput(ctrl, QStringLiteral("pindrelh-frequencies-hex.png")));

    // Kept on saving: silently for a file, with the retuning notice for the device.
    ASSERT_TRUE(save(dstFile));
    boxes.expect(Answer::Ok, retraining(QStringLiteral("03230FFA2F")));
    ASSERT_TRUE(save(dstDevice));
    // Both saves kept the HEX code as it was, and the second code kept its bytes.
    EXPECT_EQ(bytesAt(91, 8), (Bytes{0x03, 0x23, 0x0F, 0xFA, 0x02, 0x33, 0x13, 0x0A}));

    // Ten HEX digits: the legacy keys of the first frequency.
    auto vault = makeComObject<cctest::FakeParamVault>();
    ASSERT_TRUE(saveSet(vault.get()));
    // All five code bytes, checksum 2F included, are written as pairs under mdFreq11..mdFreq15.
    const char* pairs[] = {"03", "23", "0F", "FA", "2F"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(vault->values[QStringLiteral("mdFreq1%1").arg(i + 1)], QString::fromLatin1(pairs[i])) << i;
    // No key for the HEX code as a whole is written.
    EXPECT_EQ(vault->values.count("FirstFrequencyHEXCode"), 0u);
}

TEST_F(PindrelBasedCtrlBase, TypedFrequenciesSnapToTheTable)
{
    ASSERT_TRUE(load());
    struct Case {
        std::int32_t typed, corrected;
    };
    // 146 003 000 snaps down to 146 000 000. 146 006 250 is 6 250 Hz from both neighbours and
    // takes the higher, 146 012 500. Values outside the band go to its edges, and 160 000 000 is
    // already exact.
    const Case cases[] = {
        {146'003'000, 146'000'000}, {146'006'250, 146'012'500}, {145'000'000, 146'000'000},
        {180'000'000, 174'000'000}, {160'000'000, 160'000'000},
    };
    for (const Case& c : cases) {
        boxes.clear();
        first().NumericalValueEdit()->SetValue(c.typed);
        first().NumericalValueEdit()->Correct();
        EXPECT_EQ(first().GetFrequencyNumericalValue(), c.corrected) << c.typed;
        // Each correction beeps once, and an exact frequency does not beep.
        EXPECT_EQ(boxes.beeps(), c.typed == c.corrected ? 0 : 1) << c.typed;
    }
    // A corrected frequency always saves; one that needs retuning says so for the programmer.
    first().NumericalValueEdit()->SetValue(146'006'250);
    first().NumericalValueEdit()->Correct();
    // This frequency needs retraining, so the programmator save shows the notice with the
    // frequency, not the HEX text.
    boxes.expect(Answer::Ok, retraining(QStringLiteral("146012500 Гц")));
    ASSERT_TRUE(save(dstProgrammator));
    // These are the bytes of 146 012 500 Hz seen in the code test.
    EXPECT_EQ(bytesAt(91, 4), (Bytes{0x02, 0x3F, 0x10, 0x52}));
}

TEST_F(PindrelBasedCtrlBase, RefusedEntriesStopTheSave)
{
    ASSERT_TRUE(load());
    const Bytes before = image.bytes();
    // Without the correction (as a program sets it), a frequency outside the table is refused.
    first().SetFrequencyNumericalValue(146'006'250);
    boxes.expect(Answer::Ok, kFormHeader + kNotGenerated);
    EXPECT_FALSE(save(dstFile));
    // A refused save leaves both codes as they were loaded.
    EXPECT_EQ(bytesAt(91, 8), Bytes(before.begin() + 91, before.begin() + 99));

    // HEX entry with a wrong checksum.
    first().SetFrequencyNumericalValue(146'000'000);
    // Switches the second frequency to HEX entry, so its text is parsed with the checksum check.
    second().HEXCodeEditingCheckBox()->click();
    second().HEXCodeEdit()->setText(QStringLiteral("02330FFA3F"));
    boxes.expect(Answer::Ok, kFormHeader + kChecksum);
    EXPECT_FALSE(save(dstFile));
    // The checksum refusal left the second code's bytes unchanged.
    EXPECT_EQ(bytesAt(95, 4), (Bytes{0x02, 0x33, 0x13, 0x0A}));
}

TEST_F(PindrelBasedCtrlBase, ImageEndingBeforeTheCodesIsRefused)
{
    ComPtr<IControlWidget_> shortControl;
    ASSERT_EQ(CreateDeviceControl<CShortPindrelCtrl_>(IControlWidget_::iid, shortControl.putVoid()), S_OK);
    shortControl->SetParentWidget(&host);
    ComPtr<IDispatch> shortDispatch;
    ASSERT_EQ(shortControl.as(shortDispatch), S_OK);
    // 98 bytes matches the short model's declared size but ends before byte 98 of the codes.
    cctest::TestImage shortImage{98};
    const Bytes before = shortImage.bytes();
    Variant answer;
    ExcepInfo info;
    // The exception from the binding comes back as a failed dispatch call, with its message in the
    // exception info.
    EXPECT_TRUE(FAILED(dispatchCall(shortDispatch.get(), DISPID_DeviceComponent_LoadFromMemoryMap, DISPATCH_METHOD,
                                    {shortImage.variant()}, &answer, &info)));
    EXPECT_EQ(info.description, QStringLiteral("Карта памяти слишком мала для частот радиопередатчика."));
    // Nothing was written to the short image.
    EXPECT_EQ(shortImage.bytes(), before);
}

}  // namespace
