// The radio transmitter control base driven through the control's dispatch interface.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTabWidget>

#include "common/components/devicecontrolfactory.h"
#include "common/components/paramvaultof.h"
#include "common/components/tests/support.h"
#include "common/transmitters/radiotransmitterctrlbase.h"
#include "fakes.h"
#include "interfaces/windowmessages.h"
#include "platform/com/dispatch.h"
#include "platform/ui/messageboxrecorder.h"

using namespace platform::com;
using cctest::FakeHost;
using cctest::TestImage;
using tctest::TFakeFrequencyHEXCode_;

namespace {

// A transmitter of 16 bytes: the two codes at 0 and 5, its own page after "Частоты" and its tag.
class CTestRadioCtrl_ : public CRadioTransmitterComponentCtrlBase_ {
public:
    CTestRadioCtrl_() : CRadioTransmitterComponentCtrlBase_(TFakeFrequencyHEXCode_::Digits, tctest::CorrectFrequency)
    {
        resize(400, 300);
    }
    using CRadioTransmitterComponentCtrlBase_::FrequenciesPage;

protected:
    void LinkToMemoryMap() override
    {
        // Every bind makes two fresh codes over offsets 0 and 5 of the bound bytes, and the page
        // deletes the pair it held before.
        std::uint8_t* image = GetMemoryMap().data();
        FrequenciesPage().SetHEXCodes(TFakeFrequencyHEXCode_::over(image), TFakeFrequencyHEXCode_::over(image + 5));
    }
    void AdjustMemoryMap() override {}
    void InitProperiesPages() override
    {
        CRadioTransmitterComponentCtrlBase_::InitProperiesPages();
        Sheet().addPage(&m_ownPage, QStringLiteral("Общие"));
    }
    // The tag goes after the base's save, as the base requires of derived controls; its put result
    // is ignored, so only the base's answer is returned.
    bool SaveToParamVault(IUnknown* set) override
    {
        const bool saved = CRadioTransmitterComponentCtrlBase_::SaveToParamVault(set);
        if (const auto vault = ParamVaultOf(set))
            vault->put_ParameterValue(NParameterKeys_::Transmitter, BStr::fromQString(QStringLiteral("Test")));
        return saved;
    }
    void RestoreDefaultZMFEventCodes() override {}
    void RestoreDefaultNewZMFEventCodes() override {}
    // Matches the 16-byte TestImage used by the fixture.
    std::size_t MinimumMemoryMapSize() const override { return 16; }

private:
    platform::ui::PropertyPage m_ownPage;
};

// Offers only IUnknown, so ParamVaultOf finds no parameter set in it.
class NotASet final : public ComObject<IUnknown> {};

class RadioTransmitterCtrlBase : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cctest::app(); }

    void SetUp() override
    {
        // Any message box not announced beforehand with expect fails the test.
        boxes.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
        ASSERT_EQ(CreateDeviceControl<CTestRadioCtrl_>(IControlWidget_::iid, control.putVoid()), S_OK);
        control->SetParentWidget(&host);
        // The widget behind the COM object is the test control, reached directly for its page and
        // groups.
        ctrl = static_cast<CTestRadioCtrl_*>(control->Widget());
        ASSERT_EQ(control.as(dispatch), S_OK);
        // Two different frequencies, so a load checks "Использование двух частот".
        TFakeFrequencyHEXCode_::put(&image[0], 433'925'000);
        TFakeFrequencyHEXCode_::put(&image[5], 410'000'000);
    }

    bool call(DISPID member, std::vector<Variant> args)
    {
        Variant answer;
        EXPECT_EQ(dispatchCall(dispatch.get(), member, DISPATCH_METHOD, std::move(args), &answer), S_OK);
        // The method's VARIANT answer is read as a boolean; the dispatch's own S_OK is checked
        // separately.
        return answer.boolVal() == VARIANT_TRUE;
    }
    bool load() { return call(DISPID_DeviceComponent_LoadFromMemoryMap, {image.variant()}); }
    bool save(EDestination_ destination)
    {
        // The destination travels as a one-byte variant.
        return call(DISPID_DeviceComponent_SaveToMemoryMap, {image.variant(), Variant(std::uint8_t(destination))});
    }
    bool loadSet(IUnknown* set) { return call(DISPID_DeviceComponent_LoadFromParamVault, {Variant(set)}); }
    bool saveSet(IUnknown* set) { return call(DISPID_DeviceComponent_SaveToParamVault, {Variant(set)}); }

    TFrequencyEdit_& first() { return ctrl->FrequenciesPage().FirstFrequencyEdit(); }
    TFrequencyEdit_& second() { return ctrl->FrequenciesPage().SecondFrequencyEdit(); }

    platform::ui::MessageBoxRecorder boxes;
    FakeHost host;
    TestImage image{16};
    ComPtr<IControlWidget_> control;
    ComPtr<IDispatch> dispatch;
    CTestRadioCtrl_* ctrl = nullptr;
};

TEST_F(RadioTransmitterCtrlBase, FrequenciesIsTheFirstTab)
{
    const QTabWidget* tabs = ctrl->Sheet().tabWidget();
    // The base's page comes first and then the control's own, because the derived
    // InitProperiesPages calls the base before adding it.
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Частоты");
    EXPECT_EQ(tabs->tabText(1), "Общие");
}

TEST_F(RadioTransmitterCtrlBase, ImageInAndOut)
{
    EXPECT_TRUE(load());
    EXPECT_EQ(first().GetFrequencyNumericalValue(), 433'925'000);
    EXPECT_EQ(second().GetFrequencyNumericalValue(), 410'000'000);
    EXPECT_TRUE(ctrl->FrequenciesPage().SecondFrequencyCheckBox()->isChecked());
    // The load sets the box through setChecked, which reports nothing to the host.
    EXPECT_EQ(host.count(WM_DEVICE_MODIFIED), 0);

    second().SetFrequencyNumericalValue(450'012'500);
    // The fake accepts 450 012 500 Hz but flags it for retraining, so the save shows one notice
    // and still succeeds.
    boxes.expect(platform::ui::Answer::Ok);  // the retraining notice of the second frequency
    EXPECT_TRUE(save(dstDevice));
    EXPECT_EQ(TFakeFrequencyHEXCode_(&image[5]).GetFrequency(), 450'012'500);

    first().SetFrequencyNumericalValue(146'000'000);
    // The refusal of 146 000 000 Hz is shown in one box before the save returns.
    boxes.expect(platform::ui::Answer::Ok);
    EXPECT_FALSE(save(dstFile)) << "a refused frequency stops the save";
}

TEST_F(RadioTransmitterCtrlBase, EveryBindHandsNewCodesAndTheOldOnesGoOnce)
{
    TFakeFrequencyHEXCode_::deletions = 0;
    // The first load replaces no codes; the second deletes the two from the first, which makes 2.
    EXPECT_TRUE(load());
    EXPECT_TRUE(load());
    EXPECT_EQ(TFakeFrequencyHEXCode_::deletions, 2);
    control.reset();
    dispatch.reset();
    // Releasing both references leaves the widget to deferred deletion; processing it destroys the
    // page and its last two codes, which makes 4.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TFakeFrequencyHEXCode_::deletions, 4);
}

TEST_F(RadioTransmitterCtrlBase, ParameterSets)
{
    ASSERT_TRUE(load());
    // No set, or an object that is none: nothing changes and loading still succeeds.
    auto notASet = makeComObject<NotASet>();
    // Neither a null set nor a non-set changes the frequency loaded from the image.
    EXPECT_TRUE(loadSet(nullptr));
    EXPECT_TRUE(loadSet(notASet.get()));
    EXPECT_EQ(first().GetFrequencyNumericalValue(), 433'925'000);
    EXPECT_TRUE(saveSet(nullptr)) << "the device base's answer for no set";
    const QString unwritten = QStringLiteral("Не удалось записать параметры устройства в набор параметров.");
    boxes.expect(platform::ui::Answer::Ok, unwritten);
    EXPECT_FALSE(saveSet(notASet.get())) << "the device base's answer for an object without the interface";

    auto vault = makeComObject<cctest::FakeParamVault>();
    vault->values = {{"Stale", "x"}};
    // The saved set holds the base's entries, both frequencies as kilohertz text, "True" from the
    // checked box and the derived tag; the earlier "Stale" entry is gone.
    EXPECT_TRUE(saveSet(vault.get()));
    EXPECT_EQ(vault->values.count("Stale"), 0u);
    EXPECT_EQ(vault->values["ProgMode"], "Direct");
    EXPECT_EQ(vault->values["mdFreq1"], "433925,000");
    EXPECT_EQ(vault->values["mdFreq2"], "410000,000");
    EXPECT_EQ(vault->values["SecondFrequencyUsingFlag"], "True");
    EXPECT_EQ(vault->values["Transmitter"], "Test");

    vault->values["mdFreq1"] = "450000,000";
    vault->values["SecondFrequencyUsingFlag"] = "False";
    // "450000,000" parses to 450 000 000 Hz, and "False" clears the box, so the first group
    // mirrors and the second is disabled.
    EXPECT_TRUE(loadSet(vault.get()));
    EXPECT_EQ(first().GetFrequencyNumericalValue(), 450'000'000);
    EXPECT_FALSE(second().isEnabled());
    EXPECT_EQ(host.count(WM_DEVICE_MODIFIED), 0) << "loading a set is no modification";

    vault->values["Stale"] = "x";
    // The fake now fails to clear, so the base reports the failure in the announced box and the
    // save returns false; no expected answer is left unused.
    vault->failClear = true;
    boxes.expect(platform::ui::Answer::Ok, unwritten);
    EXPECT_FALSE(saveSet(vault.get()));
    EXPECT_EQ(boxes.pendingAnswers(), 0u);
}

}  // namespace
