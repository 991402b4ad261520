// The control base used directly: guards, binding, creation failures, exceptions and texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>

#include "common/components/devicecontrolfactory.h"
#include "common/components/exceptions.h"
#include "common/components/strings.h"
#include "interfaces/windowmessages.h"
#include "platform/base/clock.h"
#include "platform/ui/help.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/com/dispatch.h"
#include "support.h"
#include "testcontrol.h"

using namespace platform::com;
using cctest::FakeHost;
using cctest::TestImage;

namespace {

// Uses the control class directly through its factory, with no module and no registry. The host is
// declared before the control, so it is destroyed after it.
class ControlBase : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cctest::app(); }

    void SetUp() override
    {
        ASSERT_EQ(CreateDeviceControl<CTestComponentCtrl_>(IControlWidget_::iid, control.putVoid()), S_OK);
        control->SetParentWidget(&host);
        // The widget is the test control itself, so the cast reaches its page and binding helpers
        // directly.
        ctrl = static_cast<CTestComponentCtrl_*>(control->Widget());
        ASSERT_EQ(control.as(dispatch), S_OK);
    }

    HRESULT load(const TestImage& image)
    {
        return dispatchCall(dispatch.get(), DISPID_DeviceComponent_LoadFromMemoryMap, DISPATCH_METHOD,
                            {image.variant()});
    }

    FakeHost host;
    ComPtr<IControlWidget_> control;
    ComPtr<IDispatch> dispatch;
    CTestComponentCtrl_* ctrl = nullptr;
};

TEST_F(ControlBase, NestedGuardsHoldBackNoticesUntilTheOuterOneCloses)
{
    QLineEdit* edit = ctrl->firstPage().valueEdit;
    {
        CDeviceComponentCtrlBase_::TInternalChangesMode_ outer(*ctrl);
        {
            // Changes made under either guard send nothing. Closing the inner guard must not end
            // internal mode while the outer one is open.
            CDeviceComponentCtrlBase_::TInternalChangesMode_ inner(*ctrl);
            edit->setText(QStringLiteral("1"));
        }
        edit->setText(QStringLiteral("2"));
        EXPECT_TRUE(ctrl->IsInternalChange());
    }
    EXPECT_EQ(host.count(WM_DEVICE_MODIFIED), 0);
    edit->setText(QStringLiteral("3"));
    // Once the outer guard closes, the next change sends exactly one notice.
    EXPECT_EQ(host.count(WM_DEVICE_MODIFIED), 1);
}

TEST_F(ControlBase, ARefusedBindKeepsTheEarlierBinding)
{
    TestImage first(16);
    ASSERT_EQ(load(first), S_OK);
    EXPECT_TRUE(ctrl->IsModified());
    const std::uint8_t* bound = ctrl->BoundImage().data();
    TestImage shortImage(15);
    // Both a short array and a non-array are refused. The data pointer and size checked afterwards
    // prove the first binding survived unchanged.
    EXPECT_EQ(load(shortImage), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(dispatchCall(dispatch.get(), DISPID_DeviceComponent_SaveToMemoryMap, DISPATCH_METHOD,
                           {Variant(std::int32_t(0)), Variant(std::uint8_t(0))}),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(ctrl->BoundImage().data(), bound);
    EXPECT_EQ(ctrl->BoundImage().size(), 16u);

    TestImage larger(64);
    ASSERT_EQ(load(larger), S_OK);
    EXPECT_EQ(ctrl->BoundImage().size(), 64u) << "a longer image than the model's is fine";
}

// A control whose pages cannot be made.
class CBrokenCtrl_ : public CTestComponentCtrl_ {
protected:
    // Creation calls this; the exception has to turn into a failed creation, not escape.
    void InitProperiesPages() override { throw TException_("no pages"); }
};

TEST_F(ControlBase, AControlWhosePagesCannotBeMadeIsNotCreated)
{
    ComPtr<IDispatch> broken;
    // The factory answers E_FAIL and leaves the out pointer null, so no half-built control is
    // handed out.
    EXPECT_EQ(CreateDeviceControl<CBrokenCtrl_>(IDispatch::iid, broken.putVoid()), E_FAIL);
    EXPECT_FALSE(broken);
}

// A control that keeps the base's parameter-set save.
class CBaseSaveCtrl_ : public CTestComponentCtrl_ {
protected:
    bool SaveToParamVault(IUnknown* set) override { return CDeviceComponentCtrlBase_::SaveToParamVault(set); }
};

TEST_F(ControlBase, TheBaseSaveLeavesExactlyTheTwoFixedEntries)
{
    // The clock is fixed, so the Date entry has a known value: each field is zero-padded, so day 7
    // shows as 07 and minute 5 as 05.
    platform::setLocalDateTimeForTests([] { return platform::LocalDateTime{2026, 3, 7, 9, 5, 4}; });
    ComPtr<IDispatch> baseSave;
    ASSERT_EQ(CreateDeviceControl<CBaseSaveCtrl_>(IDispatch::iid, baseSave.putVoid()), S_OK);
    auto vault = makeComObject<cctest::FakeParamVault>();
    vault->values = {{"Transmitter", "Другое устройство"}, {"Date", "старая"}, {"meNotes", "x"}};
    Variant answer;
    ASSERT_EQ(dispatchCall(baseSave.get(), DISPID_DeviceComponent_SaveToParamVault, DISPATCH_METHOD,
                           {Variant(static_cast<IUnknown*>(vault.get()))}, &answer),
              S_OK);
    EXPECT_EQ(answer.boolVal(), VARIANT_TRUE);
    // The base save keeps none of the three prior entries. It writes only ProgMode and Date.
    ASSERT_EQ(vault->values.size(), 2u);
    EXPECT_EQ(vault->values["ProgMode"], "Direct");
    EXPECT_EQ(vault->values["Date"], "07.03.2026 09:05:04");
    // Clears the fixed clock so later tests read the real time again.
    platform::setLocalDateTimeForTests({});
}

// A control whose save speaks for itself: its own message, then false.
class CSpeakingSaveCtrl_ : public CTestComponentCtrl_ {
protected:
    bool SaveToParamVault(IUnknown*) override
    {
        // reportError is called first with its own text, then the control shows its own box. Only
        // the box may reach the user.
        reportError(E_FAIL, QStringLiteral("текст набора"), QString());
        platform::ui::messageBox(this, QStringLiteral("своё сообщение"), QString(), platform::ui::Icon::Error,
                                 platform::ui::Buttons::Ok);
        return false;
    }
};

// A save to a set never fails without a word: a refusal the control does not put into words is
// shown with the set's text, or a general one when the set gave none; one message, never two.
TEST_F(ControlBase, ASaveToASetNeverFailsWithoutAMessage)
{
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    // Every save must return S_OK. The refusal shows only in the answer.
    const auto save = [](IDispatch* control, IUnknown* set) {
        Variant answer;
        EXPECT_EQ(dispatchCall(control, DISPID_DeviceComponent_SaveToParamVault, DISPATCH_METHOD,
                               {Variant(set)}, &answer),
                  S_OK);
        return answer.boolVal() != VARIANT_FALSE;
    };
    auto vault = makeComObject<cctest::FakeParamVault>();
    EXPECT_TRUE(save(dispatch.get(), vault.get()));
    EXPECT_TRUE(boxes.boxes().empty());

    // The fake refuses to store ceObject and supplies a refusal text. That text is shown as a
    // warning.
    vault->refusedNames = {"ceObject"};
    vault->refusalText = QStringLiteral("Значение параметра \"ceObject\" не подходит.");
    boxes.expect(platform::ui::Answer::Ok, vault->refusalText);
    EXPECT_FALSE(save(dispatch.get(), vault.get()));
    EXPECT_EQ(boxes.boxes().back().icon, platform::ui::Icon::Warning);

    // With no refusal text from the set, the general write-error text from the library's table is
    // shown instead.
    vault->refusalText.clear();
    boxes.expect(platform::ui::Answer::Ok, ComponentCommonString(IDS_ParamVaultWriteError));
    EXPECT_FALSE(save(dispatch.get(), vault.get()));

    ComPtr<IDispatch> speaking;
    ASSERT_EQ(CreateDeviceControl<CSpeakingSaveCtrl_>(IDispatch::iid, speaking.putVoid()), S_OK);
    boxes.expect(platform::ui::Answer::Ok, QStringLiteral("своё сообщение"));
    EXPECT_FALSE(save(speaking.get(), vault.get()));
    // Three boxes in all: the speaking control's own box replaced any second one, and its
    // reportError text was never shown.
    EXPECT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.pendingAnswers(), 0u);
}

// F1 and a help-mode click in the sheet open topic 1; the hex edit has its own topic 2.
TEST_F(ControlBase, HelpInTheSheet)
{
    ctrl->show();
    host.show();
    // The host must be the active window for the F1 key clicks to reach the focused edits.
    QApplication::setActiveWindow(&host);
    platform::ui::HelpRecorder help;
    QLineEdit* plain = ctrl->firstPage().valueEdit;
    THEXValueEdit_* hex = ctrl->firstPage().hexEdit;
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_F1);
    hex->setFocus();
    QTest::keyClick(hex, Qt::Key_F1);
    for (QWidget* clicked : {static_cast<QWidget*>(plain), static_cast<QWidget*>(hex)}) {
        // The help-mode click is sent as a WhatsThis event at a point inside each edit, after the
        // two F1 presses.
        QHelpEvent helpClick(QEvent::WhatsThis, QPoint(2, 2), clicked->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(clicked, &helpClick);
    }
    // Order matters: the F1 presses on plain and hex come first, then the clicks on plain and hex.
    EXPECT_EQ(help.contexts(), (std::vector<int>{1, 2, 1, 2}));
}

TEST(ComponentCommonTexts, ExceptionsCarryTheirMessageAndTheTableHoldsTheHeaders)
{
    try {
        throw TInvalidValueException_(QStringLiteral("Номер объекта вне диапазона"));
    } catch (const TException_& e) {
        // A copy of the caught exception keeps its message, both as a QString and through its
        // conversion to const char*.
        const TException_ copy(e);
        EXPECT_EQ(copy.Message(), QStringLiteral("Номер объекта вне диапазона"));
        EXPECT_STREQ(static_cast<const char*>(copy), "Номер объекта вне диапазона");
    }
    EXPECT_EQ(CDeviceComponentCtrlBase_::GetReadMemoryMapErrorMessageHeader(),
              QStringLiteral("Ошибка считывания карты памяти:\n"));
    // 13006 is not in the table, so its text is empty.
    EXPECT_TRUE(ComponentCommonString(13006).isEmpty());
}

}  // namespace
