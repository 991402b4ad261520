// The base Morlit control and module as the host meets them: registration and the descriptor, the
// control driven through its dispatch contract, its pages, the series of event codes with its
// object-number and format checks, and its parameter sets.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "common/alarmpanels/eventhexcodeseries.h"
#include "common/components/devicecontrolfactory.h"
#include "interfaces/devicecomponent.h"
#include "interfaces/paramvault.h"
#include "morlitcomponentctrl.h"
#include "morlitmemorymap.h"
#include "platform/com.h"
#include "platform/registry/testregistry.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/render.h"
#include "platform/ui/windowmessage.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using namespace NMorlit_;
using platform::ui::Answer;

namespace {

// The descriptor's class id. The module test shows that it is the one class the module registers
// in the device-component category.
constexpr CLSID kDescriptor = makeGuid("{B842E78E-D9DF-4B39-A35E-929AD89DF79C}");
// Prefixes the control puts before its message text: kReadHeader when reading an image fails,
// kFormHeader when forming one fails.
const QString kReadHeader = QStringLiteral("Ошибка считывания карты памяти:\n");
const QString kFormHeader = QStringLiteral("Ошибка формирования карты памяти:\n");
const QString kObjectMessage = QStringLiteral("Не удалось считать номер объекта!");
// This message appears when the codes' low bytes disagree with each other or with the image's
// format bytes, as the cases of CentralStationFormatOfTheCodesAndOfTheImage show.
const QString kFormatsMessage =
    QStringLiteral("В разных местах карты памяти используются различные форматы центральной станции.");

using Bytes = std::array<std::uint8_t, ImageSize>;

// The host's image array, shared with the control.
class Image {
public:
    // Creates a one-dimensional byte safe array of `size` elements and keeps it locked for the
    // object's whole life, so data() stays usable. Only min(size, ImageSize) bytes are copied in,
    // so a shorter array, like the 255-byte one offered to RecognizeDump, takes just the leading
    // bytes.
    explicit Image(const Bytes& bytes = DefaultImage(), std::size_t size = ImageSize)
    {
        safeArrayCreate(VT_UI1, 0, static_cast<std::uint32_t>(size), &m_array);
        safeArrayLock(m_array);
        std::copy_n(bytes.begin(), std::min(size, ImageSize), data());
    }
    // Unlocks before destroying, pairing with the lock taken in the constructor.
    ~Image()
    {
        safeArrayUnlock(m_array);
        safeArrayDestroy(m_array);
    }
    // The variant refers to this same array, so what the control writes on save is read back
    // through data() and bytes().
    Variant variant() const { return Variant::sharingArray(m_array); }
    std::uint8_t* data() const { return static_cast<std::uint8_t*>(m_array->data); }
    // A copy of the first ImageSize bytes, so a whole image can be compared with DefaultImage() or
    // with an expected array in one check.
    Bytes bytes() const
    {
        Bytes b{};
        std::copy_n(data(), ImageSize, b.begin());
        return b;
    }

private:
    SafeArray* m_array = nullptr;
};

// Writes all fourteen codes of `bytes` with one object, format and low byte; zones open at rest
// (alarm code in the first slot), the factory ZMF codes.
void codifyAll(Bytes& bytes, TZMFVersion_ format, std::uint16_t object, std::uint8_t loByte)
{
    // One writer holds the format, object and low byte, so all codes written get the same three;
    // only the letters differ from call to call.
    const TEventHEXCodeSeriesWriter_ writer{format, object, loByte};
    for (int z = 0; z < Zones; ++z) {
        // Slot 0 takes the alarm code and slot 1 the restore code, the layout of a zone open at
        // rest. ChangingAZonesInitialStateSwapsItsSlots shows a closed zone reversing them.
        TEventHEXCode_ alarm(bytes.data() + ZoneSlotOffset(z, 0));
        TEventHEXCode_ restore(bytes.data() + ZoneSlotOffset(z, 1));
        writer.Write(alarm, QLatin1String(ZoneAlarmDefaults[static_cast<std::size_t>(z)].zmf));
        writer.Write(restore, QLatin1String(ZoneRestoreDefaults[static_cast<std::size_t>(z)].zmf));
    }
    // Device codes are found by index through DeviceCodeOffsets rather than assumed to follow the
    // zone slots.
    for (std::size_t c = 0; c < DeviceCodes; ++c) {
        TEventHEXCode_ code(bytes.data() + DeviceCodeOffsets[c]);
        writer.Write(code, QLatin1String(DeviceDefaults[c].zmf));
    }
}

// Decodes the code at `offset`: its letters, object number and low byte.
std::tuple<QString, int, int> decode(const Image& image, std::size_t offset, TZMFVersion_ format)
{
    TEventHEXCode_ code(image.data() + offset);
    // Decode must run before the getters, which return what it extracted for the given format.
    code.Decode(format);
    return {code.GetCode(), code.GetObjectNumber(), code.GetCSFormatLoByte()};
}

// Stands for the host's view: records the messages.
class Host : public QWidget, public platform::ui::MessageHandler {
public:
    // Each message is kept with its lParam in arrival order.
    // FormatSwitchReachesEveryEventEditAndTheHost searches this list for a format-change message
    // whose lParam is 2.
    std::vector<std::pair<unsigned, intptr_t>> messages;
    // Records every message and returns no value, leaving the message unanswered.
    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t, intptr_t lParam) override
    {
        messages.emplace_back(msg, lParam);
        return std::nullopt;
    }
    int count(unsigned msg) const
    {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [msg](auto& m) { return m.first == msg; }));
    }
};

// Each test builds a fresh control through the factory, reaches it through its dispatch interface
// as the host does, and parents it to the recording Host.
class Morlit : public testing::Test {
protected:
    void SetUp() override
    {
        // The widget interface and the concrete class both come from this one dispatch object. So
        // dispatch calls and direct page access act on the same control.
        ASSERT_EQ(CreateDeviceControl<CMorlitComponentCtrl_>(IDispatch::iid, dispatch.putVoid()), S_OK);
        widget = dispatch.as<IControlWidget_>();
        control = static_cast<CMorlitComponentCtrl_*>(widget->Widget());
        // Parenting to host is what lets host.messages and count() see the control's notices.
        ASSERT_EQ(widget->SetParentWidget(&host), S_OK);
    }
    void TearDown() override
    {
        // Detaches the control first, then checks that every answer queued with boxes.expect was
        // used. A leftover answer means an expected message box never appeared.
        widget->SetParentWidget(nullptr);
        EXPECT_EQ(boxes.pendingAnswers(), 0u);
    }

    // Invokes a method by dispatch id and fails the test unless the call returns S_OK. It then
    // turns the method's boolean result into bool, so a refused load or save yields false while
    // the call itself still succeeds.
    bool call(DISPID id, std::vector<Variant> args)
    {
        Variant result;
        EXPECT_EQ(dispatchCall(dispatch.get(), id, DISPATCH_METHOD, std::move(args), &result), S_OK);
        return result.boolVal() == VARIANT_TRUE;
    }
    bool load(const Image& image) { return call(DISPID_DeviceComponent_LoadFromMemoryMap, {image.variant()}); }
    bool save(const Image& image)
    {
        // The second argument, dstFile, is passed as a single byte.
        return call(DISPID_DeviceComponent_SaveToMemoryMap, {image.variant(), Variant(std::uint8_t(dstFile))});
    }
    // Both set calls wrap the pointer in a variant. ParameterSetRoundTripThroughATslFile shows
    // that a null pointer is accepted and answered with true.
    bool saveSet(IUnknown* set) { return call(DISPID_DeviceComponent_SaveToParamVault, {Variant(set)}); }
    bool loadSet(IUnknown* set) { return call(DISPID_DeviceComponent_LoadFromParamVault, {Variant(set)}); }

    TMorlitDevicePropertyPage_& device() { return control->DevicePage(); }
    TMorlitZonesPropertyPage_& zones() { return control->ZonesPage(); }
    TMorlitZonePropertiesEdit_& zone(int index) { return zones().Zone(index); }

    // Members are built in declaration order, so the application exists before Host, a widget, is
    // constructed. The recorder turns any unexpected message box into a test failure, and the
    // scoped registry holds this test's registrations.
    QApplication& app = tarselsa::test::application();  // before any widget
    platform::ui::MessageBoxRecorder boxes{[](const QString& what) { ADD_FAILURE() << what.toStdString(); }};
    platform::reg::ScopedTestRegistry registry;
    Host host;
    ComPtr<IDispatch> dispatch;
    ComPtr<IControlWidget_> widget;
    CMorlitComponentCtrl_* control = nullptr;
};

// Loading the factory image must raise no box and no modified notice, and must show the factory
// values on every page. Saving must then rewrite the image byte for byte, so the default image and
// the control's forming agree exactly.
TEST_F(Morlit, DefaultImageRepresentsWithoutAMessageAndFormsBackUnchanged)
{
    Image image;
    ASSERT_TRUE(load(image));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(host.count(platform::ui::WM_DEVICE_MODIFIED), 0);

    // Frequencies 146 000 and 174 000 kHz.
    EXPECT_EQ(control->FrequencyPage().FirstFrequencyEdit().GetFrequencyNumericalValue(), 146000000);
    EXPECT_EQ(control->FrequencyPage().SecondFrequencyEdit().GetFrequencyNumericalValue(), 174000000);

    // Device page: object 1, format 1792 ZMF, 10 frames, 5 packages, 10 s, 15 min, blocking 16.
    EXPECT_EQ(device().ObjectGroup().ObjectNumberEdit().GetValue(), 1);
    EXPECT_EQ(device().ObjectGroup().BlockingCriterionEdit().GetValue(), 16);
    EXPECT_EQ(device().CSGroup().FormatEdit().GetValue(), 1792);
    EXPECT_EQ(device().GetZMFVersion(), fvZMF);
    EXPECT_EQ(device().TrafficGroup().FramesEdit().GetValue(), 10);
    EXPECT_EQ(device().TrafficGroup().PackagesEdit().GetValue(), 5);
    EXPECT_EQ(device().TrafficGroup().IntervalEdit().GetValue(), 10);
    EXPECT_EQ(device().TrafficGroup().AutoTestEdit().GetValue(), 15);
    // Listed in device-code index order; the last entry, SE, is the manual-test code
    // (dcManualTest), as CodesOfTwoObjectsAreReported reads it.
    const char* codes[DeviceCodes] = {"PC", "PS", "RM", "RW", "SF", "SE"};
    for (int c = 0; c < DeviceCodes; ++c)
        EXPECT_EQ(device().GetCode(c), QLatin1String(codes[c]));
    for (auto* combo : {&device().ArmingCombo(), &device().BatteryLowCombo(), &device().TestCombo()})
        EXPECT_EQ(combo->GetFrequency(), 1);
    // On the factory image the blocking frequency combo is disabled.
    EXPECT_FALSE(device().BlockingCombo().isEnabled());

    // Zones: open at rest, no 24-hour zone, no exit delay, 30 s in, no filter, exit time 0.
    const char* alarms[Zones] = {"AI", "AJ", "AK", "RI"};
    const char* restores[Zones] = {"RG", "RG", "RG", "RJ"};
    // Zone 5 (index 3) differs from the other zones: its ZMF codes are RI and RJ rather than an
    // A-letter code and RG.
    for (int z = 0; z < Zones; ++z) {
        SCOPED_TRACE(z);
        EXPECT_EQ(zone(z).GetAlarmCode(), QLatin1String(alarms[z]));
        EXPECT_EQ(zone(z).GetRestoreCode(), QLatin1String(restores[z]));
        EXPECT_EQ(zone(z).InitialStateCombo().currentText(), QStringLiteral("Разомкнут"));
        EXPECT_FALSE(zone(z).Get24HourFlag());
        EXPECT_FALSE(zone(z).GetExitDelayFlag());
        EXPECT_EQ(zone(z).EntranceDelayEdit().GetValue(), 30);
        EXPECT_EQ(zone(z).FilterEdit().GetValue(), 0);
        EXPECT_EQ(zone(z).FrequencyCombo().GetFrequency(), 1);
    }
    EXPECT_EQ(zones().ExitTimeEdit().GetValue(), 0);

    // The untouched control must form exactly the bytes it was loaded from.
    ASSERT_TRUE(save(image));
    EXPECT_EQ(image.bytes(), DefaultImage());

    // The three pages as pictures.
    auto* sheet = control->Sheet().tabWidget();
    ASSERT_EQ(sheet->count(), 3);
    const char* tabs[3] = {"Частоты", "Прибор", "Шлейфы"};
    const char* names[3] = {"morlit-frequencies.png", "morlit-device.png", "morlit-zones.png"};
    // A fixed size keeps the rendered pictures of the three pages the same from run to run.
    control->resize(920, 600);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sheet->tabText(i), QString::fromUtf8(tabs[i]));
        control->Sheet().setActivePage(i);
        EXPECT_TRUE(platform::ui::renderToTestOutput(control, QString::fromLatin1(names[i])));
    }
}

// Loading also writes into the host's array. Bytes 102, 100, 101, 88, 107 and 123 are forced to
// fixed values, byte 200 keeps its value, and no modified notice is sent for the forcing.
TEST_F(Morlit, BindingForcesReservedBitsAndTheModelCode)
{
    Bytes bytes = DefaultImage();
    bytes[102] = 0x00;
    bytes[100] = 0xFF;
    bytes[101] = 0xE8;
    bytes[88] = 0x80;
    bytes[107] = 0x55;
    bytes[123] = 0x00;
    bytes[200] = 0x5A;  // unused bytes stay
    Image image(bytes);
    ASSERT_TRUE(load(image));
    EXPECT_TRUE(boxes.boxes().empty());
    // A 0x00 at byte 102 becomes 0x08, so bit 0x08 there is always set. A 0xFF at byte 100 becomes
    // 0x17, keeping only bits 0x01, 0x02, 0x04 and 0x10.
    EXPECT_EQ(image.data()[102], 0x08);
    EXPECT_EQ(image.data()[100], 0x17);
    EXPECT_EQ(image.data()[101], 0x00);
    EXPECT_EQ(image.data()[88], 0x00);
    EXPECT_EQ(image.data()[107], 0x00);
    // Byte 123 ends as 0x03 whatever it held before. The module test shows that RecognizeDump
    // refuses a dump with 2 in this byte.
    EXPECT_EQ(image.data()[123], 0x03);
    EXPECT_EQ(image.data()[200], 0x5A);
    EXPECT_EQ(host.count(platform::ui::WM_DEVICE_MODIFIED), 0);
}

// Zone 5 lives in bit 0x10 of bytes 88, 100, 101 and 102; bit 0x08 of byte 88 is the arming
// codes' frequency. A closed zone keeps its alarm code in the second slot.
TEST_F(Morlit, ZoneFiveFlagsAndTheArmingFrequency)
{
    Bytes bytes = DefaultImage();
    // Worked example: 0x10 in byte 88 gives zone 5 frequency 2. With bit 0x08 clear, the arming
    // codes keep frequency 1.
    bytes[88] = 0x10;
    // Bit 0x10 clear in byte 100 makes zone 5 a 24-hour zone; a set bit means not 24-hour. That is
    // why clearing the flag later saves 0x17.
    bytes[100] = 0x07;  // zone 5 a 24-hour zone
    bytes[101] = 0x10;
    // Bit 0x10 in byte 102 marks zone 5 closed at rest (initial state 0), while 0x08 is the bit
    // the binding always sets.
    bytes[102] = 0x18;  // zone 5 closed at rest
    Image image(bytes);
    ASSERT_TRUE(load(image));
    for (int z = 0; z < Zones; ++z) {
        SCOPED_TRACE(z);
        const bool five = z == 3;
        EXPECT_EQ(zone(z).FrequencyCombo().GetFrequency(), five ? 2 : 1);
        EXPECT_EQ(zone(z).Get24HourFlag(), five);
        EXPECT_EQ(zone(z).GetExitDelayFlag(), five);
        EXPECT_EQ(zone(z).GetInitialState(), five ? 0 : 1);
        // A 24-hour zone disables its entrance delay and exit-delay check box, yet the exit-delay
        // flag read from byte 101 still shows as set.
        EXPECT_EQ(zone(z).EntranceDelayEdit().isEnabled(), !five);
        EXPECT_EQ(zone(z).ExitDelayCheckBox().isEnabled(), !five);
    }
    // The closed zone reads its alarm code from the second slot, so RJ and RI appear in reverse of
    // the factory order.
    EXPECT_EQ(zone(3).GetAlarmCode(), QStringLiteral("RJ"));
    EXPECT_EQ(zone(3).GetRestoreCode(), QStringLiteral("RI"));
    EXPECT_EQ(device().ArmingCombo().GetFrequency(), 1);

    device().ArmingCombo().SetFrequency(2);
    zone(3).FrequencyCombo().SetFrequency(1);
    zone(3).Set24HourFlag(false);
    ASSERT_TRUE(save(image));
    // Arming frequency 2 sets 0x08 and zone 5 frequency 1 clears 0x10, giving 0x08. Byte 100
    // regains 0x10 because zone 5 is no longer a 24-hour zone. Bytes 101 and 102 come back
    // unchanged.
    EXPECT_EQ(image.data()[88], 0x08);
    EXPECT_EQ(image.data()[100], 0x17);
    EXPECT_EQ(image.data()[101], 0x10);
    EXPECT_EQ(image.data()[102], 0x18);
}

TEST_F(Morlit, ChangingAZonesInitialStateSwapsItsSlots)
{
    Image image;
    ASSERT_TRUE(load(image));
    // Index 1 is zone 2, and state 0 is the closed state.
    zone(1).SetInitialState(0);  // zone 2 "Замкнут"
    EXPECT_EQ(zone(1).InitialStateCombo().currentText(), QStringLiteral("Замкнут"));
    ASSERT_TRUE(save(image));
    const Bytes& factory = DefaultImage();
    Bytes expected = factory;
    // The expected image swaps five bytes between zone 2's slots at offsets 12 and 18. It also
    // sets bit 0x02 of byte 102 on top of the forced 0x08, giving 0x0A.
    std::copy_n(factory.begin() + 18, 5, expected.begin() + 12);
    std::copy_n(factory.begin() + 12, 5, expected.begin() + 18);
    expected[102] = 0x0A;
    EXPECT_EQ(image.bytes(), expected);

    // Shown again: the same alarm and restore codes.
    zone(1).SetAlarmCode(QStringLiteral("AA"));
    zone(1).SetInitialState(1);
    ASSERT_TRUE(load(image));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(zone(1).GetAlarmCode(), QStringLiteral("AJ"));
    EXPECT_EQ(zone(1).GetRestoreCode(), QStringLiteral("RG"));
    EXPECT_EQ(zone(1).GetInitialState(), 0);
}

TEST_F(Morlit, FormingWritesOneObjectAndFormatIntoEveryCode)
{
    Image image;
    ASSERT_TRUE(load(image));
    device().SetObjectNumber(1234);
    device().CSGroup().FormatEdit().SetValue(2000);  // 0x07D0
    device().CSGroup().ZMFVersionCombo().SetZMFVersion(fvNewZMF);
    device().SetCode(dcManualTest, QStringLiteral("TR"));
    ASSERT_TRUE(save(image));
    // Worked example: format 2000 is 0x07D0, so byte 121 gets 0xD0. Byte 122 gets 0x07 with bit
    // 0x80 added for NewZMF, giving 0x87.
    EXPECT_EQ(image.data()[121], 0xD0);
    EXPECT_EQ(image.data()[122], 0x87);
    // The fourteen offsets, 0 to 78 in steps of 6, cover all eight zone slots and six device
    // codes. Each slot must carry object 1234 and low byte 0xD0.
    for (std::size_t offset : {0u, 6u, 12u, 18u, 24u, 30u, 36u, 42u, 48u, 54u, 60u, 66u, 72u, 78u}) {
        SCOPED_TRACE(offset);
        const auto [text, object, loByte] = decode(image, offset, fvNewZMF);
        EXPECT_EQ(object, 1234);
        EXPECT_EQ(loByte, 0xD0);
    }
    // Offset 60 holds the manual-test code just set. Offset 48 still holds RI, zone 5's alarm
    // letters, because setting the format combo directly did not replace them.
    EXPECT_EQ(std::get<0>(decode(image, 60, fvNewZMF)), QStringLiteral("TR"));
    EXPECT_EQ(std::get<0>(decode(image, 48, fvNewZMF)), QStringLiteral("RI"));

    // The object edit is reset so that the reload must take 1234 from the codes and NewZMF from
    // the image.
    device().SetObjectNumber(1);
    ASSERT_TRUE(load(image));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(device().GetObjectNumber(), 1234);
    EXPECT_EQ(device().GetZMFVersion(), fvNewZMF);
}

TEST_F(Morlit, CodesOfTwoObjectsAreReported)
{
    Bytes bytes = DefaultImage();
    // One code with object 2, among codes with object 1, is enough to make the read fail with the
    // object message.
    TEventHEXCode_ other(bytes.data() + 30);  // zone 3, second slot
    other.Codify(fvZMF, 2, 0x00, QStringLiteral("RH"));
    Image image(bytes);
    // Set before loading to show that a failed object read leaves the edit's earlier value in
    // place.
    device().SetObjectNumber(77);
    boxes.expect(Answer::Ok, kReadHeader + kObjectMessage);
    EXPECT_FALSE(load(image));
    EXPECT_EQ(boxes.boxes().size(), 1u);
    // Everything is shown as far as it decodes; the object number stays.
    EXPECT_EQ(zone(2).GetRestoreCode(), QStringLiteral("RH"));
    EXPECT_EQ(device().GetCode(dcManualTest), QStringLiteral("SE"));
    EXPECT_EQ(device().GetObjectNumber(), 77);

    // Forming writes one object number into every code again.
    device().SetObjectNumber(5);
    // Forming writes the single object number into every code, so the next read succeeds and finds
    // 5.
    ASSERT_TRUE(save(image));
    ASSERT_TRUE(load(image));
    EXPECT_EQ(device().GetObjectNumber(), 5);
}

// Each case sets format bytes 121 and 122 and codes every event with one format and low byte,
// optionally giving offset 60 its own low byte. A load succeeds only when no message is expected,
// and then saving must reproduce the image exactly.
TEST_F(Morlit, CentralStationFormatOfTheCodesAndOfTheImage)
{
    const QString rangeMessage = QStringLiteral("Формат станции должен быть числом из диапазона 1792-2048.");
    struct Case {
        const char* name;
        std::uint8_t format0, format1;  // bytes 121, 122
        TZMFVersion_ codes;
        std::uint8_t loByte;
        std::uint8_t strayLoByte;  // the manual-test code's, when not 0xFF
        QStringList messages;
    };
    // Worked example for the first case: bytes 121 and 122 give format 0x0701 while the codes
    // carry low byte 0x00, so the two disagree. The last case gives 0x0000, outside 1792-2048, and
    // is reported with the read header.
    const std::vector<Case> cases{
        {"codes of another format", 0x01, 0x07, fvZMF, 0x00, 0xFF, {kFormatsMessage}},
        {"codes of two formats", 0x00, 0x07, fvZMF, 0x00, 0x08, {kFormatsMessage}},
        {"ZMF, format 1796 keeps bit 2", 0x04, 0x07, fvZMF, 0x04, 0xFF, {}},
        {"NewZMF, format 1796, bit 2 cleared in the codes", 0x04, 0x87, fvNewZMF, 0x04, 0xFF, {}},
        {"ZMF, format 1792", 0x00, 0x07, fvZMF, 0x00, 0xFF, {}},
        {"NewZMF, format 1792", 0x00, 0x87, fvNewZMF, 0x00, 0xFF, {}},
        {"ZMF, format 1792, codes of 1796", 0x00, 0x07, fvZMF, 0x04, 0xFF, {kFormatsMessage}},
        {"format unreadable", 0x00, 0x00, fvZMF, 0x00, 0xFF, {kReadHeader + rangeMessage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is cleared for each case, so box counts and pending answers refer to this
        // case alone.
        boxes.clear();
        Bytes bytes = DefaultImage();
        codifyAll(bytes, c.codes, 1, c.loByte);
        // Only cases whose strayLoByte is not 0xFF recode offset 60. That slot keeps its letters
        // SE and object 1 but gets a different low byte.
        if (c.strayLoByte != 0xFF) {
            TEventHEXCode_ stray(bytes.data() + 60);
            stray.Codify(c.codes, 1, c.strayLoByte, QStringLiteral("SE"));
        }
        bytes[121] = c.format0;
        bytes[122] = c.format1;
        Image image(bytes);
        for (const QString& message : c.messages)
            boxes.expect(Answer::Ok, message);
        // A case succeeds exactly when it expects no message, and it must show as many boxes as it
        // listed.
        EXPECT_EQ(load(image), c.messages.isEmpty());
        EXPECT_EQ(boxes.boxes().size(), static_cast<std::size_t>(c.messages.size()));
        if (c.messages.isEmpty()) {
            // Written back by this control, the image is read again without a message.
            ASSERT_TRUE(save(image));
            EXPECT_EQ(image.bytes(), bytes);
        }
    }
}

TEST_F(Morlit, AnAutoTestIntervalOfNoWholeMinutesIsReported)
{
    Bytes bytes = DefaultImage();
    // The control refuses 0xB5 in byte 87 as an auto-test interval that is not a whole number of
    // minutes.
    bytes[87] = 0xB5;
    Image image(bytes);
    boxes.expect(Answer::Ok, kReadHeader + QStringLiteral("Интервал автотеста должен содержать целое число мин.!!!"));
    EXPECT_FALSE(load(image));

    // Worked example: an interval of 5461 forms as 0xFF in byte 120 and 0xFC in byte 87, and that
    // save succeeds.
    device().TrafficGroup().AutoTestEdit().SetValue(5461);
    ASSERT_TRUE(save(image));
    EXPECT_EQ(image.data()[120], 0xFF);
    EXPECT_EQ(image.data()[87], 0xFC);
}

// Each case puts out-of-range text into one edit. Forming then fails with the form header and that
// edit's message.
TEST_F(Morlit, TimesOutOfRangeStopTheForming)
{
    struct Case {
        const char* name;
        std::function<void(CMorlitComponentCtrl_&)> set;
        QString message;
    };
    const std::vector<Case> cases{
        {"entrance delay", [](CMorlitComponentCtrl_& c) { c.ZonesPage().Zone(2).EntranceDelayEdit().setText(QStringLiteral("300")); },
         QStringLiteral("Задержка на вход должна принадлежать диапазону 0 - 255 сек.!!!")},
        {"exit time", [](CMorlitComponentCtrl_& c) { c.ZonesPage().ExitTimeEdit().setText(QStringLiteral("256")); },
         QStringLiteral("Время на выход должно быть из промежутка 0 - 255 сек.!!!")},
        {"filter time", [](CMorlitComponentCtrl_& c) { c.ZonesPage().Zone(0).FilterEdit().setText(QStringLiteral("7")); },
         QStringLiteral("Значения фильтра должно быть кратно 5 сек.!!!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        ASSERT_TRUE(load(image));
        // Object 99 would appear in the codes if forming had reached them, so finding object 1 at
        // offset 0 proves that forming stopped first.
        device().SetObjectNumber(99);
        c.set(*control);
        boxes.clear();
        boxes.expect(Answer::Ok, kFormHeader + c.message);
        EXPECT_FALSE(save(image));
        // The codes were not written.
        EXPECT_EQ(std::get<1>(decode(image, 0, fvZMF)), 1);
    }
}

// While any zone is not a 24-hour zone, the exit time stays enabled; the fourth click disables it
// and its group. Unclicking one zone enables them again along with that zone's entrance delay.
// Each click sends one modified notice, four on and one off, five in all.
TEST_F(Morlit, AllZonesOnTwentyFourHoursDisableTheExitTime)
{
    Image image;
    ASSERT_TRUE(load(image));
    for (int z = 0; z < Zones; ++z) {
        EXPECT_TRUE(zones().ExitTimeEdit().isEnabled()) << z;
        zone(z).Hour24CheckBox().click();
        EXPECT_FALSE(zone(z).EntranceDelayEdit().isEnabled());
        EXPECT_FALSE(zone(z).EntranceDelayLabel().isEnabled());
        EXPECT_FALSE(zone(z).ExitDelayCheckBox().isEnabled());
    }
    EXPECT_FALSE(zones().ExitTimeEdit().isEnabled());
    EXPECT_FALSE(zones().ExitDelayBox().isEnabled());
    zone(2).Hour24CheckBox().click();
    EXPECT_TRUE(zones().ExitTimeEdit().isEnabled());
    EXPECT_TRUE(zone(2).EntranceDelayEdit().isEnabled());
    EXPECT_EQ(host.count(platform::ui::WM_DEVICE_MODIFIED), 5);
}

// Pressing Down picks NewZMF and asks whether to load that format's default codes. Answering Yes
// replaces every zone and device code and makes NewZMF the default format of each event edit.
TEST_F(Morlit, FormatSwitchReachesEveryEventEditAndTheHost)
{
    Image image;
    ASSERT_TRUE(load(image));
    auto& combo = device().CSGroup().ZMFVersionCombo();
    boxes.expect(Answer::Yes, QStringLiteral("Введённое значение параметра соответствует формату NewZMF.\n"
                                             "Установить значения кодов событий по умолчанию для этого формата?"));
    QTest::keyClick(&combo, Qt::Key_Down);  // the installer picks NewZMF
    const char* deviceCodes[DeviceCodes] = {"OU", "QS", "RW", "SA", "SN", "SM"};
    for (int c = 0; c < DeviceCodes; ++c) {
        EXPECT_EQ(device().GetCode(c), QLatin1String(deviceCodes[c]));
        EXPECT_EQ(device().Edit(c).GetDefaultFormat(), fvNewZMF);
    }
    const char* alarms[Zones] = {"AA", "AB", "AC", "AD"};
    const char* restores[Zones] = {"DS", "DT", "DU", "DV"};
    for (int z = 0; z < Zones; ++z) {
        EXPECT_EQ(zone(z).GetAlarmCode(), QLatin1String(alarms[z]));
        EXPECT_EQ(zone(z).GetRestoreCode(), QLatin1String(restores[z]));
        EXPECT_EQ(zone(z).AlarmEdit().GetDefaultFormat(), fvNewZMF);
        EXPECT_EQ(zone(z).RestoreEdit().GetDefaultFormat(), fvNewZMF);
    }
    // The host must also receive the format-change message carrying lParam 2.
    EXPECT_NE(std::find(host.messages.begin(), host.messages.end(),
                        std::make_pair(platform::ui::WM_EVENT_FORMAT_CHANGED, intptr_t(2))),
              host.messages.end());

    // "Format" = 1 restores the ZMF codes without changing the default format.
    Variant none;
    // Setting the Format property to 1 through dispatch puts the ZMF codes back, but the edits
    // keep NewZMF as their default format.
    ASSERT_EQ(dispatchCall(dispatch.get(), DISPID_DeviceComponent_Format, DISPATCH_PROPERTYPUT,
                           {Variant(std::uint8_t(1))}, &none),
              S_OK);
    const char* zmfCodes[DeviceCodes] = {"PC", "PS", "RM", "RW", "SF", "SE"};
    for (int c = 0; c < DeviceCodes; ++c)
        EXPECT_EQ(device().GetCode(c), QLatin1String(zmfCodes[c]));
    EXPECT_EQ(zone(3).GetAlarmCode(), QStringLiteral("RI"));
    EXPECT_EQ(zone(3).AlarmEdit().GetDefaultFormat(), fvNewZMF);
}

// Saves a changed control into a parameter set and writes the set to a .tsl file. The module's
// descriptor must recognise the file read back, and a control reset to the factory image must take
// every change from it.
TEST_F(Morlit, ParameterSetRoundTripThroughATslFile)
{
    ComPtr<IParamVault_> vault;
    ASSERT_EQ(tarselsa::test::runRegsvr({tarselsa::test::libDir() + "/ParamVault.so"}), 0);
    ASSERT_EQ(createInstance(CLSID_ParamVault, vault), S_OK);

    // A null set: nothing read, nothing written, both succeed.
    EXPECT_TRUE(loadSet(nullptr));
    EXPECT_TRUE(saveSet(nullptr));

    Image image;
    ASSERT_TRUE(load(image));
    zone(0).Hour24CheckBox().click();
    zone(1).ExitDelayCheckBox().click();
    zone(2).SetInitialState(0);
    zone(3).SetAlarmCode(QStringLiteral("BB"));
    zone(3).FrequencyCombo().SetFrequency(2);
    device().TestCombo().SetFrequency(2);
    device().SetCode(dcBlocking, QStringLiteral("CC"));
    zones().ExitTimeEdit().SetValue(45);
    // A key the control does not own, put in before saving; value(u"Stray") finds it gone
    // afterwards.
    vault->put_ParameterValue(BStr(u"Stray"), BStr(u"1"));
    ASSERT_TRUE(saveSet(vault.get()));

    // Reads one key as text. A key that is absent yields an empty string, as the Stray check
    // relies on.
    const auto value = [&](const char16_t* key) {
        BStr v;
        vault->get_ParameterValue(BStr(key), &v);
        return v.toQString();
    };
    EXPECT_EQ(value(u"Transmitter"), QStringLiteral("Pindrel Morlit"));
    EXPECT_EQ(value(u"ProgMode"), QStringLiteral("Direct"));
    EXPECT_EQ(value(u"Stray"), QString());
    // The cbOff keys are inverted, so False marks a 24-hour zone. A cbFreq value of True marks
    // frequency 2, and the one test frequency is written under both cbFreqManualTest and
    // cbFreqAutoTest.
    EXPECT_EQ(value(u"cbOff1"), QStringLiteral("False"));  // inverted: a 24-hour zone
    EXPECT_EQ(value(u"cbOff2"), QStringLiteral("True"));
    EXPECT_EQ(value(u"cbDelay2"), QStringLiteral("True"));
    EXPECT_EQ(value(u"cbDef3"), QStringLiteral("True"));  // "Замкнут"
    EXPECT_EQ(value(u"cbDef1"), QStringLiteral("False"));
    EXPECT_EQ(value(u"mdKZ5"), QStringLiteral("BB"));
    EXPECT_EQ(value(u"mdNR5"), QStringLiteral("RJ"));
    EXPECT_EQ(value(u"cbFreq5"), QStringLiteral("True"));
    EXPECT_EQ(value(u"cbFreqManualTest"), QStringLiteral("True"));
    EXPECT_EQ(value(u"cbFreqAutoTest"), QStringLiteral("True"));
    EXPECT_EQ(value(u"mdBlocking"), QStringLiteral("CC"));
    EXPECT_EQ(value(u"ceExitDelay"), QStringLiteral("45"));
    EXPECT_EQ(value(u"ceDelay5"), QStringLiteral("30"));
    EXPECT_EQ(value(u"ceObject"), QStringLiteral("1"));
    EXPECT_EQ(value(u"ZMFVersion"), QStringLiteral("ZMF"));
    EXPECT_FALSE(value(u"mdFreq1").isEmpty());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("morlit.tsl"));
    ASSERT_EQ(vault->SaveToFile(BStr::fromQString(file)), S_OK);

    ComPtr<IDeviceDescriptor_> descriptor;
    // The module must be registered before its descriptor class can be created.
    ASSERT_EQ(tarselsa::test::runRegsvr({QFileInfo(tarselsa::test::libDir() + "/libMorlitComponent.so").absoluteFilePath()}), 0);
    ASSERT_EQ(createInstance(kDescriptor, descriptor), S_OK);
    ComPtr<IParamVault_> reread;
    ASSERT_EQ(createInstance(CLSID_ParamVault, reread), S_OK);
    ASSERT_EQ(reread->LoadFromFile(BStr::fromQString(file), VARIANT_FALSE), S_OK);
    VARIANT_BOOL recognised = VARIANT_FALSE;
    EXPECT_EQ(descriptor->RecognizeParamVault(reread.get(), &recognised), S_OK);
    EXPECT_EQ(recognised, VARIANT_TRUE);

    // Back into a control showing the factory image.
    ASSERT_TRUE(load(image));
    // Restoring the ZMF codes first means that BB and CC, once shown, can only have come from the
    // set.
    control->RestoreDefaultZMFEventCodes();
    const int notices = host.count(platform::ui::WM_DEVICE_MODIFIED);
    // Loading a set sends no modified notice, so the count must stay the same.
    ASSERT_TRUE(loadSet(reread.get()));
    EXPECT_EQ(host.count(platform::ui::WM_DEVICE_MODIFIED), notices);
    EXPECT_TRUE(zone(0).Get24HourFlag());
    EXPECT_FALSE(zone(0).EntranceDelayEdit().isEnabled());
    EXPECT_FALSE(zone(0).ExitDelayCheckBox().isEnabled());
    EXPECT_TRUE(zone(1).GetExitDelayFlag());
    EXPECT_EQ(zone(2).GetInitialState(), 0);
    EXPECT_EQ(zone(3).GetAlarmCode(), QStringLiteral("BB"));
    EXPECT_EQ(zone(3).FrequencyCombo().GetFrequency(), 2);
    EXPECT_EQ(device().TestCombo().GetFrequency(), 2);
    EXPECT_EQ(device().GetCode(dcBlocking), QStringLiteral("CC"));
    EXPECT_EQ(zones().ExitTimeEdit().GetValue(), 45);

    // Only "cbFreqManualTest" is read for the test frequency; other values leave the controls.
    reread->put_ParameterValue(BStr(u"cbFreqManualTest"), BStr(u"False"));
    reread->put_ParameterValue(BStr(u"cbFreqAutoTest"), BStr(u"True"));
    // Lower-case false and a word other than True or False are ignored. Zone 1 therefore stays a
    // 24-hour zone and zone 3 stays closed.
    reread->put_ParameterValue(BStr(u"cbOff1"), BStr(u"false"));
    reread->put_ParameterValue(BStr(u"cbDef3"), BStr(u"InitiallyDisconnected"));
    ASSERT_TRUE(loadSet(reread.get()));
    EXPECT_EQ(device().TestCombo().GetFrequency(), 1);
    EXPECT_TRUE(zone(0).Get24HourFlag());
    EXPECT_EQ(zone(2).GetInitialState(), 0);
}

// In a scoped registry, registration leaves only the descriptor in the device-component category.
// The descriptor reports the title, the control's class id, a 256-byte image, flags 3, and a
// default map equal to DefaultImage().
TEST(MorlitModule, RegistersAndItsDescriptorRecognises)
{
    tarselsa::test::application();
    platform::reg::ScopedTestRegistry registry;
    const QString module = QFileInfo(tarselsa::test::libDir() + "/libMorlitComponent.so").absoluteFilePath();
    ASSERT_EQ(tarselsa::test::runRegsvr({tarselsa::test::libDir() + "/ParamVault.so"}), 0);
    ASSERT_EQ(tarselsa::test::runRegsvr({module}), 0);
    EXPECT_EQ(classesOfCategory(CATID_DeviceComponents), std::vector<CLSID>{kDescriptor});
    ComPtr<IDeviceDescriptor_> d;
    ASSERT_EQ(createInstance(kDescriptor, d), S_OK);
    BStr title, clsid;
    std::int32_t size = 0;
    std::uint32_t flags = 0;
    EXPECT_EQ(d->get_DeviceTitle(&title), S_OK);
    EXPECT_EQ(title.toQString(), QStringLiteral("Morlit-V (Брондал)"));
    EXPECT_EQ(d->get_DeviceCLSID(&clsid), S_OK);
    EXPECT_EQ(clsid.toQString(), QStringLiteral("{8C0D5B60-937D-4846-A815-37C6A20886BF}"));
    EXPECT_EQ(d->get_EepromImageSize(&size), S_OK);
    EXPECT_EQ(size, 256);
    EXPECT_EQ(d->get_DeviceFlags(&flags), S_OK);
    EXPECT_EQ(flags, 3u);
    Variant first;
    ASSERT_EQ(d->get_DefaultMemoryMap(&first), S_OK);
    const auto* bytes = static_cast<const std::uint8_t*>(first.array()->data);
    EXPECT_TRUE(std::equal(bytes, bytes + 256, DefaultImage().begin()));

    VARIANT_BOOL answer = VARIANT_FALSE;
    EXPECT_EQ(d->RecognizeDump(first, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    // RecognizeDump answers false for the factory image with byte 123 set to 2, and for an array
    // of only 255 bytes.
    Bytes other = DefaultImage();
    other[123] = 2;  // the stand-alone transmitter's
    EXPECT_EQ(d->RecognizeDump(Image(other).variant(), &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE);
    EXPECT_EQ(d->RecognizeDump(Image(DefaultImage(), 255).variant(), &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE);

    ComPtr<IParamVault_> vault;
    ASSERT_EQ(createInstance(CLSID_ParamVault, vault), S_OK);
    // A set is recognised by the Transmitter key holding the value with its case as written. The
    // same value under DeviceType is refused, as are other values under Transmitter.
    const struct {
        const char16_t* key;
        const char16_t* value;
        bool recognised;
    } sets[] = {
        {u"Transmitter", u"Pindrel Morlit", true},
        {u"Transmitter", u"Pindrel morlit", false},
        {u"Transmitter", u"Pindrel Standalone", false},
        {u"DeviceType", u"Pindrel Morlit", false},
    };
    for (const auto& s : sets) {
        vault->Clear();
        vault->put_ParameterValue(BStr(s.key), BStr(s.value));
        EXPECT_EQ(d->RecognizeParamVault(vault.get(), &answer), S_OK);
        EXPECT_EQ(answer == VARIANT_TRUE, s.recognised) << QString::fromUtf16(s.value).toStdString();
    }
    // The module is unregistered with -u, and that run must also return 0.
    ASSERT_EQ(tarselsa::test::runRegsvr({"-u", module}), 0);
}

}  // namespace
