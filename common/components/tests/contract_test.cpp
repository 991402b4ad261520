// The dispatch contract of a control made from a registered module, as the host drives it.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include "common/components/devicepropertiessheet.h"
#include "interfaces/devicecomponent.h"
#include "interfaces/windowmessages.h"
#include "platform/com/dispatch.h"
#include "platform/com/runtime.h"
#include "platform/registry/testregistry.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/render.h"
#include "support.h"
#include "testcontrol.h"

using namespace platform::com;
using cctest::FakeHost;
using cctest::FakeParamVault;
using cctest::TestImage;

namespace {

// Each test gets its own control, built as the host would build it: the module is loaded from its
// file and registers its classes, and the control is created by class id, parented to a fake host,
// shown and reached through IDispatch.
class ControlContract : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, not once per test.
    static void SetUpTestSuite() { cctest::app(); }

    void SetUp() override
    {
        QString error;
        // On failure the module is empty and `error` holds the reason, which the assertion prints.
        module = loadModule(QStringLiteral(TEST_MODULE_PATH), &error);
        ASSERT_TRUE(module) << error.toStdString();
        // Registration comes first: the control is then created through createInstance by its
        // class id, not by a direct constructor call.
        ASSERT_EQ(module->registerServer(), S_OK);
        host = std::make_unique<FakeHost>();
        ASSERT_EQ(createInstance(CLSID_TestComponentCtrl, control), S_OK);
        // The widget is read only after parenting. The host-first test shows Widget() answering
        // null once the host is gone.
        ASSERT_EQ(control->SetParentWidget(host.get()), S_OK);
        widget = control->Widget();
        // A fixed size gives the sheet-layout test a known rectangle to compare against.
        widget->setGeometry(0, 0, 400, 240);
        widget->show();
        ASSERT_EQ(control.as(dispatch), S_OK);
    }

    // References are dropped before the host, so the control is released while its parent still
    // exists. The reverse order has a test of its own.
    void TearDown() override
    {
        dispatch.reset();
        control.reset();
        host.reset();
    }

    // Finds the edit by object name anywhere under the control. It is null when no child has that
    // name, so a renamed edit makes the calling test crash rather than fail.
    QLineEdit* edit(const char* name) const { return widget->findChild<QLineEdit*>(QString::fromLatin1(name)); }

    // `answer` becomes true only for a VT_BOOL result other than VARIANT_FALSE. A missing or
    // differently typed result reads as false, and the HRESULT is returned unchanged.
    HRESULT call(DISPID id, std::vector<Variant> args, bool* answer = nullptr, ExcepInfo* excep = nullptr)
    {
        Variant result;
        const HRESULT h = dispatchCall(dispatch.get(), id, DISPATCH_METHOD, std::move(args), &result, excep);
        if (answer)
            *answer = result.vt() == VT_BOOL && result.boolVal() != VARIANT_FALSE;
        return h;
    }

    HRESULT load(const TestImage& image, bool* answer = nullptr, ExcepInfo* excep = nullptr)
    {
        return call(DISPID_DeviceComponent_LoadFromMemoryMap, {image.variant()}, answer, excep);
    }

    // A property put, so no result is asked for and any failure text arrives in `excep`.
    HRESULT format(const Variant& value, ExcepInfo* excep)
    {
        return dispatchCall(dispatch.get(), DISPID_DeviceComponent_Format, DISPATCH_PROPERTYPUT, {value}, nullptr,
                            excep);
    }

    // Declared first, so the scoped registry outlives every other member, the loaded module
    // included.
    platform::reg::ScopedTestRegistry registry;
    std::optional<LoadedModule> module;
    std::unique_ptr<FakeHost> host;
    ComPtr<IControlWidget_> control;
    ComPtr<IDispatch> dispatch;
    // Not owned here: it goes away with the control's last reference, as the release test checks.
    QWidget* widget = nullptr;
};

TEST_F(ControlContract, CreationMakesEveryPageAndLeavesTheFirstActive)
{
    // The sheet is found by type, so the test does not depend on its object name.
    auto* sheet = widget->findChild<TDevicePropertiesSheet_*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->pageCount(), 2);
    EXPECT_EQ(sheet->activePageIndex(), 0);
    // Each page's "activations" property must be at least 1, so every page was activated during
    // creation, not just the active one.
    for (int i = 0; i < sheet->pageCount(); ++i)
        EXPECT_GE(sheet->page(i)->property("activations").toInt(), 1) << "page " << i;
    // The host is shown before the sheet's geometry is compared, and the comparison is made again
    // after a resize to check that the sheet keeps filling the widget.
    host->show();
    EXPECT_EQ(sheet->geometry(), widget->rect());
    widget->resize(500, 300);
    EXPECT_EQ(sheet->geometry(), widget->rect());
    EXPECT_EQ(host->count(WM_DEVICE_MODIFIED), 0);

    ComPtr<IDispatch> byContractIid;
    // The control must also answer the contract's own dispatch interface id, not just IDispatch.
    EXPECT_EQ(control->QueryInterface(IID__DDeviceComponent, byContractIid.putVoid()), S_OK);
}

TEST_F(ControlContract, LoadingBindsInPlaceAndReportsNothingButLaterTypingIsReportedOncePerChange)
{
    TestImage image(16);
    image[0] = 42;
    bool answer = false;
    ASSERT_EQ(load(image, &answer), S_OK);
    EXPECT_TRUE(answer);
    EXPECT_EQ(edit("valueEdit")->text(), "42");
    // Byte 15 was 0 in the image built here. Seeing 0x5A there afterwards proves the load bound
    // the caller's array itself and wrote into it, not into a copy.
    EXPECT_EQ(image[15], 0x5A) << "the model's fixed byte is written into the host's own array";
    EXPECT_EQ(host->count(WM_DEVICE_MODIFIED), 0);

    // One key press that changes the text must produce exactly one modified notice, and Backspace
    // must produce a second.
    QTest::keyClick(edit("valueEdit"), '7');
    EXPECT_EQ(host->count(WM_DEVICE_MODIFIED), 1);
    QTest::keyClick(edit("valueEdit"), Qt::Key_Backspace);
    EXPECT_EQ(host->count(WM_DEVICE_MODIFIED), 2);
    EXPECT_EQ(host->messages.back().wParam, 0);
}

TEST_F(ControlContract, SaveToMemoryMapPassesTheDestinationWhateverItsIntegerType)
{
    TestImage image(16);
    ASSERT_EQ(load(image), S_OK);
    edit("valueEdit")->setText(QStringLiteral("200"));
    // Destinations 0 and 1 come as VT_UI1 and 2 as VT_I4. Byte 1 must hold the matching
    // destination constant whichever integer type carried it.
    const std::vector<std::pair<Variant, int>> cases{
        {Variant(std::uint8_t(0)), dstFile},
        {Variant(std::uint8_t(1)), dstProgrammator},
        {Variant(std::int32_t(2)), dstDevice},
    };
    for (const auto& [destination, expected] : cases) {
        bool answer = false;
        ASSERT_EQ(call(DISPID_DeviceComponent_SaveToMemoryMap, {image.variant(), destination}, &answer), S_OK);
        EXPECT_TRUE(answer);
        EXPECT_EQ(image[0], 200);
        EXPECT_EQ(image[1], expected);
    }
}

TEST_F(ControlContract, ImagesThatCannotBeBoundAreRefusedAndChangeNothing)
{
    TestImage good(16);
    good[0] = 42;
    ASSERT_EQ(load(good), S_OK);
    const auto goodBytes = good.bytes();
    // The "links" property is read after the good load, so every refused call below is measured
    // against this binding.
    const int links = widget->property("links").toInt();
    TestImage shortImage(15);
    const auto shortBytes = shortImage.bytes();

    // Three variants that are no byte array at all, and one array a single byte shorter than the
    // 16 the model needs.
    const std::vector<std::pair<const char*, Variant>> cases{
        {"VT_I4", Variant(std::int32_t(5))},
        {"VT_UI1", Variant(std::uint8_t(5))},
        {"VT_EMPTY", Variant()},
        {"one byte short", shortImage.variant()},
    };
    for (const auto& [name, image] : cases) {
        SCOPED_TRACE(name);
        // Load and save must both refuse with the same type-mismatch code, and neither may rebind,
        // redisplay or touch either array.
        EXPECT_EQ(call(DISPID_DeviceComponent_LoadFromMemoryMap, {image}), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(call(DISPID_DeviceComponent_SaveToMemoryMap, {image, Variant(std::uint8_t(0))}),
                  DISP_E_TYPEMISMATCH);
        EXPECT_EQ(widget->property("links").toInt(), links);
        EXPECT_EQ(edit("valueEdit")->text(), "42");
    }
    EXPECT_EQ(good.bytes(), goodBytes);
    EXPECT_EQ(shortImage.bytes(), shortBytes);
    EXPECT_EQ(host->count(WM_DEVICE_MODIFIED), 0);
}

TEST_F(ControlContract, FormatTakesOneOrTwoAndIsNeverReadable)
{
    const QString unknownFormat = QStringLiteral("Неизвестный формат протокола!");
    // 0 and 3 are outside the accepted codes, whether they come as a byte or as a 32-bit integer.
    // Each gives E_NOTIMPL with the unknown-format text.
    for (const Variant& value : {Variant(std::uint8_t(0)), Variant(std::uint8_t(3)), Variant(std::int32_t(3))}) {
        ExcepInfo excep;
        EXPECT_EQ(format(value, &excep), E_NOTIMPL);
        EXPECT_EQ(excep.description, unknownFormat);
    }
    ExcepInfo excep;
    Variant result;
    // Reading the property is refused with its own write-only text, and no refused call may send
    // the host any message.
    EXPECT_EQ(dispatchCall(dispatch.get(), DISPID_DeviceComponent_Format, DISPATCH_PROPERTYGET, {}, &result, &excep),
              E_NOTIMPL);
    EXPECT_EQ(excep.description, QStringLiteral("Свойство Format доступно только для записи!"));
    EXPECT_TRUE(host->messages.empty());

    // The test control has ZMF default codes only: 2 succeeds and does nothing.
    EXPECT_EQ(format(Variant(std::uint8_t(2)), &excep), S_OK);
    EXPECT_TRUE(host->messages.empty());
    // Format 1 shows "1" in the edit and sends one format-changed message, whose wParam is the
    // widget's handle and lParam the new format, plus one modified notice.
    EXPECT_EQ(format(Variant(std::uint8_t(1)), &excep), S_OK);
    EXPECT_EQ(edit("valueEdit")->text(), "1");
    ASSERT_EQ(host->count(WM_EVENT_FORMAT_CHANGED), 1);
    EXPECT_EQ(host->count(WM_DEVICE_MODIFIED), 1);
    for (const auto& m : host->messages)
        if (m.msg == WM_EVENT_FORMAT_CHANGED) {
            EXPECT_EQ(m.wParam, platform::ui::toHandle(widget));
            EXPECT_EQ(m.lParam, 1);
        }
}

TEST_F(ControlContract, SavingAParameterSetLeavesTheFixedEntriesAndTheControlsKeysOnly)
{
    auto vault = makeComObject<FakeParamVault>();
    // Three entries go in. Afterwards Transmitter and FirstZoneArea are gone, ceObject is
    // overwritten and ProgMode and Date are added, so the set is not merged into.
    vault->values = {{"Transmitter", "Другое устройство"}, {"FirstZoneArea", "2"}, {"ceObject", "9"}};
    edit("valueEdit")->setText(QStringLiteral("17"));
    bool answer = false;
    ASSERT_EQ(call(DISPID_DeviceComponent_SaveToParamVault, {Variant(static_cast<IUnknown*>(vault.get()))}, &answer),
              S_OK);
    EXPECT_TRUE(answer);
    ASSERT_EQ(vault->values.size(), 3u);
    EXPECT_EQ(vault->values["ProgMode"], "Direct");
    EXPECT_EQ(vault->values["ceObject"], "17");
    // Only the shape of Date is checked (two-digit day and month, four-digit year, then a
    // zero-padded time), because the real clock is running here.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(vault->values["Date"])
                    .hasMatch())
        << vault->values["Date"].toStdString();
}

TEST_F(ControlContract, SavingToNoSetSucceedsAndToAnUnusableSetFailsWithoutThrowing)
{
    // Each of the two failures says so.
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    // Exactly two error boxes are expected, one each for the failing set and the non-set object
    // below. pendingAnswers of 0 at the end proves both were shown.
    for (int failure = 0; failure < 2; ++failure)
        boxes.expect(platform::ui::Answer::Ok,
                     QStringLiteral("Не удалось записать параметры устройства в набор параметров."));
    // An empty variant and a null interface both count as no set: the save succeeds, and no box is
    // shown.
    for (const Variant& none : {Variant(), Variant(static_cast<IUnknown*>(nullptr))}) {
        bool answer = false;
        EXPECT_EQ(call(DISPID_DeviceComponent_SaveToParamVault, {none}, &answer), S_OK);
        EXPECT_TRUE(answer);
    }

    auto failing = makeComObject<FakeParamVault>();
    // The fake refuses to clear. The save answers false and leaves the set's single entry as it
    // was.
    failing->failClear = true;
    failing->values = {{"Transmitter", "X"}};
    bool answer = true;
    EXPECT_EQ(call(DISPID_DeviceComponent_SaveToParamVault, {Variant(static_cast<IUnknown*>(failing.get()))}, &answer),
              S_OK);
    EXPECT_FALSE(answer);
    EXPECT_EQ(failing->values.size(), 1u);

    // An object that is no parameter set (here the control itself).
    answer = true;
    EXPECT_EQ(call(DISPID_DeviceComponent_SaveToParamVault, {Variant(static_cast<IUnknown*>(control.get()))}, &answer),
              S_OK);
    EXPECT_FALSE(answer);

    // An integer is not an interface at all, so the dispatch layer refuses it before the control
    // is asked.
    EXPECT_EQ(call(DISPID_DeviceComponent_SaveToParamVault, {Variant(std::int32_t(1))}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(boxes.pendingAnswers(), 0u);
}

TEST_F(ControlContract, LoadingAParameterSetReportsNothing)
{
    auto vault = makeComObject<FakeParamVault>();
    // ceStation holds four hexadecimal digits; the hex edit shows them in pairs separated by a
    // space.
    vault->values = {{"ceObject", "77"}, {"ceStation", "1A2B"}};
    bool answer = false;
    ASSERT_EQ(call(DISPID_DeviceComponent_LoadFromParamVault, {Variant(static_cast<IUnknown*>(vault.get()))}, &answer),
              S_OK);
    EXPECT_TRUE(answer);
    EXPECT_EQ(edit("valueEdit")->text(), "77");
    EXPECT_EQ(edit("hexEdit")->text(), "1A 2B");
    EXPECT_EQ(host->count(WM_DEVICE_MODIFIED), 0);
}

TEST_F(ControlContract, ExceptionsOfTheControlBecomeDispatchErrorsAndCloseTheGuard)
{
    TestImage image(16);
    ASSERT_EQ(load(image), S_OK);
    // A value the test control throws on while saving. The exception's message must reach the
    // caller as the dispatch error description, with E_FAIL.
    edit("valueEdit")->setText(QString::fromLatin1(CTestComponentCtrl_::ThrowingValue));
    ExcepInfo excep;
    EXPECT_EQ(call(DISPID_DeviceComponent_SaveToMemoryMap, {image.variant(), Variant(std::uint8_t(0))}, nullptr, &excep),
              E_FAIL);
    EXPECT_EQ(excep.description, QStringLiteral("Сбой формирования"));

    image[0] = CTestComponentCtrl_::ThrowingByte;
    EXPECT_EQ(load(image, nullptr, &excep), E_FAIL);
    EXPECT_EQ(excep.description, QStringLiteral("Неверное значение в карте памяти"));

    // Messages are cleared so the count below covers only the key press after the failed load.
    host->messages.clear();
    QTest::keyClick(edit("valueEdit"), '5');
    // One notice means the internal-change guard opened by the load was closed even though the
    // load threw.
    EXPECT_EQ(host->count(WM_DEVICE_MODIFIED), 1) << "the guard of the failed load is closed";
}

TEST_F(ControlContract, ARefusedValueIsShownWithTheFormHeaderAndAnswersFalse)
{
    platform::ui::MessageBoxRecorder boxes([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    // The box text is the form-error header followed directly by the refused value, with no
    // further separator.
    boxes.expect(platform::ui::Answer::Ok, QStringLiteral("Ошибка формирования карты памяти:\n300"));
    TestImage image(16);
    edit("valueEdit")->setText(QStringLiteral("300"));
    bool answer = true;
    // The refusal is not an error of the call: it returns S_OK and answers false.
    EXPECT_EQ(call(DISPID_DeviceComponent_SaveToMemoryMap, {image.variant(), Variant(std::uint8_t(2))}, &answer), S_OK);
    EXPECT_FALSE(answer);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(ControlContract, ReleasingTheLastReferenceDestroysTheWidget)
{
    // A QPointer turns null when its widget is deleted, so it shows the widget died without
    // touching freed memory.
    QPointer<QWidget> watched = widget;
    dispatch.reset();
    control.reset();
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(host->findChildren<QWidget*>().isEmpty());
    // After both references are gone, the host holds no child widget and the module agrees to be
    // unloaded.
    EXPECT_EQ(module->canUnloadNow(), S_OK);
}

TEST_F(ControlContract, DestroyingTheHostFirstLeavesAnEmptyObject)
{
    // With the host gone first, the object stays alive but empty. Its calls give E_UNEXPECTED, and
    // it still keeps the module loaded until its references are dropped.
    host.reset();
    EXPECT_EQ(control->Widget(), nullptr);
    TestImage image(16);
    EXPECT_EQ(load(image), E_UNEXPECTED);
    EXPECT_EQ(control->SetParentWidget(nullptr), E_UNEXPECTED);
    EXPECT_EQ(module->canUnloadNow(), S_FALSE);
    dispatch.reset();
    control.reset();
    EXPECT_EQ(module->canUnloadNow(), S_OK);
}

TEST_F(ControlContract, RendersTheSheet)
{
    TestImage image(16);
    image[0] = 42;
    ASSERT_EQ(load(image), S_OK);
    host->show();
    const QString path = platform::ui::testOutputPath(QStringLiteral("control-sheet.png"));
    // The output path is empty when the named environment variable is unset, and the test is then
    // skipped instead of failing.
    if (path.isEmpty())
        GTEST_SKIP() << "TARSELSA_TEST_OUTPUT is not set";
    ASSERT_TRUE(platform::ui::renderToPng(widget, path));
    EXPECT_GT(QFileInfo(path).size(), 0);
}

}  // namespace
