// The Morlit-2M control and module as the host meets them: registration, the descriptor, the
// control driven through its dispatch contract, its pages, key lists and dialogs scripted, and
// the key reading through the simulator.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "morlit2mtestsupport.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "common/components/devicecontrolfactory.h"
#include "eepromimage/tests/testsupport.h"
#include "interfaces/devicecomponent.h"
#include "interfaces/paramvault.h"
#include "morlit2mcomponentctrl.h"
#include "morlit2mmemorymap.h"
#include "platform/base/clock.h"
#include "platform/com.h"
#include "platform/registry/testregistry.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/render.h"
#include "platform/ui/windowmessage.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using platform::ui::Answer;

namespace {

using morlit2mtest::errorOf;
using morlit2mtest::keyText;

// The class id that the module's registration must list as its only device component.
constexpr CLSID kDescriptor = makeGuid("{BE8360BC-4FC1-4EF7-BE31-30D5D184FDB7}");
const QString kAreaFlagText = QStringLiteral("Некорректное значенияе флага использования двух областей!!!");
// kReadHeader precedes the table's error text in the box shown when loading an image finds a bad
// key table.
const QString kReadHeader = QStringLiteral("Ошибка считывания карты памяти:\n");
const QString kSixteenDigits =
    QStringLiteral("Серийный номер TouchMemory-ключа должен состоять из шестнадцати шестнадцатиричных цифр!!!");

// kKeyA and kKeyB carry matching checksums, so they are valid area-key numbers that differ from
// each other.
const QString kKeyA = keyText({0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
const QString kKeyB = keyText({0x01, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x01});

// Places a key number straight into the image at offset 10 + 8 × slot and leaves byte 66 alone.
// This bypasses the table's duplicate and area rules, so tests can build tables the control has to
// cope with.
void putKey(std::uint8_t* image, int slot, const QString& text)
{
    std::array<std::uint8_t, 8> bytes{};
    ASSERT_TRUE(TMorlit2MTouchMemoryKeysHEXCode_::ParseKeyText(text, bytes));
    std::copy(bytes.begin(), bytes.end(), image + 10 + 8 * slot);
}

// The host's image array, shared with the control.
class Image {
public:
    // Makes a 256-byte VT_UI1 array and keeps it locked until destruction, so data() stays valid
    // while the control works on the same memory.
    explicit Image(const std::array<std::uint8_t, 256>& bytes = NMorlit2M_::DefaultImage())
    {
        safeArrayCreate(VT_UI1, 0, 256, &m_array);
        safeArrayLock(m_array);
        std::copy(bytes.begin(), bytes.end(), data());
    }
    ~Image()
    {
        safeArrayUnlock(m_array);
        safeArrayDestroy(m_array);
    }
    // The control gets the array itself rather than a copy. The tests see the control's writes
    // (the forced signature, the cleared flags) through data().
    Variant variant() const { return Variant::sharingArray(m_array); }
    std::uint8_t* data() const { return static_cast<std::uint8_t*>(m_array->data); }
    std::vector<std::uint8_t> copy() const { return {data(), data() + 256}; }

private:
    SafeArray* m_array = nullptr;
};

// Stands for the host's view: records the messages, answers the COM port.
class Host : public QWidget, public platform::ui::MessageHandler {
public:
    // The number answered to WM_GET_SERIAL_PORT; 0 leads the control to ask for a COM port.
    int port = 0;
    std::vector<std::pair<unsigned, intptr_t>> messages;
    // Records every message with its lParam, and answers only the serial-port query. Returning
    // nullopt leaves every other message unhandled.
    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t, intptr_t lParam) override
    {
        messages.emplace_back(msg, lParam);
        return msg == platform::ui::WM_GET_SERIAL_PORT ? std::optional<intptr_t>(port) : std::nullopt;
    }
    int count(unsigned msg) const
    {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [msg](auto& m) { return m.first == msg; }));
    }
};

// A parameter set that keeps the order of its writes.
class OrderedVault final : public ComObject<IParamVault_> {
public:
    // Every successful put in call order, repeats included. The order matters to the
    // DeviceType-first check, and repeats decide which value reads back.
    std::vector<std::pair<QString, QString>> puts;
    bool failClear = false;
    std::set<QString> refused;  // names whose put fails
    HRESULT Invoke(DISPID, std::uint16_t, std::vector<Variant>&, Variant*, ExcepInfo*) override { return E_NOTIMPL; }
    HRESULT LoadFromFile(const BStr&, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT SaveToFile(const BStr&) override { return E_NOTIMPL; }
    // Answers the last value put under the name, or an empty BStr when the name was never put.
    HRESULT get_ParameterValue(const BStr& name, BStr* value) override
    {
        *value = BStr();
        for (const auto& [k, v] : puts)
            if (k == name.toQString())
                *value = BStr::fromQString(v);
        return S_OK;
    }
    // A refused name fails with E_INVALIDARG and is not recorded, so value() then shows it absent.
    HRESULT put_ParameterValue(const BStr& name, const BStr& value) override
    {
        if (refused.contains(name.toQString()))
            return E_INVALIDARG;
        puts.emplace_back(name.toQString(), value.toQString());
        return S_OK;
    }
    // Clear drops every earlier put unless failClear is set, in which case it fails with E_FAIL
    // and keeps them.
    HRESULT Clear() override
    {
        if (failClear)
            return E_FAIL;
        puts.clear();
        return S_OK;
    }
    // Gives the last value put under the key, or nullopt if none was.
    std::optional<QString> value(const QString& key) const
    {
        std::optional<QString> v;
        for (const auto& [k, val] : puts)
            if (k == key)
                v = val;
        return v;
    }
};

class Morlit2M : public testing::Test {
protected:
    // Creates the control through the factory, reaches the concrete control through its widget and
    // parents it to host, so the control's messages reach Host.
    void SetUp() override
    {
        tarselsa::test::application();
        ASSERT_EQ(CreateDeviceControl<CMorlit2MComponentCtrl_>(IDispatch::iid, dispatch.putVoid()), S_OK);
        widget = dispatch.as<IControlWidget_>();
        control = static_cast<CMorlit2MComponentCtrl_*>(widget->Widget());
        ASSERT_EQ(widget->SetParentWidget(&host), S_OK);
    }
    void TearDown() override
    {
        // Unparents the control, then checks that every answer queued for a message box was used.
        widget->SetParentWidget(nullptr);
        EXPECT_EQ(boxes.pendingAnswers(), 0u);
    }

    // Calls a dispatch method, expects S_OK, and gives true only for a VARIANT_TRUE result.
    bool call(DISPID id, std::vector<Variant> args)
    {
        Variant result;
        EXPECT_EQ(dispatchCall(dispatch.get(), id, DISPATCH_METHOD, std::move(args), &result), S_OK);
        return result.boolVal() == VARIANT_TRUE;
    }
    bool load(const Image& image) { return call(DISPID_DeviceComponent_LoadFromMemoryMap, {image.variant()}); }
    bool save(const Image& image)
    {
        // The destination is passed as a one-byte variant holding dstFile.
        return call(DISPID_DeviceComponent_SaveToMemoryMap, {image.variant(), Variant(std::uint8_t(dstFile))});
    }
    bool saveSet(OrderedVault& vault)
    {
        return call(DISPID_DeviceComponent_SaveToParamVault, {Variant(static_cast<IUnknown*>(&vault))});
    }
    bool loadSet(OrderedVault& vault)
    {
        return call(DISPID_DeviceComponent_LoadFromParamVault, {Variant(static_cast<IUnknown*>(&vault))});
    }
    QStringList texts(QListWidget* list) const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    TMorlit2MAreasPropPage_& areas() { return control->AreasPage(); }

    // Any message box or modal dialog without a queued answer or script fails the test with its
    // description.
    platform::ui::MessageBoxRecorder boxes{[](const QString& what) { ADD_FAILURE() << what.toStdString(); }};
    platform::ui::ModalDialogScript dialogs{[](const QString& what) { ADD_FAILURE() << what.toStdString(); }};
    platform::reg::ScopedTestRegistry registry;
    Host host;
    ComPtr<IDispatch> dispatch;
    ComPtr<IControlWidget_> widget;
    CMorlit2MComponentCtrl_* control = nullptr;
};

TEST_F(Morlit2M, DefaultImageShowsItsMeaningAndFormsBackUnchanged)
{
    Image image;
    // The default image loads with no box and no change notice.
    ASSERT_TRUE(load(image));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(host.count(platform::ui::WM_DEVICE_MODIFIED), 0);

    auto& device = control->DevicePage();
    EXPECT_EQ(device.Traffic().FramesEdit().GetValue(), 5);
    EXPECT_EQ(device.Traffic().PackagesEdit().GetValue(), 3);
    EXPECT_EQ(device.Traffic().AutoTestEdit().GetValue(), 60);
    EXPECT_EQ(device.CSProperties().FormatEdit().GetValue(), 1792);
    EXPECT_EQ(device.CSProperties().GetZMFVersion(), fvZMF);

    // Zones: codes AI..AL on frequency 2; zone 3 with both delays of 150 s; zone 4 a 24-hour zone.
    auto& zones = control->ZonesPage();
    const char* alarms[4] = {"AI", "AJ", "AK", "AL"};
    for (int z = 1; z <= 4; ++z) {
        auto* zone = zones.Zone(z);
        EXPECT_EQ(zone->Event(0)->CodeEdit()->GetCode(), QLatin1String(alarms[z - 1]));
        EXPECT_EQ(zone->Event(0)->FrequencyCombo()->GetFrequency(), 2);
        EXPECT_EQ(zone->Event(1)->CodeEdit()->GetCode(), QStringLiteral("RY"));
        EXPECT_EQ(zone->Criterion()->GetValue(), 16);
        EXPECT_EQ(zone->InitialState()->GetInitialState(), 0);
    }
    EXPECT_EQ(zones.Zone(3)->Entrance()->GetValue(), 150);
    EXPECT_EQ(zones.Zone(3)->Exit()->GetValue(), 150);
    EXPECT_TRUE(zones.Zone(4)->Hour24()->isChecked());
    EXPECT_FALSE(zones.Zone(4)->Entrance()->isEnabled());
    EXPECT_EQ(zones.Zone(4)->Filter()->GetValue(), 30);
    EXPECT_EQ(zones.ArmDisarmCriterion()->GetValue(), 16);

    // Areas: SF on frequency 1, PC on frequency 2; one area, every zone in area 1, no key.
    for (int a = 1; a <= 2; ++a) {
        EXPECT_EQ(areas().Area(a)->Event(8)->CodeEdit()->GetCode(), QStringLiteral("SF"));
        EXPECT_EQ(areas().Area(a)->Event(8)->FrequencyCombo()->GetFrequency(), 1);
        EXPECT_EQ(areas().Area(a)->Event(0)->CodeEdit()->GetCode(), QStringLiteral("PC"));
        EXPECT_EQ(areas().Area(a)->Event(0)->FrequencyCombo()->GetFrequency(), 2);
        EXPECT_EQ(areas().Area(a)->Event(10)->CodeEdit()->GetCode(), QStringLiteral("SN"));
        EXPECT_EQ(areas().Area(a)->ObjectNumber()->GetValue(), 1);
    }
    EXPECT_FALSE(areas().TwoAreas()->isChecked());
    EXPECT_EQ(texts(areas().ZoneList(1)), (QStringList{"Шлейф 1", "Шлейф 2", "Шлейф 3", "Шлейф 4"}));
    EXPECT_EQ(areas().ZoneList(2)->count(), 0);
    EXPECT_EQ(areas().KeyList(1)->count(), 0);
    EXPECT_FALSE(areas().Area(2)->isEnabled());
    EXPECT_EQ(areas().MasterKey()->GetText(), QStringLiteral("0000000000000000"));

    // Forming the pages back into the same array must give the default image byte for byte.
    ASSERT_TRUE(save(image));
    const auto& expected = NMorlit2M_::DefaultImage();
    EXPECT_EQ(image.copy(), std::vector<std::uint8_t>(expected.begin(), expected.end()));

    // The pages and the key dialog as pictures.
    auto* sheet = control->Sheet().tabWidget();
    ASSERT_EQ(sheet->count(), 3);
    const char* names[3] = {"morlit2m-device.png", "morlit2m-zones.png", "morlit2m-areas.png"};
    EXPECT_EQ(sheet->tabText(0), QStringLiteral("Прибор"));
    EXPECT_EQ(sheet->tabText(1), QStringLiteral("Шлейфы"));
    EXPECT_EQ(sheet->tabText(2), QStringLiteral("Области"));
    control->resize(910, 680);
    for (int i = 0; i < 3; ++i) {
        control->Sheet().setActivePage(i);
        EXPECT_TRUE(platform::ui::renderToTestOutput(control, QString::fromLatin1(names[i])));
    }
    // The add dialog is scripted: its two buttons must lie below the key edit and more than four
    // pixels above the dialog's bottom edge. It is then rejected, so the table stays as it was.
    auto& dialog = areas().KeyList(1)->AddDialog();
    dialogs.push([&dialog](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Добавление TouchMemory-ключа"));
        // The buttons sit below the key edit, inside the dialog.
        for (const QPushButton* b : {dialog.WriteButton(), dialog.CloseButton()}) {
            EXPECT_GT(b->geometry().top(), dialog.KeyEdit()->geometry().bottom());
            EXPECT_LT(b->geometry().bottom(), d->height() - 4);
        }
        EXPECT_TRUE(platform::ui::renderToTestOutput(d, QStringLiteral("morlit2m-key-dialog.png")));
        d->reject();
    });
    dialog.Run();
}

TEST_F(Morlit2M, BindingForcesTheFixedBytesWithoutANotice)
{
    auto bytes = NMorlit2M_::DefaultImage();
    // A wrong signature letter, a changed tail 248..255 and a byte inside the image.
    bytes[3] = 'x';
    for (int i = 248; i < 256; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    bytes[200] = 0x5A;  // unused bytes stay
    Image image(bytes);
    // Loading forces bytes 0..9 and 248..255 back and keeps byte 200, with no box and no change
    // notice.
    ASSERT_TRUE(load(image));
    EXPECT_EQ(image.data()[3], '-');
    EXPECT_EQ(image.data()[250], 0xFF);
    EXPECT_EQ(image.data()[200], 0x5A);
    EXPECT_EQ(host.count(platform::ui::WM_DEVICE_MODIFIED), 0);
}

// Keys 1 and 3 marked for area 2 while the panel has one area: one message, both keys listed in
// area 1, the stray bits cleared, and the host told once the load is over.
TEST_F(Morlit2M, StrayAreaBitsAreClearedAndReportedOnce)
{
    auto bytes = NMorlit2M_::DefaultImage();
    Image image(bytes);
    putKey(image.data(), 1, kKeyA);
    putKey(image.data(), 3, kKeyB);
    // 0x05 sets the area bits of slots 1 and 3 but not 0x80, so the table is inconsistent.
    image.data()[66] = 0x05;
    boxes.expect(Answer::Ok, kReadHeader + kAreaFlagText);
    // The load answers false and shows exactly one box. It also clears byte 66, lists both keys in
    // area 1 and sends one change notice.
    EXPECT_FALSE(load(image));
    EXPECT_EQ(image.data()[66], 0x00);
    EXPECT_EQ(texts(areas().KeyList(1)),
              (QStringList{QStringLiteral("TM-ключ 1: ") + kKeyA, QStringLiteral("TM-ключ 3: ") + kKeyB}));
    EXPECT_FALSE(areas().TwoAreas()->isChecked());
    EXPECT_EQ(host.count(platform::ui::WM_DEVICE_MODIFIED), 1);

    // Loading again lists the same keys once each (the lists are emptied first), with no message.
    host.messages.clear();
    EXPECT_TRUE(load(image));
    EXPECT_EQ(areas().KeyList(1)->count(), 2);
    EXPECT_EQ(host.count(platform::ui::WM_DEVICE_MODIFIED), 0);

    // The corrected table is saved to a set with key 1's number and key 3 in area 1.
    auto vaultHolder = makeComObject<OrderedVault>();
    OrderedVault& vault = *vaultHolder;
    EXPECT_TRUE(saveSet(vault));
    EXPECT_EQ(vault.value("FirstTouchMemoryKeySerialNumber"), kKeyA);
    EXPECT_EQ(vault.value("ThirdTouchMemoryKeyArea"), QStringLiteral("1"));
}

TEST_F(Morlit2M, ASlotWithAWrongChecksumIsClearedAndTheOthersListed)
{
    Image image;
    putKey(image.data(), 2, kKeyA);
    putKey(image.data(), 5, kKeyB);
    // Offset 26 is slot 2's first byte, so flipping one bit spoils that slot's checksum.
    image.data()[10 + 16] ^= 0x01;
    boxes.expect(Answer::Ok,
                 kReadHeader + QStringLiteral("У серийного номера TouchMemory-ключа не сошлась контрольная сумма!!!"));
    // The load answers false, zeroes slot 2's eight bytes (26..33), still lists key 5 and sends
    // one change notice.
    EXPECT_FALSE(load(image));
    EXPECT_TRUE(std::all_of(image.data() + 26, image.data() + 34, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(texts(areas().KeyList(1)), (QStringList{QStringLiteral("TM-ключ 5: ") + kKeyB}));
    EXPECT_EQ(host.count(platform::ui::WM_DEVICE_MODIFIED), 1);
}

// A key list shows every key it can read: a slot spoilt behind the control is left out, the keys
// after it are still listed (so the installer can still delete them).
TEST_F(Morlit2M, KeyListGoesOnPastASlotItCannotRead)
{
    Image image;
    putKey(image.data(), 2, kKeyA);
    putKey(image.data(), 5, kKeyB);
    ASSERT_TRUE(load(image));
    // The slot is spoilt after loading, so only RefreshKeys meets it. The list skips it without a
    // box and keeps key 5.
    image.data()[10 + 16] ^= 0x01;
    areas().KeyList(1)->RefreshKeys();
    EXPECT_EQ(texts(areas().KeyList(1)), (QStringList{QStringLiteral("TM-ключ 5: ") + kKeyB}));
}

TEST_F(Morlit2M, ParameterSetCarriesDeviceTypeFirstAndNoDate)
{
    Image image;
    putKey(image.data(), 0, kKeyA);
    ASSERT_TRUE(load(image));
    auto vaultHolder = makeComObject<OrderedVault>();
    OrderedVault& vault = *vaultHolder;
    // These earlier entries must be gone after saving, which shows the set is cleared before it is
    // written.
    vault.puts = {{"Date", "x"}, {"ProgMode", "Direct"}};
    ASSERT_TRUE(saveSet(vault));
    ASSERT_FALSE(vault.puts.empty());
    EXPECT_EQ(vault.puts.front(), std::make_pair(QStringLiteral("DeviceType"), QStringLiteral("Morlit-2M")));
    EXPECT_FALSE(vault.value("Date"));
    EXPECT_FALSE(vault.value("ProgMode"));
    EXPECT_EQ(vault.value("MasterTouchMemoryKeySerialNumber"), kKeyA);
    EXPECT_EQ(vault.value("SecondAreaUsingFlag"), QStringLiteral("False"));
    EXPECT_EQ(vault.value("FourthZoneArea"), QStringLiteral("1"));
    EXPECT_EQ(vault.value("FirstZone24HourFlag"), QStringLiteral("True"));
    EXPECT_EQ(vault.value("FourthZone24HourFlag"), QStringLiteral("False"));
    EXPECT_EQ(vault.value("SixthTouchMemoryKeySerialNumber"), QStringLiteral("0000000000000000"));
    EXPECT_EQ(vault.value("SixthTouchMemoryKeyArea"), QStringLiteral("1"));
    EXPECT_EQ(vault.value("FirstAreaSeizureGroupArrivalEventCodeEventCode"), QStringLiteral("SN"));

    // A key table spoilt after the load: the save is refused with the message, not half written.
    image.data()[10 + 8 * 4] = 0x01;
    image.data()[10 + 8 * 4 + 7] = 0x01;
    boxes.expect(Answer::Ok, QStringLiteral("У серийного номера TouchMemory-ключа не сошлась контрольная сумма!!!"));
    EXPECT_FALSE(saveSet(vault));

    auto refusingHolder = makeComObject<OrderedVault>();
    OrderedVault& refusing = *refusingHolder;
    // A set that refuses Clear makes the save fail with one box; its text is not checked.
    refusing.failClear = true;
    boxes.expect(Answer::Ok);
    EXPECT_FALSE(saveSet(refusing));
}

// Whichever key the set refuses, the save fails with a message; the keys after it are still written.
TEST_F(Morlit2M, EveryKeyTheSetRefusesFailsTheSave)
{
    Image image;
    putKey(image.data(), 0, kKeyA);
    putKey(image.data(), 3, kKeyB);
    ASSERT_TRUE(load(image));
    auto allHolder = makeComObject<OrderedVault>();
    ASSERT_TRUE(saveSet(*allHolder));
    // Holds every name and value of a full save in order, and each run below refuses exactly one
    // of them.
    const auto all = allHolder->puts;
    ASSERT_GT(all.size(), 100u);
    for (const auto& [key, value] : all) {
        SCOPED_TRACE(key.toStdString());
        auto holder = makeComObject<OrderedVault>();
        holder->refused = {key};
        boxes.expect(Answer::Ok);
        EXPECT_FALSE(saveSet(*holder));
        EXPECT_EQ(boxes.pendingAnswers(), 0u);
        EXPECT_FALSE(holder->value(key));
        // After a refused name, the save goes on to the end, so the last pair is still written.
        // The first and last names are skipped here, because refusing the last leaves nothing
        // after it and refusing the first (DeviceType) is not checked for it.
        if (key != all.back().first && key != all.front().first) {
            EXPECT_EQ(holder->value(all.back().first), all.back().second);
        }
    }
}

TEST_F(Morlit2M, ParameterSetLoadsAreasZonesAndKeys)
{
    Image image;
    ASSERT_TRUE(load(image));
    auto vaultHolder = makeComObject<OrderedVault>();
    OrderedVault& vault = *vaultHolder;
    // The set's order does not match the table's. The zero key 4 raises no box, and only the
    // master text "12345" gives the one expected box. The load still answers true and sends no
    // change notice.
    vault.puts = {
        {"SecondAreaUsingFlag", "True"},
        {"ThirdZoneArea", "2"},
        {"FirstZoneArea", "1"},
        {"FirstTouchMemoryKeySerialNumber", kKeyA.toLower()},
        {"FirstTouchMemoryKeyArea", "2"},
        {"SecondTouchMemoryKeySerialNumber", kKeyB},  // no area key: not loaded
        {"ThirdTouchMemoryKeySerialNumber", kKeyB},
        {"ThirdTouchMemoryKeyArea", "3"},  // any other text: area 1
        {"FourthTouchMemoryKeySerialNumber", "0000000000000000"},
        {"FourthTouchMemoryKeyArea", "1"},
        {"MasterTouchMemoryKeySerialNumber", "12345"},  // not a key number
    };
    boxes.expect(Answer::Ok, kSixteenDigits);
    EXPECT_TRUE(loadSet(vault));
    EXPECT_TRUE(areas().TwoAreas()->isChecked());
    EXPECT_EQ(texts(areas().ZoneList(2)), QStringList{"Шлейф 3"});
    EXPECT_EQ(texts(areas().KeyList(2)), QStringList{QStringLiteral("TM-ключ 1: ") + kKeyA});
    EXPECT_EQ(texts(areas().KeyList(1)), QStringList{QStringLiteral("TM-ключ 3: ") + kKeyB});
    EXPECT_EQ(host.count(platform::ui::WM_DEVICE_MODIFIED), 0);

    // The key's own number in lower case loads again (only its area is set).
    vault.puts = {{"FirstTouchMemoryKeySerialNumber", kKeyA.toLower()}, {"FirstTouchMemoryKeyArea", "2"}};
    EXPECT_TRUE(loadSet(vault));

    // After saving, byte 66 is 0x81: mode plus slot 1's area-2 bit. Bit 0x80 of a zone's first
    // byte marks area 2, set for zone 3 (146) and clear for zone 1 (120).
    ASSERT_TRUE(save(image));
    EXPECT_EQ(image.data()[66], 0x81);
    EXPECT_EQ(image.data()[146] & 0x80, 0x80);
    EXPECT_EQ(image.data()[120] & 0x80, 0x00);
}

// The master key from a set reaches the table as it stands: like keys 1 to 6, it is refused at
// any length but 16, never cut or padded to 16 digits.
TEST_F(Morlit2M, MasterKeyFromASetIsRefusedAtAnyLengthButSixteen)
{
    Image image;
    putKey(image.data(), 0, kKeyB);
    ASSERT_TRUE(load(image));
    struct Case {
        QString stored;
        bool taken;
    };
    // A text one digit too long, one too short, an empty text and a valid number. Only the valid
    // one replaces the master key. The others raise kSixteenDigits and leave kKeyB in the table
    // and on the page.
    const Case cases[] = {
        {kKeyA + QStringLiteral("0"), false}, {kKeyA.left(15), false}, {QString(), false}, {kKeyA, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        auto vaultHolder = makeComObject<OrderedVault>();
        vaultHolder->puts = {{"MasterTouchMemoryKeySerialNumber", c.stored}};
        if (!c.taken)
            boxes.expect(Answer::Ok, kSixteenDigits);
        EXPECT_TRUE(loadSet(*vaultHolder));
        const QString master = c.taken ? kKeyA : kKeyB;
        EXPECT_EQ(TMorlit2MTouchMemoryKeysHEXCode_(image.data() + 10).GetKeyText(0), master);
        EXPECT_EQ(areas().MasterKey()->GetText(), master);
    }
}

// Context menu states for the selection.
TEST_F(Morlit2M, KeyListMenuFollowsTheSelection)
{
    Image image;
    putKey(image.data(), 1, kKeyA);
    putKey(image.data(), 2, kKeyB);
    ASSERT_TRUE(load(image));
    auto* list = areas().KeyList(1);
    using L = TMorlit2MTouchMemoryKeysListBox_;
    // Reads the enabled state of edit, delete, add and copy, in that order.
    const auto enabled = [list] {
        return std::vector<bool>{list->IsCommandEnabled(L::ID_EDIT), list->IsCommandEnabled(L::ID_DELETE),
                                 list->IsCommandEnabled(L::ID_ADD), list->IsCommandEnabled(L::ID_COPY)};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, true, false}));
    list->item(0)->setSelected(true);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false}));
    list->item(1)->setSelected(true);
    // Two keys selected: editing needs a single key, while deleting takes several.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, true, false}));
    // Copying to another area is offered only in two-area mode with one key selected.
    areas().TwoAreas()->click();
    list->item(1)->setSelected(false);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
}

// Editing key 3: Cancel leaves it exactly as it was, also when its slot could not be read;
// writing it to another defined slot asks first and leaves slot 3 empty.
TEST_F(Morlit2M, EditDialogChangesTheTableOnlyOnWrite)
{
    Image image;
    image.data()[66] = 0x80;
    putKey(image.data(), 3, kKeyA);
    putKey(image.data(), 5, kKeyB);
    // Key 3 in area 2, with mode 0x80 already set in the image.
    image.data()[66] |= 0x04;  // key 3 in area 2
    ASSERT_TRUE(load(image));
    auto& edit = areas().KeyList(2)->EditDialog();

    const auto before = image.copy();
    dialogs.push([](QDialog* d) {
        auto* dlg = static_cast<TMorlit2MTouchMemoryKeyDlgBase_*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Изменение TouchMemory-ключа"));
        EXPECT_EQ(dlg->KeyEdit()->GetText(), kKeyA);
        EXPECT_TRUE(dlg->DeleteButton()->isVisible());
        dlg->CloseButton()->click();
    });
    EXPECT_EQ(edit.EditKey(3), QDialog::Rejected);
    EXPECT_EQ(image.copy(), before);

    // A slot whose checksum went bad: the dialog starts as for an empty slot; Cancel keeps the bytes.
    image.data()[10 + 24] ^= 0xFF;
    const auto spoilt = image.copy();
    dialogs.push([](QDialog* d) {
        auto* dlg = static_cast<TMorlit2MTouchMemoryKeyDlgBase_*>(d);
        EXPECT_FALSE(dlg->DeleteButton()->isVisible());
        dlg->CloseButton()->click();
    });
    // The unreadable slot opens like an empty one, with no delete button. Cancel leaves even the
    // spoilt bytes as they were.
    edit.EditKey(3);
    EXPECT_EQ(image.copy(), spoilt);
    image.data()[10 + 24] ^= 0xFF;

    // Written back to its own slot: no question.
    dialogs.push([](QDialog* d) { static_cast<TMorlit2MTouchMemoryKeyDlgBase_*>(d)->WriteButton()->click(); });
    EXPECT_EQ(edit.EditKey(3), QDialog::Accepted);
    EXPECT_EQ(image.copy(), before);

    // Moved onto slot 5 (defined): the overwrite question, Yes; slot 3 ends empty.
    dialogs.push([](QDialog* d) {
        auto* dlg = static_cast<TMorlit2MTouchMemoryKeyDlgBase_*>(d);
        dlg->KeyComboBox()->setCurrentIndex(dlg->KeyComboBox()->findData(5));
        dlg->WriteButton()->click();
    });
    boxes.expect(Answer::Yes, QStringLiteral("TouchMemory-ключ с этим номером уже определён.\nВы точно уверены, что "
                                             "хотите перезаписать его?"));
    EXPECT_EQ(edit.EditKey(3), QDialog::Accepted);
    TMorlit2MTouchMemoryKeysHEXCode_ keys(image.data() + 10);
    EXPECT_TRUE(keys.IsKeyEmpty(3));
    EXPECT_EQ(keys.GetKeyText(5), kKeyA);
    EXPECT_EQ(keys.GetKeyArea(5), 2);
    // Slot 3's area bit 0x04 is gone, and slot 5's bit 0x10 is set because the moved key kept area
    // 2.
    EXPECT_EQ(image.data()[66], 0x80 | 0x10);
    EXPECT_EQ(texts(areas().KeyList(2)), QStringList{QStringLiteral("TM-ключ 5: ") + kKeyA});

    // "Удалить" with Yes empties the slot.
    dialogs.push([](QDialog* d) { static_cast<TMorlit2MTouchMemoryKeyDlgBase_*>(d)->DeleteButton()->click(); });
    // Deleting asks first, and Yes empties slot 5 and clears its area bit.
    boxes.expect(Answer::Yes);
    EXPECT_EQ(edit.EditKey(5), QDialog::Accepted);
    EXPECT_TRUE(keys.IsKeyEmpty(5));
    EXPECT_EQ(image.data()[66], 0x80);
    EXPECT_EQ(areas().KeyList(2)->count(), 0);
}

TEST_F(Morlit2M, AddAndCopyDialogs)
{
    Image image;
    image.data()[66] = 0x80;
    putKey(image.data(), 0, kKeyA);
    ASSERT_TRUE(load(image));
    auto* list = areas().KeyList(1);
    // Key 2, then a refused master number, then key 5 without closing the dialog.
    dialogs.push([](QDialog* d) {
        auto* dlg = static_cast<TMorlit2MTouchMemoryKeyDlgBase_*>(d);
        auto* keys = dlg->KeyComboBox();
        // The master key in slot 0 is defined, so the slot list offers only 1..6.
        EXPECT_EQ(keys->count(), 6);  // slots 1..6; the master key is defined
        keys->setCurrentIndex(keys->findData(2));
        dlg->KeyEdit()->SetText(kKeyB);
        dlg->WriteButton()->click();
        // Once written, slot 2 is defined and leaves the list of free slots.
        EXPECT_EQ(keys->findData(2), -1);
        keys->setCurrentIndex(keys->findData(5));
        dlg->KeyEdit()->SetText(kKeyA);
        dlg->WriteButton()->click();
        // Writing the master key's number into slot 5 is refused with a box, and the dialog stays
        // open for another try.
        EXPECT_TRUE(dlg->isVisible());
        dlg->CloseButton()->click();
    });
    boxes.expect(Answer::Ok, QStringLiteral("Мастер-ключ не может быть назначен TouchMemory-ключом для области!!!"));
    list->OnCommand(TMorlit2MTouchMemoryKeysListBox_::ID_ADD);
    EXPECT_EQ(texts(list), QStringList{QStringLiteral("TM-ключ 2: ") + kKeyB});
    // One change notice for the single key written.
    EXPECT_EQ(host.count(platform::ui::WM_DEVICE_MODIFIED), 1);

    // Copy key 2 to area 2: only "Область 2" and only empty slots 1..6.
    list->item(0)->setSelected(true);
    dialogs.push([](QDialog* d) {
        auto* dlg = static_cast<TMorlit2MTouchMemoryKeyDlgBase_*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Копирование TouchMemory-ключа"));
        ASSERT_EQ(dlg->AreaComboBox()->count(), 1);
        EXPECT_EQ(dlg->AreaComboBox()->itemText(0), QStringLiteral("Область 2"));
        // The copy dialog offers neither the master slot nor slot 2, which already holds the key.
        // The number is fixed, so the key edit is disabled.
        EXPECT_EQ(dlg->KeyComboBox()->findData(0), -1);
        EXPECT_EQ(dlg->KeyComboBox()->findData(2), -1);
        EXPECT_FALSE(dlg->KeyEdit()->isEnabled());
        dlg->KeyComboBox()->setCurrentIndex(dlg->KeyComboBox()->findData(4));
        dlg->WriteButton()->click();
    });
    list->OnCommand(TMorlit2MTouchMemoryKeysListBox_::ID_COPY);
    EXPECT_EQ(texts(areas().KeyList(2)), QStringList{QStringLiteral("TM-ключ 4: ") + kKeyB});

    // Every slot defined: "Добавить" says so and closes.
    TMorlit2MTouchMemoryKeysHEXCode_ keys(image.data() + 10);
    for (int n : {1, 3, 5, 6})
        keys.SetKey({keyText({0x01, std::uint8_t(n), 0, 0, 0, 0, 0}), n, 1});
    boxes.expect(Answer::Ok, QStringLiteral("Все возможные TouchMemory-ключи уже определены!!!"));
    // Slots 1 to 6 are now defined. Adding shows the box and Run answers Accepted without opening
    // a dialog.
    EXPECT_EQ(list->AddDialog().Run(), QDialog::Accepted);
}

// The key dialogs' key edit takes a valid key by Ctrl+V as every masked edit does: as its sixteen
// digits, as an edit shows it (pairs of digits and blanks) or in pairs between ':' or '-', at the
// caret or over the whole text.
TEST_F(Morlit2M, KeyDialogsKeyEditTakesAPastedKey)
{
    Image image;
    image.data()[66] = 0x80;
    putKey(image.data(), 0, kKeyA);  // the add dialog starts on key 1, area 1
    ASSERT_TRUE(load(image));
    // Builds kKeyB as two-digit pairs joined by the separator, e.g. "01 AA ..." with a space.
    const auto inPairs = [](QChar separator) {
        QString text;
        for (int i = 0; i < kKeyB.size(); i += 2)
            text += (i ? QString(separator) : QString()) + kKeyB.mid(i, 2);
        return text;
    };
    const QString spaced = inPairs(QLatin1Char(' '));
    struct Case {
        QString clip;
        bool wholeText;
    };
    const Case cases[] = {{kKeyB, false},
                          {kKeyB.toLower(), true},
                          {spaced, false},
                          {spaced, true},
                          {inPairs(QLatin1Char(':')), false},
                          {inPairs(QLatin1Char('-')).toLower(), true}};
    auto* list = areas().KeyList(1);
    TMorlit2MTouchMemoryKeysHEXCode_ keys(image.data() + 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.toStdString());
        dialogs.push([&c](QDialog* d) {
            auto* dlg = static_cast<TMorlit2MTouchMemoryKeyDlgBase_*>(d);
            dlg->KeyComboBox()->setCurrentIndex(dlg->KeyComboBox()->findData(3));
            THEXValueEdit_* edit = dlg->KeyEdit()->HexEdit();
            edit->setFocus();
            // As a display sends it: the key's letter comes with Ctrl.
            const auto ctrl = [edit](Qt::Key key) {
                const QString letter = QString(QChar(key)).toLower();
                QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, letter);
                QApplication::sendEvent(edit, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, letter);
                QApplication::sendEvent(edit, &release);
            };
            // Ctrl+A selects the whole text so the paste replaces it. Otherwise the caret sits at
            // the start.
            if (c.wholeText)
                ctrl(Qt::Key_A);
            else
                edit->setCursorPosition(0);
            QGuiApplication::clipboard()->setText(c.clip);
            ctrl(Qt::Key_V);
            EXPECT_EQ(dlg->KeyEdit()->GetText(), kKeyB);
            EXPECT_TRUE(platform::ui::renderToTestOutput(dlg, QStringLiteral("morlit2m-key-pasted.png")));
            dlg->WriteButton()->click();
            dlg->CloseButton()->click();
        });
        list->OnCommand(TMorlit2MTouchMemoryKeysListBox_::ID_ADD);
        EXPECT_EQ(dialogs.pendingSteps(), 0u);
        EXPECT_EQ(keys.GetKeyText(3), kKeyB);
        EXPECT_EQ(texts(list), QStringList{QStringLiteral("TM-ключ 3: ") + kKeyB});
        // Each case starts from an empty slot 3 and a refreshed list, so the next paste is checked
        // on its own.
        keys.ClearKey(3);
        list->RefreshKeys();
    }
}

// The key dialogs have no default button: Return or Enter in the key edit presses none (no read of
// a key starts through the programmer), and the typed key stays.
TEST_F(Morlit2M, ReturnInAKeyDialogPressesNoButton)
{
    Image image;
    // Two-area mode and zone 2 in area 2, so the copy dialog has a target area.
    image.data()[66] = 0x80 | 0x01;  // two areas
    putKey(image.data(), 1, kKeyA);
    image.data()[133] |= 0x80;
    ASSERT_TRUE(load(image));
    auto* list = areas().KeyList(1);
    const auto typeAndReturn = [](QDialog* d) {
        auto* dlg = static_cast<TMorlit2MTouchMemoryKeyDlgBase_*>(d);
        SCOPED_TRACE(dlg->windowTitle().toStdString());
        for (QPushButton* button : dlg->findChildren<QPushButton*>())
            EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
        THEXValueEdit_* edit = dlg->KeyEdit()->HexEdit();
        // The copy dialog's key edit is disabled, so Return goes to the dialog itself there.
        if (edit->isEnabled()) {
            edit->setFocus();
            edit->setCursorPosition(0);
            QTest::keyClicks(edit, kKeyB);
        }
        const QString key = dlg->KeyEdit()->GetText();
        // Neither key may close the dialog or change the text it held before.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(edit->isEnabled() ? static_cast<QWidget*>(edit) : dlg, key);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->KeyEdit()->GetText(), key);
        if (edit->isEnabled())
            EXPECT_EQ(key, kKeyB);
        dlg->CloseButton()->click();
    };
    dialogs.push(typeAndReturn);
    list->AddDialog().Run();
    dialogs.push(typeAndReturn);
    list->EditDialog().EditKey(1);
    dialogs.push(typeAndReturn);
    list->CopyDialog().CopyKey(1);
    EXPECT_EQ(dialogs.pendingSteps(), 0u);
}

TEST_F(Morlit2M, UncheckingTwoAreasMovesEverythingToAreaOne)
{
    Image image;
    image.data()[66] = 0x80 | 0x01;
    putKey(image.data(), 1, kKeyA);
    image.data()[133] |= 0x80;
    ASSERT_TRUE(load(image));
    EXPECT_EQ(texts(areas().ZoneList(2)), QStringList{"Шлейф 2"});
    // Unchecking asks first. Cancel keeps two areas on.
    boxes.expect(Answer::Cancel);
    areas().TwoAreas()->click();
    EXPECT_TRUE(areas().TwoAreas()->isChecked());
    boxes.expect(Answer::Ok);
    // With Ok, zones and keys move to area 1, byte 66 becomes 0, and area 2 is disabled. Saving
    // then clears zone 2's area bit at 133.
    areas().TwoAreas()->click();
    EXPECT_EQ(areas().ZoneList(2)->count(), 0);
    EXPECT_EQ(texts(areas().KeyList(1)), QStringList{QStringLiteral("TM-ключ 1: ") + kKeyA});
    EXPECT_EQ(image.data()[66], 0x00);
    EXPECT_FALSE(areas().Area(2)->isEnabled());
    ASSERT_TRUE(save(image));
    EXPECT_EQ(image.data()[133] & 0x80, 0);
}

TEST_F(Morlit2M, FormatSwitchReachesEveryEventEditAndTheHost)
{
    Image image;
    ASSERT_TRUE(load(image));
    // Switches the new format to the default and restores its codes. Both areas' edits and the
    // host must follow.
    control->SetNewZMFFormatAsDefault();
    control->RestoreDefaultNewZMFEventCodes();
    EXPECT_EQ(control->ZonesPage().Zone(1)->Event(0)->CodeEdit()->GetCode(), QStringLiteral("AA"));
    const char* area2[11] = {"OU", "QS", "SA", "SB", "RU", "RV", "RW", "RX", "SN", "SM", "SK"};
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(areas().Area(2)->Event(k)->CodeEdit()->GetCode(), QLatin1String(area2[k]));
    EXPECT_EQ(areas().Area(2)->Event(0)->CodeEdit()->GetDefaultFormat(), fvNewZMF);
    // The host must have received WM_EVENT_FORMAT_CHANGED with lParam 2.
    EXPECT_NE(std::find(host.messages.begin(), host.messages.end(),
                        std::make_pair(platform::ui::WM_EVENT_FORMAT_CHANGED, intptr_t(2))),
              host.messages.end());
}

// "Считать" in a key dialog, against the simulator's panel.
TEST_F(Morlit2M, ReadingAKeyThroughTheProgrammer)
{
    Image image;
    ASSERT_TRUE(load(image));
    TTouchMemoryKeyEdit_ edit(control);

    // No port: only the message.
    host.port = 0;
    boxes.expect(Answer::Ok, QStringLiteral("Вы должны задать номер COM-порта!!!"));
    edit.ReadTouchMemoryKeySerialNumber();

    progsim::Config config = eepromtest::deviceConfig(256, 0x0F);
    // The simulated panel carries the Morlit-2M signature, so the read asks no question.
    std::copy_n(NMorlit2M_::Signature, 10, config.device.begin());
    config.key = {0xA2, 0x00, 0x00, 0x00, 0x01, 0xB8, 0x1C, 0x02};
    config.keyDelayMs = 200;
    {
        eepromtest::SimulatedProgrammer programmer(config);
        host.port = eepromtest::kPort;
        edit.ReadTouchMemoryKeySerialNumber();
        EXPECT_EQ(edit.GetText(), QStringLiteral("A200000001B81C02"));
    }

    // Another device: No writes nothing; Yes reads the key.
    config.device = eepromtest::pattern(512);
    const auto original = config.device;
    {
        eepromtest::SimulatedProgrammer programmer(config);
        edit.SetText(QStringLiteral("0000000000000000"));
        boxes.expect(Answer::No);
        edit.ReadTouchMemoryKeySerialNumber();
        EXPECT_EQ(boxes.boxes().back().buttons, platform::ui::Buttons::YesNoDefaultNo);
        EXPECT_EQ(programmer.sim().device(), original);
        EXPECT_EQ(edit.GetText(), QStringLiteral("0000000000000000"));
        boxes.expect(Answer::Yes);
        edit.ReadTouchMemoryKeySerialNumber();
        EXPECT_EQ(edit.GetText(), QStringLiteral("A200000001B81C02"));
    }

    // No key comes: the time-out, measured on the (test) monotonic clock.
    config.device = eepromtest::pattern(256);
    std::copy_n(NMorlit2M_::Signature, 10, config.device.begin());
    config.key.clear();
    {
        eepromtest::SimulatedProgrammer programmer(config);
        std::uint64_t now = 0;
        // Every clock reading moves 700 ms ahead, so the wait for a key runs out after a few
        // polls. Clearing the clock afterwards restores the real one.
        platform::setClockForTests([&now] { return now += 700; });
        boxes.expect(Answer::Ok,
                     QStringLiteral("Не удалось считать серийный номер TouchMemory-ключа:\nИстёк таймаут!!!"));
        edit.ReadTouchMemoryKeySerialNumber();
        platform::setClockForTests({});
    }
}

// What stands on the screen, bottom to top: each visible window at its place.
QImage screenOf(std::initializer_list<QWidget*> windows)
{
    // The union of the frames of the visible windows, at least one pixel, so an empty list still
    // gives a valid image. Each window's grab is drawn at its place relative to that union.
    QRect area;
    for (QWidget* w : windows)
        if (w && w->isVisible())
            area |= w->frameGeometry();
    QImage screen(area.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    screen.fill(QColor(0, 128, 128));
    QPainter painter(&screen);
    for (QWidget* w : windows)
        if (w && w->isVisible())
            painter.drawPixmap(w->geometry().topLeft() - area.topLeft(), w->grab());
    return screen;
}

// "Считать" with a panel that is not a Morlit-2M asks before writing. Under a window manager the
// progress window, which stays on top, covered that question and its "Да": it is hidden while the
// question is up and back for the poll. The real question, answered by its buttons.
TEST_F(Morlit2M, TheKeyReadsQuestionIsNotCoveredByItsProgressWindow)
{
    Image image;
    ASSERT_TRUE(load(image));
    host.resize(920, 650);
    host.show();
    control->Sheet().setActivePage(2);
    progsim::Config config = eepromtest::deviceConfig(256, 0x0F);
    config.device = eepromtest::pattern(512);
    const auto original = config.device;
    config.key = {0xA2, 0x00, 0x00, 0x00, 0x01, 0xB8, 0x1C, 0x02};
    config.keyDelayMs = 200;
    eepromtest::SimulatedProgrammer programmer(config);
    host.port = eepromtest::kPort;

    const auto progressWindow = []() -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("ProgrammatorSessionDlg"))
                return w;
        return nullptr;
    };
    struct Sample {
        bool questionUp, progressVisible;
    };
    std::vector<Sample> samples;
    // The watch timer fires every 5 ms while the question's own loop runs. It records whether a
    // box is modal and whether the progress window is visible, then answers any visible box with
    // `answer`.
    QMessageBox::StandardButton answer = QMessageBox::No;
    int questions = 0;
    QDialog* keyDialog = nullptr;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* progress = progressWindow();
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (progress)
            samples.push_back({box != nullptr, progress->isVisible()});
        if (!box || !box->isVisible())
            return;
        ++questions;
        EXPECT_TRUE(box->text().contains(QStringLiteral("не похоже на Morlit-2M"))) << box->text().toStdString();
        // Over the key dialog, which is over the control's window.
        EXPECT_EQ(box->parentWidget()->window(), keyDialog);
        EXPECT_EQ(keyDialog->parentWidget(), host.window());
        const QString path = platform::ui::testOutputPath(QStringLiteral("morlit2m-key-read-question.png"));
        if (!path.isEmpty() && QDir().mkpath(QFileInfo(path).absolutePath())) {
            EXPECT_TRUE(screenOf({&host, keyDialog, progress, box}).save(path));
        }
        box->button(answer)->click();
    });
    // Real message boxes are shown for this test, so the timer can find and click them. The
    // recorder is put back afterwards.
    const platform::ui::MessageBoxHandler recorder = platform::ui::setMessageBoxHandler({});
    watch.start();

    // The key edit's direct child button named "3" starts the read.
    const auto button = [](QWidget* keyEdit) {
        return keyEdit->findChild<QPushButton*>(QStringLiteral("3"), Qt::FindDirectChildrenOnly);
    };
    for (const auto press : {QMessageBox::No, QMessageBox::Yes}) {
        answer = press;
        dialogs.push([&](QDialog* d) {
            keyDialog = d;
            auto* dlg = static_cast<TMorlit2MTouchMemoryKeyDlgBase_*>(d);
            dlg->KeyEdit()->SetText(QStringLiteral("0000000000000000"));
            button(dlg->KeyEdit())->click();
            EXPECT_EQ(dlg->KeyEdit()->GetText(), press == QMessageBox::Yes ? QStringLiteral("A200000001B81C02")
                                                                           : QStringLiteral("0000000000000000"));
            d->reject();
        });
        button(areas().MasterKey())->click();
        if (press == QMessageBox::No) {
            // With No, the panel's bytes must stay as they were.
            EXPECT_EQ(programmer.sim().device(), original);
        }
    }
    watch.stop();
    platform::ui::setMessageBoxHandler(recorder);

    // One question per read. It is never seen with the progress window visible, it is seen hidden
    // at least twice, and the progress window shows at some other time.
    EXPECT_EQ(questions, 2);
    const auto count = [&](bool questionUp, bool progressVisible) {
        return std::count_if(samples.begin(), samples.end(), [&](const Sample& s) {
            return s.questionUp == questionUp && s.progressVisible == progressVisible;
        });
    };
    EXPECT_EQ(count(true, true), 0) << "the progress window stood over the question";
    EXPECT_GE(count(true, false), 2);
    EXPECT_GT(count(false, true), 0) << "the progress window came back for the poll";
    // No progress window may be left once both reads are over.
    EXPECT_EQ(progressWindow(), nullptr);
}

// A right click on a key and a command of the real menu, with the list holding the focus: the popup
// takes the focus while it is open, and the command still acts on the key that was clicked.
class Morlit2MOnDisplay : public Morlit2M {};
TEST_F(Morlit2MOnDisplay, KeyListMenuActsOnTheClickedKey)
{
    Image image;
    image.data()[66] = 0x80;  // two areas, so "Копировать" is offered
    const QString master = keyText({0x01, 0x99, 0x88, 0x77, 0x66, 0x55, 0x44});
    putKey(image.data(), 0, master);
    putKey(image.data(), 1, kKeyA);
    putKey(image.data(), 2, kKeyB);
    ASSERT_TRUE(load(image));
    host.resize(920, 650);
    host.show();
    control->Sheet().setActivePage(2);
    auto* list = areas().KeyList(1);
    ASSERT_EQ(texts(list), (QStringList{QStringLiteral("TM-ключ 1: ") + kKeyA, QStringLiteral("TM-ключ 2: ") + kKeyB}));

    // Right-clicks `row`, opens the menu with a context-menu event and clicks `command` in it.
    const auto choose = [&](int row, const QString& command, const QString& picture) {
        QApplication::setActiveWindow(&host);
        list->setFocus();
        ASSERT_TRUE(list->hasFocus());
        // The click and the context-menu event go to the viewport at the centre of the row.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
        bool clicked = false;
        // Sending the event opens the menu before sendEvent returns. The zero-delay timer runs
        // inside the menu's loop, and `clicked` proves it ran.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* action = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == command)
                    action = a;
            if (!action || !action->isEnabled()) {
                ADD_FAILURE() << command.toStdString() << " is not offered";
                menu->close();
                return;
            }
            const QString path = picture.isEmpty() ? QString() : platform::ui::testOutputPath(picture);
            if (!path.isEmpty() && QDir().mkpath(QFileInfo(path).absolutePath())) {
                EXPECT_TRUE(screenOf({&host, menu}).save(path));
            }
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            clicked = true;
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        EXPECT_TRUE(clicked);
    };
    TMorlit2MTouchMemoryKeysHEXCode_ keys(image.data() + 10);

    // "Изменить" on key 2 opens on its slot, area and number; closed, it leaves every key as it was.
    const auto before = image.copy();
    dialogs.push([](QDialog* d) {
        auto* dlg = static_cast<TMorlit2MTouchMemoryKeyDlgBase_*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Изменение TouchMemory-ключа"));
        EXPECT_EQ(dlg->KeyComboBox()->currentData().toInt(), 2);
        EXPECT_EQ(dlg->AreaComboBox()->currentData().toInt(), 1);
        EXPECT_EQ(dlg->KeyEdit()->GetText(), kKeyB);
        EXPECT_TRUE(dlg->DeleteButton()->isVisible());
        dlg->CloseButton()->click();
    });
    // Key 2 is the list's second row.
    choose(1, QStringLiteral("Изменить"), QStringLiteral("morlit2m-key-list-menu.png"));
    EXPECT_EQ(image.copy(), before);

    // "Копировать" on key 2 copies its number into area 2.
    dialogs.push([](QDialog* d) {
        auto* dlg = static_cast<TMorlit2MTouchMemoryKeyDlgBase_*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Копирование TouchMemory-ключа"));
        EXPECT_EQ(dlg->KeyEdit()->GetText(), kKeyB);
        dlg->KeyComboBox()->setCurrentIndex(dlg->KeyComboBox()->findData(4));
        dlg->WriteButton()->click();
    });
    choose(1, QStringLiteral("Копировать"), QString());
    EXPECT_EQ(keys.GetKeyText(4), kKeyB);
    EXPECT_EQ(keys.GetKeyArea(4), 2);

    // "Удалить" on key 1, "Да": key 1 is gone, key 2 and the master key stay.
    boxes.expect(Answer::Yes, QStringLiteral("Вы пытаетесь стереть один или несколько уже\nопределённых "
                                             "TouchMemory-ключей. Вы точно\nуверены, что хотите это сделать?"));
    // The deletion question is answered Yes, and only slot 1 is emptied.
    choose(0, QStringLiteral("Удалить"), QString());
    EXPECT_TRUE(keys.IsKeyEmpty(1));
    EXPECT_EQ(keys.GetKeyText(2), kKeyB);
    EXPECT_EQ(keys.GetKeyText(0), master);
    EXPECT_EQ(texts(list), QStringList{QStringLiteral("TM-ключ 2: ") + kKeyB});
}

// What one control made of the image and the set, from its first load to its saves.
struct Morlit2MRun {
    // What a run answered: load, set load, save and set save.
    bool loaded = false, loadedSet = false, saved = false, savedSet = false;
    // Whether loading alone made the zones and areas pages.
    bool zonesMadeByLoad = false, areasMadeByLoad = false;
    QStringList boxes;
    int beeps = 0, notices = 0;
    // `image` is the opened array after the set load, and `formed` is the save into a fresh
    // default array.
    std::vector<std::uint8_t> image, formed;
    std::vector<std::pair<QString, QString>> set;
};

// `behind`: a byte of the opened image changed by someone else before the set is loaded.
Morlit2MRun runControl(bool pagesAtOnce, const std::array<std::uint8_t, 256>& bytes,
                       const std::vector<std::pair<QString, QString>>& set,
                       const std::pair<std::size_t, std::uint8_t>* behind = nullptr)
{
    Morlit2MRun r;
    // The recorder answers every box with its cancel answer, so a run never needs a queued answer.
    platform::ui::MessageBoxRecorder boxes;  // every box answered with its cancel answer
    Host host;
    ComPtr<IDispatch> d;
    EXPECT_EQ(CreateDeviceControl<CMorlit2MComponentCtrl_>(IDispatch::iid, d.putVoid()), S_OK);
    auto widget = d.as<IControlWidget_>();
    auto* control = static_cast<CMorlit2MComponentCtrl_*>(widget->Widget());
    widget->SetParentWidget(&host);
    // Asking for a zone or the two-area box makes the page before anything is loaded.
    if (pagesAtOnce) {
        control->ZonesPage().Zone(1);
        control->AreasPage().TwoAreas();
    }
    const auto call = [&d](DISPID id, std::vector<Variant> args) {
        Variant result;
        EXPECT_EQ(dispatchCall(d.get(), id, DISPATCH_METHOD, std::move(args), &result), S_OK);
        return result.boolVal() == VARIANT_TRUE;
    };
    Image image(bytes);
    r.loaded = call(DISPID_DeviceComponent_LoadFromMemoryMap, {image.variant()});
    // The byte changes after the image load and before the set load, behind the control's back.
    if (behind)
        image.data()[behind->first] = behind->second;
    auto in = makeComObject<OrderedVault>();
    in->puts = set;
    r.loadedSet = call(DISPID_DeviceComponent_LoadFromParamVault, {Variant(static_cast<IUnknown*>(in.get()))});
    r.zonesMadeByLoad = control->ZonesPage().IsMade();
    r.areasMadeByLoad = control->AreasPage().IsMade();
    r.image = image.copy();
    // `out` holds the default bytes, so `formed` shows what the pages wrote rather than what was
    // already there.
    Image out;  // formed into an array that holds other bytes: the pages form what they showed
    r.saved = call(DISPID_DeviceComponent_SaveToMemoryMap, {out.variant(), Variant(std::uint8_t(dstFile))});
    r.formed = out.copy();
    auto saved = makeComObject<OrderedVault>();
    r.savedSet = call(DISPID_DeviceComponent_SaveToParamVault, {Variant(static_cast<IUnknown*>(saved.get()))});
    r.set = saved->puts;
    for (const auto& box : boxes.boxes())
        r.boxes << box.text;
    r.beeps = boxes.beeps();
    r.notices = host.count(platform::ui::WM_DEVICE_MODIFIED);
    widget->SetParentWidget(nullptr);
    return r;
}

// The zones and areas pages are made when first needed; until then a reading with nothing to
// report waits on a copy of the image. A control whose pages were made at once must answer the
// same to the same images and sets, and to bytes changed behind it: answers, messages, beeps,
// change notices, bytes and set.
TEST_F(Morlit2M, PagesMadeOnFirstNeedAnswerAsPagesMadeAtOnce)
{
    const auto& defaults = NMorlit2M_::DefaultImage();
    // A set with every parameter: the one a control saves from the default image with two keys.
    auto keyed = defaults;
    putKey(keyed.data(), 0, kKeyA);
    putKey(keyed.data(), 1, kKeyB);
    // The full set is whatever a control with both pages made saves from the default image with
    // two keys.
    const std::vector<std::pair<QString, QString>> full = runControl(true, keyed, {}).set;
    ASSERT_GT(full.size(), 100u);

    std::vector<std::array<std::uint8_t, 256>> images{defaults, keyed};
    // A fixed seed picks the same images, sets and bytes each run, so any failure repeats.
    std::mt19937 random(2026);
    for (int i = 0; i < 60; ++i) {
        auto image = i % 2 ? keyed : defaults;
        const int changes = 1 + static_cast<int>(random() % 3);
        // random() % 246 gives 0..245, so the changed byte lies in 10..255.
        for (int c = 0; c < changes; ++c)  // anywhere after the signature
            image[10 + random() % 246] = static_cast<std::uint8_t>(random());
        images.push_back(image);
    }
    int waited = 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Each image is also paired with the full set and with one parameter set either to its own
        // value or to "2".
        const auto& [name, value] = full[random() % full.size()];
        const std::vector<std::vector<std::pair<QString, QString>>> sets{
            {}, full, {{name, random() % 2 ? value : QStringLiteral("2")}}};
        // In the key table (slots 10..65, flags 66), which loading a set writes back.
        const std::pair<std::size_t, std::uint8_t> behind{10 + random() % 57, static_cast<std::uint8_t>(random())};
        for (std::size_t s = 0; s <= sets.size(); ++s) {
            SCOPED_TRACE(testing::Message() << "image " << i << ", set " << s);
            // The last run: no set, and a byte changed behind the control before it is loaded.
            const auto& set = s < sets.size() ? sets[s] : sets[0];
            const auto* changed = s < sets.size() ? nullptr : &behind;
            const Morlit2MRun atOnce = runControl(true, images[i], set, changed);
            const Morlit2MRun onNeed = runControl(false, images[i], set, changed);
            EXPECT_EQ(onNeed.loaded, atOnce.loaded);
            EXPECT_EQ(onNeed.loadedSet, atOnce.loadedSet);
            EXPECT_EQ(onNeed.saved, atOnce.saved);
            EXPECT_EQ(onNeed.savedSet, atOnce.savedSet);
            EXPECT_EQ(onNeed.boxes, atOnce.boxes);
            EXPECT_EQ(onNeed.beeps, atOnce.beeps);
            EXPECT_EQ(onNeed.notices, atOnce.notices);
            EXPECT_EQ(onNeed.image, atOnce.image);
            EXPECT_EQ(onNeed.formed, atOnce.formed);
            EXPECT_EQ(onNeed.set, atOnce.set);
            // Counts each run where a page was not made by loading, at most 2 × 4 × 62 = 496.
            waited += !onNeed.zonesMadeByLoad + !onNeed.areasMadeByLoad;
        }
    }
    // The comparison went through the waiting readings, not only through pages made at load.
    EXPECT_GT(waited, 100);
}

TEST_F(Morlit2M, OpeningAnImageMakesNeitherHiddenPage)
{
    Image image;
    ASSERT_TRUE(load(image));
    // An empty set, so nothing pulls either page into being.
    auto none = makeComObject<OrderedVault>();
    ASSERT_TRUE(loadSet(*none));
    EXPECT_FALSE(control->ZonesPage().IsMade());
    EXPECT_FALSE(control->AreasPage().IsMade());

    // Shown, the page reads the image as it was opened, without a change notice.
    const std::size_t criterion = NMorlit2M_::ZoneBase(1) + NMorlit2M_::zbCriterion;
    ASSERT_NE(image.data()[criterion], 42);
    image.data()[criterion] = 42;  // changed behind the page
    host.resize(1000, 700);
    host.show();
    control->Sheet().setActivePage(&control->ZonesPage());
    EXPECT_TRUE(control->ZonesPage().IsMade());
    // The page shows the value as the image was opened, not the 42 changed behind it. The byte
    // stays 42 and no notice is sent.
    EXPECT_NE(control->ZonesPage().Zone(1)->Criterion()->text(), QStringLiteral("42"));
    EXPECT_TRUE(control->ZonesPage().Zone(1)->Criterion()->isVisible());
    EXPECT_EQ(image.data()[criterion], 42);
    EXPECT_EQ(host.count(platform::ui::WM_DEVICE_MODIFIED), 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

// A set that names none of a page's parameters leaves a page not yet made alone, so the list of
// names must be every name the page reads.
TEST_F(Morlit2M, PagesNameEveryParameterTheyRead)
{
    // Records every name it is asked for and answers all with an empty value.
    class AskedVault final : public ComObject<IParamVault_> {
    public:
        QSet<QString> asked;
        HRESULT Invoke(DISPID, std::uint16_t, std::vector<Variant>&, Variant*, ExcepInfo*) override { return E_NOTIMPL; }
        HRESULT LoadFromFile(const BStr&, VARIANT_BOOL) override { return E_NOTIMPL; }
        HRESULT SaveToFile(const BStr&) override { return E_NOTIMPL; }
        HRESULT get_ParameterValue(const BStr& name, BStr* value) override
        {
            asked.insert(name.toQString());
            *value = BStr();
            return S_OK;
        }
        HRESULT put_ParameterValue(const BStr&, const BStr&) override { return S_OK; }
        HRESULT Clear() override { return S_OK; }
    };
    Image image;
    ASSERT_TRUE(load(image));
    // The pages are made first, so each reads every name it knows.
    control->ZonesPage().Zone(1);  // made: they read every name they know
    control->AreasPage().TwoAreas();
    auto zones = makeComObject<AskedVault>();
    auto areas = makeComObject<AskedVault>();
    control->ZonesPage().LoadFromParamVault(zones.get());
    control->AreasPage().LoadFromParamVault(areas.get());
    const QStringList zoneNames = control->ZonesPage().ParameterNames();
    const QStringList areaNames = control->AreasPage().ParameterNames();
    // The names a page asks for must equal those it lists, since an unlisted name would leave an
    // unmade page unread.
    EXPECT_EQ(zones->asked, QSet<QString>(zoneNames.begin(), zoneNames.end()));
    EXPECT_EQ(areas->asked, QSet<QString>(areaNames.begin(), areaNames.end()));
}

TEST(Morlit2MModule, RegistersAndItsDescriptorRecognises)
{
    tarselsa::test::application();
    platform::reg::ScopedTestRegistry registry;
    const QString module = QFileInfo(tarselsa::test::libDir() + "/libMorlit2MComponent.so").absoluteFilePath();
    // ParamVault is registered first, because the set checks below create it.
    ASSERT_EQ(tarselsa::test::runRegsvr({tarselsa::test::libDir() + "/ParamVault.so"}), 0);
    ASSERT_EQ(tarselsa::test::runRegsvr({module}), 0);
    EXPECT_EQ(classesOfCategory(CATID_DeviceComponents), std::vector<CLSID>{kDescriptor});
    ComPtr<IDeviceDescriptor_> d;
    ASSERT_EQ(createInstance(kDescriptor, d), S_OK);
    BStr title, clsid;
    std::int32_t size = 0;
    std::uint32_t flags = 0;
    EXPECT_EQ(d->get_DeviceTitle(&title), S_OK);
    EXPECT_EQ(title.toQString(), QStringLiteral("Morlit-2M (Брондал)"));
    EXPECT_EQ(d->get_DeviceCLSID(&clsid), S_OK);
    EXPECT_EQ(clsid.toQString(), QStringLiteral("{AF879744-D987-455C-838D-2D7623BFB1BD}"));
    EXPECT_EQ(d->get_EepromImageSize(&size), S_OK);
    EXPECT_EQ(size, 256);
    EXPECT_EQ(d->get_DeviceFlags(&flags), S_OK);
    EXPECT_EQ(flags, 1u);
    Variant first, second;
    ASSERT_EQ(d->get_DefaultMemoryMap(&first), S_OK);
    ASSERT_EQ(d->get_DefaultMemoryMap(&second), S_OK);
    // Both calls hand back the same array.
    EXPECT_EQ(first.array(), second.array());
    const auto* bytes = static_cast<const std::uint8_t*>(first.array()->data);
    EXPECT_TRUE(std::equal(bytes, bytes + 256, NMorlit2M_::DefaultImage().begin()));

    VARIANT_BOOL answer = VARIANT_FALSE;
    // A number is not a dump and is refused with DISP_E_TYPEMISMATCH.
    EXPECT_EQ(d->RecognizeDump(Variant(std::int32_t(1)), &answer), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(d->RecognizeDump(first, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);

    ComPtr<IParamVault_> vault;
    ASSERT_EQ(createInstance(CLSID_ParamVault, vault), S_OK);
    const struct {
        const char16_t* key;
        const char16_t* value;
        bool recognised;
    } sets[] = {
        {u"DeviceType", u"Morlit-2M", true},
        {u"DeviceType", u"morlit-2M", false},
        {u"DeviceType", u"Morlit-2M ", false},
        {u"Transmitter", u"Morlit-2M", false},
    };
    // DeviceType must equal "Morlit-2M" exactly. Case, a trailing blank or another key name all
    // fail recognition.
    for (const auto& s : sets) {
        vault->Clear();
        vault->put_ParameterValue(BStr(s.key), BStr(s.value));
        EXPECT_EQ(d->RecognizeParamVault(vault.get(), &answer), S_OK);
        EXPECT_EQ(answer == VARIANT_TRUE, s.recognised) << QString::fromUtf16(s.value).toStdString();
    }
    // The module is unregistered once the checks are done.
    ASSERT_EQ(tarselsa::test::runRegsvr({"-u", module}), 0);
}

}  // namespace
