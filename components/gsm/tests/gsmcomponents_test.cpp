// The GSM transmitter controls and modules: descriptors and registration through the registry, the
// controls through their dispatch contract with their pages, groups and parameter sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include "components/gsm/gsm10ctrl.h"
#include "components/gsm/gsmlineedit.h"
#include "components/gsm/gsmmodules.h"
#include "components/gsm/gsmsimctrl.h"
#include "common/components/devicecontrolfactory.h"
#include "interfaces/devicecomponent.h"
#include "interfaces/paramvault.h"
#include "paramvault/tslfile.h"
#include "paramvault/windows1251.h"
#include "platform/com.h"
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/render.h"
#include "tests/support/fakeparamvault.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using namespace gsm;
using F = EGsmField_;
using M = EGsmModel_;
using platform::reg::Hive;
using platform::reg::Registry;
using platform::ui::Answer;
using tarselsa::test::FakeParamVault;
using Bytes = std::vector<std::uint8_t>;

// Defined in Qt's namespace so that argument-dependent lookup lets the test framework print a
// QString as quoted UTF-8 text in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

QString guidToString(const Guid& g) { return QString::fromStdString(g.toString()); }

// Every model with a built module; the registration and descriptor tests loop over all five.
const M kModels[] = {M::Gsm30, M::Gsm20, M::Gsm12, M::Gsm11, M::Gsm10};

// The model's shared library, named from its app id under the test library folder, with an
// absolute path for registration.
QString moduleFile(M model)
{
    const auto& t = ModuleTable(model);
    return QFileInfo(tarselsa::test::libDir() + "/lib" + ToQString(t.appIdName) + ".so").absoluteFilePath();
}

// The host's image: a byte array shared with the control.
class Image {
public:
    // The array stays locked for the object's whole life, so bytes() keeps pointing at its data.
    // `fill` sets every byte; one test uses 0xFF, the others 0.
    explicit Image(std::uint32_t size = kImageSize, std::uint8_t fill = 0)
    {
        safeArrayCreate(VT_UI1, 0, size, &m_array);
        safeArrayLock(m_array);
        std::fill_n(bytes(), size, fill);
    }
    ~Image()
    {
        // Unlocked before it is destroyed, because it has been locked since construction.
        safeArrayUnlock(m_array);
        safeArrayDestroy(m_array);
    }
    // The variant shares this array, so what a control writes on save is read back through
    // bytes().
    Variant variant() const { return Variant::sharingArray(m_array); }
    std::uint8_t* bytes() const { return static_cast<std::uint8_t*>(m_array->data); }
    Bytes copy() const { return {bytes(), bytes() + m_array->count}; }
    // Overwrites from byte 0; `b` must be no longer than the array.
    void set(const Bytes& b) { std::copy(b.begin(), b.end(), bytes()); }
    Bytes slice(std::size_t from, std::size_t n) const { return {bytes() + from, bytes() + from + n}; }

private:
    SafeArray* m_array = nullptr;
};

// A control made in this program, driven through its dispatch contract.
template <class TControl>
class Control {
public:
    // Created through the device-control factory as its dispatch interface. `ctrl` is the same
    // object's widget, cast back so tests can reach its pages and edits directly.
    Control()
    {
        EXPECT_EQ(CreateDeviceControl<TControl>(IDispatch::iid, object.putVoid()), S_OK);
        ctrl = static_cast<TControl*>(object.template as<IControlWidget_>()->Widget());
    }
    // Every dispatch must return S_OK. The method's answer counts as true only when it is
    // VARIANT_TRUE.
    bool call(DISPID id, std::vector<Variant> args)
    {
        Variant result;
        EXPECT_EQ(dispatchCall(object.get(), id, DISPATCH_METHOD, std::move(args), &result), S_OK);
        return result.boolVal() == VARIANT_TRUE;
    }
    bool load(const Image& image) { return call(DISPID_DeviceComponent_LoadFromMemoryMap, {image.variant()}); }
    bool save(const Image& image)
    {
        // Saving passes the destination as a one-byte value, here the file destination.
        return call(DISPID_DeviceComponent_SaveToMemoryMap, {image.variant(), Variant(std::uint8_t(dstFile))});
    }
    bool loadSet(IUnknown* set) { return call(DISPID_DeviceComponent_LoadFromParamVault, {Variant(set)}); }
    bool saveSet(IUnknown* set) { return call(DISPID_DeviceComponent_SaveToParamVault, {Variant(set)}); }

    ComPtr<IDispatch> object;
    TControl* ctrl = nullptr;
};

// A field sits in either the GPRS group or the voice group. The result is null when neither holds
// the field or when its widget is not a line edit.
QLineEdit* lineEdit(TGsmSimPage_& page, F f)
{
    QWidget* e = page.GprsGroup().Edit(f) ? page.GprsGroup().Edit(f) : page.VoiceGroup().Edit(f);
    return qobject_cast<QLineEdit*>(e);
}

class GsmTest : public testing::Test {
protected:
    void SetUp() override { tarselsa::test::application(); }
    // Any message box a test did not announce with expect fails the test with the box's text.
    platform::ui::MessageBoxRecorder boxes{[](const QString& what) { ADD_FAILURE() << what.toStdString(); }};
};

// --- Registration and descriptors, through the built modules ---

class GsmModules : public GsmTest {
protected:
    // Each module is registered into the scoped test registry, a member already built when SetUp
    // runs. A failing registration stops the test and reports the module's path.
    void SetUp() override
    {
        GsmTest::SetUp();
        for (M model : kModels)
            ASSERT_EQ(tarselsa::test::runRegsvr({moduleFile(model)}), 0) << moduleFile(model).toStdString();
    }
    ComPtr<IDeviceDescriptor_> descriptor(M model)
    {
        ComPtr<IDeviceDescriptor_> d;
        EXPECT_EQ(createInstance(ModuleTable(model).descriptorClsid, d), S_OK);
        return d;
    }
    platform::reg::ScopedTestRegistry registry;
};

TEST_F(GsmModules, RegisterInTheCategoryWithTheirNames)
{
    auto value = [](const QString& key, const QString& name = {}) {
        const auto v = Registry::instance().getString(Hive::ClassesRoot, key.toStdString(), name.toStdString());
        return v ? QString::fromStdString(*v) : QStringLiteral("<none>");
    };
    const auto classes = classesOfCategory(CATID_DeviceComponents);
    for (M model : kModels) {
        const auto& t = ModuleTable(model);
        SCOPED_TRACE(ToQString(t.appIdName).toStdString());
        // Every descriptor class must be listed in the device-component category. Each registry
        // entry that registration writes is then compared with the model's module table.
        EXPECT_NE(std::find(classes.begin(), classes.end(), t.descriptorClsid), classes.end());
        const QString descriptorKey = "CLSID\\" + guidToString(t.descriptorClsid);
        EXPECT_EQ(value(descriptorKey), ToQString(t.descriptorRegistryText));
        EXPECT_EQ(value(descriptorKey + "\\ProgID"), ToQString(t.descriptorProgId));
        EXPECT_EQ(value(descriptorKey + "\\VersionIndependentProgID"), ToQString(t.descriptorVersionIndependentProgId));
        EXPECT_EQ(value(descriptorKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
        EXPECT_EQ(value("CLSID\\" + guidToString(t.controlClsid)), ToQString(t.userTypeName));
        EXPECT_EQ(value(ToQString(t.controlProgId) + "\\CLSID"), guidToString(t.controlClsid));
        EXPECT_EQ(value(ToQString(t.propertyPageProgId) + "\\CLSID"), guidToString(t.propertyPageClsid));
        EXPECT_EQ(value("AppID\\" + ToQString(t.moduleFileName), "AppID"), guidToString(t.appId));
        EXPECT_EQ(value("TypeLib\\" + guidToString(t.libid) + "\\1.0"), ToQString(t.typeLibHelpString));
    }
    // Two entries are also checked against literals, so a table and a registration that change
    // together are still caught.
    EXPECT_EQ(value("CLSID\\{EC7573B9-7A7A-4651-B8D0-BED36C7F0124}\\ProgID"), "PindrelGsm30Component.PindrelGsm30DeviceD.1");
    EXPECT_EQ(value("PINDRELGSM10COMPON.PindrelGSM10ComponCtrl.1\\CLSID"), "{C7212001-1928-40CA-B6C3-CFA6B4FA2B52}");
    EXPECT_EQ(categoryDescription(CATID_DeviceComponents, "400"),
              QStringLiteral("Компоненты устройств, программируемых программатором Tarsel-SA"));
}

TEST_F(GsmModules, DescriptorsAnswerAndRecogniseTheirModelOnly)
{
    for (M model : kModels) {
        const auto& t = ModuleTable(model);
        SCOPED_TRACE(ToQString(t.tag).toStdString());
        auto d = descriptor(model);
        ASSERT_TRUE(d);
        BStr title, clsid;
        std::int32_t size = 0;
        // Preset to 9, so a getter that leaves the flags unwritten fails the check for 0.
        std::uint32_t flags = 9;
        EXPECT_EQ(d->get_DeviceTitle(&title), S_OK);
        EXPECT_EQ(title.toQString(), ToQString(ModelInfo(model).title));
        EXPECT_EQ(d->get_DeviceCLSID(&clsid), S_OK);
        EXPECT_EQ(clsid.toQString(), guidToString(t.controlClsid));
        EXPECT_EQ(d->get_EepromImageSize(&size), S_OK);
        EXPECT_EQ(size, 512);
        EXPECT_EQ(d->get_DeviceFlags(&flags), S_OK);
        EXPECT_EQ(flags, 0u);
        Variant image;
        ASSERT_EQ(d->get_DefaultMemoryMap(&image), S_OK);
        ASSERT_EQ(image.array()->count, 512u);
        const auto* bytes = static_cast<const std::uint8_t*>(image.array()->data);
        // The default image is 512 zero bytes for every model.
        EXPECT_EQ(Bytes(bytes, bytes + 512), Bytes(512, 0));

        for (M other : kModels) {
            Image signedImage;
            // Byte 510 is set to 0xAA and byte 511 to each model's byte in turn. Only the
            // descriptor's own model byte may be accepted.
            signedImage.bytes()[510] = 0xAA;
            signedImage.bytes()[511] = ModelInfo(other).modelByte;
            VARIANT_BOOL answer = VARIANT_FALSE;
            EXPECT_EQ(d->RecognizeDump(signedImage.variant(), &answer), S_OK);
            EXPECT_EQ(answer == VARIANT_TRUE, other == model);
            FakeParamVault* set = nullptr;
            ComPtr<IParamVault_> vault(set = new FakeParamVault);
            // The Transmitter tag is matched exactly: the own tag is accepted, and any tag in
            // upper case is refused, even the own one.
            set->values["Transmitter"] = ToQString(ModelInfo(other).tag);
            EXPECT_EQ(d->RecognizeParamVault(vault.get(), &answer), S_OK);
            EXPECT_EQ(answer == VARIANT_TRUE, other == model);
            set->values["Transmitter"] = ToQString(ModelInfo(other).tag).toUpper();
            EXPECT_EQ(d->RecognizeParamVault(vault.get(), &answer), S_OK);
            EXPECT_EQ(answer, VARIANT_FALSE);
        }
        // An image of 511 bytes has no byte 511, so it is refused even with 0xAA at 510.
        Image shortImage(511);
        shortImage.bytes()[510] = 0xAA;
        // Preset to true, so the refusal must really be written.
        VARIANT_BOOL answer = VARIANT_TRUE;
        EXPECT_EQ(d->RecognizeDump(shortImage.variant(), &answer), S_OK);
        EXPECT_EQ(answer, VARIANT_FALSE);
        // A variant that is not an array is a type mismatch. A null set is answered false with
        // S_OK.
        EXPECT_EQ(d->RecognizeDump(Variant(std::int32_t(5)), &answer), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(d->RecognizeParamVault(nullptr, &answer), S_OK);
        EXPECT_EQ(answer, VARIANT_FALSE);
    }
}

// --- Controls ---

using Gsm30 = Control<CPindrelGsm30ComponentCtrl>;
using Gsm20 = Control<CPindrelGsm20ComponentCtrl>;
using Gsm12 = Control<CPindrelGsm12ComponentCtrl>;
using Gsm11 = Control<CPindrelGsm11ComponentCtrl>;
using Gsm10 = Control<CPindrelGSM10ComponentCtrl>;

// A whole configuration of a model under its keys (SIM2 values differ from SIM1's).
std::map<QString, QString> fullConfiguration(M model)
{
    std::map<QString, QString> v;
    if (model == M::Gsm10) {
        // 1.0 has only four telephones, one of them empty.
        v = {{"PhoneNumber1", "84950001122"}, {"PhoneNumber2", "+7(495)"}, {"PhoneNumber3", ""}, {"PhoneNumber4", "*1#"}};
        return v;
    }
    const auto& info = ModelInfo(model);
    for (int sim = 1; sim <= info.simCount; ++sim) {
        const QString s = sim == 2 ? QStringLiteral("2") : QString();
        const int n = sim * 10;
        v["TransmitterMode" + s] = model == M::Gsm11 ? "3" : QString::number(sim == 1 ? 4 : 1);
        v["PhoneNumber1" + s] = "+749500000" + QString::number(n);
        v["PhoneNumber2" + s] = "*100#";
        v["PhoneNumber3" + s] = "";
        v["PhoneNumber4" + s] = "8900" + QString::number(n);
        v["VoiceMoveSuccessNumber" + s] = "0";
        v["VoiceRingCount" + s] = QString::number(sim + 1);
        v["VoiceRingInterval" + s] = "3";
        v["VoiceHandshakeInterval" + s] = "12";
        v["VoiceKissOffInterval" + s] = "4";
        v["VoiceNoKissOffRetry" + s] = "5";
        v["GprsAPN" + s] = "internet.apn" + s;
        v["GprsLogin" + s] = "user" + s;
        v["GprsPassword" + s] = "secret" + s;
        v["GprsSessionInterval" + s] = "9";
        v["GprsServerHost" + s] = "10.0.0." + QString::number(n);
        v["GprsServerPort" + s] = "8080";
        v["GprsAckInterval" + s] = "25";
        v["GprsSendRetry" + s] = "4";
        v["GprsTestInterval" + s] = QString::number(100 + n);
        v["GprsObjectNumber" + s] = "A1B2";
        if (info.hasCsd)
            v["VoiceCsdAckInterval" + s] = "30";
        if (info.hasSimSwitch)
            v["PindrelSIMSwitchInterval" + s] = QString::number(15 + n);
        if (info.hasDns)
            v["GprsDNSAddress" + s] = "8.8.8.8";
    }
    return v;
}

// The ComPtr owns the fake set. `raw`, when asked for, lets a test read or change the set's values
// while the ComPtr lives.
ComPtr<IParamVault_> vaultWith(const std::map<QString, QString>& values, FakeParamVault** raw = nullptr)
{
    auto* set = new FakeParamVault;
    set->values = values;
    if (raw)
        *raw = set;
    return ComPtr<IParamVault_>(set);
}

// Loads a zero image so the control has a memory map, applies the full configuration, then saves
// the image and the set. The set must come back with Transmitter, ProgMode "Direct" and Date
// added. Date is copied from what was saved, not predicted.
template <class C>
void roundTrip(M model)
{
    SCOPED_TRACE(ToQString(ModelInfo(model).tag).toStdString());
    const auto config = fullConfiguration(model);
    C first;
    Image image;
    ASSERT_TRUE(first.load(image));
    ASSERT_TRUE(first.loadSet(vaultWith(config).get()));
    ASSERT_TRUE(first.save(image));
    FakeParamVault* saved = nullptr;
    auto out = vaultWith({}, &saved);
    ASSERT_TRUE(first.saveSet(out.get()));
    auto expected = config;
    expected["Transmitter"] = ToQString(ModelInfo(model).tag);
    expected["ProgMode"] = "Direct";
    expected["Date"] = saved->values["Date"];
    EXPECT_EQ(saved->values, expected);

    // The image alone carries the same configuration to a fresh control.
    C second;
    ASSERT_TRUE(second.load(image));
    FakeParamVault* again = nullptr;
    auto fromImage = vaultWith({}, &again);
    ASSERT_TRUE(second.saveSet(fromImage.get()));
    // Date differs between the two saves, so the first save's value is put in before comparing.
    again->values["Date"] = expected["Date"];
    EXPECT_EQ(again->values, expected);

    // Through the text of a .tsl file into a third control: the same image.
    paramvault::ParamMap file;
    // Names and values go to Windows-1251 bytes, into .tsl text and back. The decoded map must
    // equal the saved one, and a third control loaded from it must form a byte-identical image.
    for (const auto& [name, value] : saved->values)
        file[*paramvault::encodeWindows1251(name.toStdU16String())] = *paramvault::encodeWindows1251(value.toStdU16String());
    std::map<QString, QString> read;
    for (const auto& e : paramvault::parseTsl(paramvault::serializeTsl(file)))
        read[QString::fromStdU16String(paramvault::decodeWindows1251(e.name))] =
            QString::fromStdU16String(paramvault::decodeWindows1251(e.value));
    EXPECT_EQ(read, saved->values);
    C third;
    Image image3;
    ASSERT_TRUE(third.load(image3));
    ASSERT_TRUE(third.loadSet(vaultWith(read).get()));
    ASSERT_TRUE(third.save(image3));
    EXPECT_EQ(image3.copy(), image.copy());
}

TEST_F(GsmTest, FullConfigurationRoundTripPerModel)
{
    roundTrip<Gsm30>(M::Gsm30);
    roundTrip<Gsm20>(M::Gsm20);
    roundTrip<Gsm12>(M::Gsm12);
    roundTrip<Gsm11>(M::Gsm11);
    roundTrip<Gsm10>(M::Gsm10);
    // None of the five round trips may show a message box.
    EXPECT_TRUE(boxes.boxes().empty());
}

// Byte 0x98 has no character in the code page: a text field holding it is written back unchanged,
// to the image and through the text of a .tsl file.
TEST_F(GsmTest, TextFieldKeepsTheByteWithoutACharacter)
{
    Gsm30 c;
    Image image;
    ASSERT_TRUE(c.load(image) && c.loadSet(vaultWith(fullConfiguration(M::Gsm30)).get()) && c.save(image));
    // Zero-terminated fields as the edits write them: the text, a NUL, blanks.
    auto put = [&image](F f, Bytes text) {
        text.push_back(0);
        text.resize(Field(f).width, 0x20);
        std::copy(text.begin(), text.end(), image.bytes() + Field(f).offset);
    };
    put(F::Apn, {'i', 0x98, 'n', 0xC0, 0x98});  // beside Cyrillic "А"
    put(F::Login, {0x98});
    const Bytes expected = image.copy();

    ASSERT_TRUE(c.load(image));
    // The byte without a character shows as U+0098 next to the Cyrillic letter of 0xC0. Saving
    // then writes the image unchanged.
    EXPECT_EQ(lineEdit(c.ctrl->Page(0), F::Apn)->text(), QStringLiteral("i\u0098nА\u0098"));
    ASSERT_TRUE(c.save(image));
    EXPECT_EQ(image.copy(), expected);

    FakeParamVault* saved = nullptr;
    auto out = vaultWith({}, &saved);
    ASSERT_TRUE(c.saveSet(out.get()));
    paramvault::ParamMap file;
    for (const auto& [name, value] : saved->values) {
        // Every value must encode, and the APN's bytes must come back exactly as they were put
        // into the image.
        const auto bytes = paramvault::encodeWindows1251(value.toStdU16String());
        ASSERT_TRUE(bytes.has_value()) << name.toStdString();
        file[name.toStdString()] = *bytes;
    }
    EXPECT_EQ(file["GprsAPN"], "i\x98n\xC0\x98");
    std::map<QString, QString> read;
    for (const auto& e : paramvault::parseTsl(paramvault::serializeTsl(file)))
        read[QString::fromStdString(e.name)] = QString::fromStdU16String(paramvault::decodeWindows1251(e.value));
    Gsm30 other;
    Image fresh;
    ASSERT_TRUE(other.load(fresh));
    ASSERT_TRUE(other.loadSet(vaultWith(read).get()));
    // A fresh control loaded from the decoded .tsl text must form the same image.
    ASSERT_TRUE(other.save(fresh));
    EXPECT_EQ(fresh.copy(), expected);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GsmTest, TwoSimTabsAreNamedFromTheStart)
{
    Gsm30 c;
    // The two-SIM tabs carry their SIM names right after construction, and a load from no set
    // keeps them. Single-page controls keep their own page captions.
    auto* tabs = c.ctrl->Sheet().tabWidget();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "SIM1");
    EXPECT_EQ(tabs->tabText(1), "SIM2");
    EXPECT_TRUE(c.loadSet(nullptr));
    EXPECT_EQ(tabs->tabText(1), "SIM2");
    Gsm12 one;
    EXPECT_EQ(one.ctrl->Sheet().tabWidget()->tabText(0), "Параметры");
    Gsm10 phones;
    EXPECT_EQ(phones.ctrl->Sheet().tabWidget()->tabText(0), "Телефоны ЦС");
}

TEST_F(GsmTest, RefusalOnSim2LeavesSim1WrittenAndSim2Active)
{
    Gsm30 c;
    Image image;
    ASSERT_TRUE(c.load(image));
    // SIM2's ring count of 0 is refused only after SIM1 is formed. SIM1's mode 4 and APN are in
    // the image, SIM2's block keeps what the load put there, and SIM2's page is the one shown.
    auto config = fullConfiguration(M::Gsm30);
    config["VoiceRingCount2"] = "0";
    ASSERT_TRUE(c.loadSet(vaultWith(config).get()));
    c.ctrl->Sheet().setActivePage(0);
    boxes.expect(Answer::Ok, "Количество попыток дозвона в круге должно быть больше 0.");
    EXPECT_FALSE(c.save(image));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Pindrel GSM 3.0");
    EXPECT_EQ(boxes.boxes()[0].icon, platform::ui::Icon::Error);
    EXPECT_EQ(c.ctrl->Sheet().activePageIndex(), 1);
    EXPECT_EQ(image.bytes()[0], 4);  // SIM1's mode
    EXPECT_EQ(ReadText(image.slice(96, 32)), "internet.apn");
    EXPECT_EQ(image.bytes()[256 + 1], 1);  // SIM2's voice fields untouched (defaults)
    // After the refusal the SIM2 ring-count edit shows 1, which is why the repeated save passes.
    EXPECT_EQ(lineEdit(c.ctrl->Page(1), F::RingCount)->text(), "1");
    // The repeated save passes and the active page comes back.
    c.ctrl->Sheet().setActivePage(0);
    EXPECT_TRUE(c.save(image));
    // The passing save brings back page 0, the page that was active before it.
    EXPECT_EQ(c.ctrl->Sheet().activePageIndex(), 0);
}

TEST_F(GsmTest, ModeDecidesTheEnabledEdits)
{
    Gsm30 c;
    Image image;
    // Model defaults are written first. Byte 0 then gets 9, which is no mode and shows as mode 3
    // in a list of seven, and SIM2's mode byte gets 5.
    AdjustImage(M::Gsm30, std::span(image.bytes(), kImageSize));
    image.bytes()[0] = 9;  // not a mode: mode 3
    image.bytes()[256] = 5;
    ASSERT_TRUE(c.load(image));
    TGsmSimPage_& sim1 = c.ctrl->Page(0);
    TGsmSimPage_& sim2 = c.ctrl->Page(1);
    EXPECT_EQ(sim1.ModeGroup().GetMode(), 3);
    EXPECT_EQ(sim1.ModeGroup().ModeCombo()->currentText(), "Канал GPRS - основной, голосовой - резервный");
    EXPECT_EQ(sim1.ModeGroup().ModeCombo()->count(), 7);
    EXPECT_EQ(sim2.ModeGroup().GetMode(), 5);
    // In mode 5 the APN and handshake edits are disabled while the CSD receipt interval and Phone1
    // stay enabled. Labels stay enabled even beside a disabled edit.
    EXPECT_FALSE(sim2.GprsGroup().Edit(F::Apn)->isEnabled());
    EXPECT_FALSE(sim2.VoiceGroup().Edit(F::HandshakeInterval)->isEnabled());
    EXPECT_TRUE(sim2.VoiceGroup().Edit(F::CsdAckInterval)->isEnabled());
    EXPECT_TRUE(sim2.VoiceGroup().Edit(F::Phone1)->isEnabled());
    EXPECT_TRUE(sim2.VoiceGroup().Label(F::HandshakeInterval)->isEnabled());
    // The SIM2 subscriber number row is not shown; SIM1's is.
    EXPECT_TRUE(sim2.GprsGroup().Edit(F::ObjectNumber)->isHidden());
    EXPECT_TRUE(sim2.GprsGroup().Label(F::ObjectNumber)->isHidden());
    EXPECT_FALSE(sim1.GprsGroup().Edit(F::ObjectNumber)->isHidden());
    // The password edit masks its text.
    EXPECT_EQ(qobject_cast<QLineEdit*>(sim1.GprsGroup().Edit(F::Password))->echoMode(), QLineEdit::Password);

    // 1.1: mode 3 first in its list, then "Только канал GPRS".
    Gsm11 one;
    ASSERT_TRUE(one.load(image));
    TGsmSimPage_& page = one.ctrl->Page(0);
    QComboBox* combo = page.ModeGroup().ModeCombo();
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), ModeText(3));
    EXPECT_EQ(combo->itemText(1), ModeText(2));
    EXPECT_EQ(page.ModeGroup().GetMode(), 3);
    EXPECT_TRUE(page.VoiceGroup().Edit(F::Phone1)->isEnabled());
    // setCurrentIndex alone does not emit activated, so the signal is raised by hand, as a user's
    // choice would raise it. Mode 2 then leaves no voice row enabled, while GPRS stays enabled,
    // DNS included.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    for (F f : VoiceRows())
        EXPECT_FALSE(page.VoiceGroup().Edit(f) && page.VoiceGroup().Edit(f)->isEnabled());
    EXPECT_TRUE(page.GprsGroup().Edit(F::Apn)->isEnabled());
    EXPECT_TRUE(page.GprsGroup().Edit(F::DnsAddress)->isEnabled());
}

TEST_F(GsmTest, FieldLimitsAreCheckedAtForming)
{
    Gsm30 c;
    Image image;
    ASSERT_TRUE(c.load(image));
    ASSERT_TRUE(c.loadSet(vaultWith(fullConfiguration(M::Gsm30)).get()));
    ASSERT_TRUE(c.save(image));
    const Bytes good = image.copy();
    TGsmSimPage_& sim1 = c.ctrl->Page(0);

    // A text from a parameter set is shown whole and refused at forming; nothing is cut.
    const QString apn(40, u'a');
    ASSERT_TRUE(c.loadSet(vaultWith({{"GprsAPN", apn}}).get()));
    EXPECT_EQ(lineEdit(sim1, F::Apn)->text(), apn);
    boxes.expect(Answer::Ok, "Длина поля \"Название точки доступа (APN)\" не должна превышать 31 символ.");
    EXPECT_FALSE(c.save(image));
    EXPECT_EQ(boxes.boxes().back().caption, QString());
    EXPECT_EQ(image.copy(), good);

    // The CSD receipt interval takes three digits; 200 does not fit its byte.
    lineEdit(sim1, F::Apn)->setText("internet");
    // Mode 6 enables the CSD edit. The value 200 is refused against the limit of 127, the edit is
    // put back to 60, and the image byte at 7 keeps its earlier value.
    sim1.ModeGroup().SetMode(6);
    lineEdit(sim1, F::CsdAckInterval)->setText("200");
    boxes.expect(Answer::Ok, "Значение поля \"Интервал ожидания квитанции (сек.)\" не должно превышать 127.");
    EXPECT_FALSE(c.save(image));
    EXPECT_EQ(boxes.boxes().back().caption, "Pindrel GSM 3.0");
    EXPECT_EQ(lineEdit(sim1, F::CsdAckInterval)->text(), "60");
    EXPECT_EQ(image.bytes()[7], good[7]);

    // A telephone with inner blanks is refused; with blanks around it is written trimmed.
    lineEdit(sim1, F::Phone2)->setText("495 123");
    boxes.expect(Answer::Ok, "Поле \"Телефон 2\" может содержать только цифры и знаки \"+\", \"*\", \"#\".");
    EXPECT_FALSE(c.save(image));
    lineEdit(sim1, F::Phone2)->setText("  495123 ");
    EXPECT_TRUE(c.save(image));
    EXPECT_EQ(ShowFieldText(ReadText(image.slice(32, 16)), false, 16), "495123");

    // A telephone or a subscriber number from a parameter set is not cut to its field.
    ASSERT_TRUE(c.loadSet(vaultWith({{"PhoneNumber3", "12345678901234567"}, {"GprsObjectNumber", "0001F"}}).get()));
    EXPECT_EQ(lineEdit(sim1, F::Phone3)->text(), "12345678901234567");
    EXPECT_EQ(lineEdit(sim1, F::ObjectNumber)->text(), "0001F");
    boxes.expect(Answer::Ok, "Длина поля \"Абонентский номер передатчика\" не должна превышать 4 символа.");
    boxes.expect(Answer::Ok, "Длина поля \"Телефон 3\" не должна превышать 16 символов.");
    EXPECT_FALSE(c.save(image));
    lineEdit(sim1, F::ObjectNumber)->setText("1f");
    EXPECT_FALSE(c.save(image));
    lineEdit(sim1, F::Phone3)->setText("");
    EXPECT_TRUE(c.save(image));
    EXPECT_EQ(image.slice(249, 4), (Bytes{'0', '0', '1', 'F'}));

    // The disabled session interval of SIM2 (mode 1) below 1 is refused all the same; the edit
    // then holds 5 and the next save passes.
    image.bytes()[256 + 84] = 0;
    ASSERT_TRUE(c.load(image));
    EXPECT_EQ(c.ctrl->Page(1).ModeGroup().GetMode(), 1);
    boxes.expect(Answer::Ok, "Интервал между попытками восстановить GPRS-сессию должен быть больше 0.");
    EXPECT_FALSE(c.save(image));
    EXPECT_EQ(lineEdit(c.ctrl->Page(1), F::SessionInterval)->text(), "5");
    EXPECT_TRUE(c.save(image));
    EXPECT_EQ(image.bytes()[256 + 84], 5);
    // Every queued answer has been used, so each expected message appeared.
    EXPECT_EQ(boxes.pendingAnswers(), 0u);
}

TEST_F(GsmTest, HiddenSim2SubscriberNumberIsCorrectedSilently)
{
    Gsm20 c;
    Image image;
    ASSERT_TRUE(c.load(image));
    ASSERT_TRUE(c.loadSet(vaultWith(fullConfiguration(M::Gsm20)).get()));
    ASSERT_TRUE(c.save(image));
    // Bytes 505 to 508 are the SIM2 copy of the subscriber number (256 + 249).
    EXPECT_EQ(image.slice(505, 4), (Bytes{'A', '1', 'B', '2'}));
    // A copy that is no number: no message about a field that is not shown; it becomes 7777.
    std::copy_n("Z0Q9", 4, image.bytes() + 505);
    ASSERT_TRUE(c.load(image));
    // The save passes without a box, and both the image and the hidden edit now hold 7777.
    EXPECT_TRUE(c.save(image));
    EXPECT_EQ(image.slice(505, 4), (Bytes{'7', '7', '7', '7'}));
    EXPECT_EQ(lineEdit(c.ctrl->Page(1), F::ObjectNumber)->text(), "7777");
}

// The text a control's page shows for a field (SIM1 or SIM2; the 1.0 telephones by number).
template <class C>
QString shownText(C& c, int sim, F f)
{
    // 1.0 telephones are picked by their distance from Phone1 (Phone2 is index 1); `sim` is not
    // used there.
    if constexpr (std::is_same_v<C, Gsm10>)
        return c.ctrl->Page().Phone(static_cast<int>(Index(f) - Index(F::Phone1))).Edit()->text();
    else
        return lineEdit(c.ctrl->Page(sim - 1), f)->text();
}

struct AgreementCase {
    const char* name;
    M model;
    std::map<QString, QString> changes;  // over the model's full configuration
    QString message;                     // the first save's refusal; empty: it passes
    std::map<QString, QString> fix;      // loaded after the refusal
    int sim;
    F field;
    QString shown;  // the field's text after the save that passes
    std::size_t offset;  // the field in the image
    Bytes bytes;
};

// After the save that passes, the page, the image and the set saved next agree: the set loaded into
// a new control forms the same image, and the image shown by another control saves the same set.
template <class C>
void expectAgreement(const AgreementCase& t, platform::ui::MessageBoxRecorder& boxes)
{
    // Applies the case's changes over the full configuration. When a message is expected, the
    // first save must fail with it, and the case's replacement values are loaded before the save
    // that must pass.
    SCOPED_TRACE(t.name);
    auto config = fullConfiguration(t.model);
    for (const auto& [key, value] : t.changes)
        config[key] = value;
    C c;
    Image image;
    ASSERT_TRUE(c.load(image));
    ASSERT_TRUE(c.loadSet(vaultWith(config).get()));
    if (!t.message.isEmpty()) {
        boxes.expect(Answer::Ok, t.message);
        EXPECT_FALSE(c.save(image));
        EXPECT_EQ(boxes.pendingAnswers(), 0u);
        if (!t.fix.empty()) {
            ASSERT_TRUE(c.loadSet(vaultWith(t.fix).get()));
        }
    }
    ASSERT_TRUE(c.save(image));
    EXPECT_EQ(shownText(c, t.sim, t.field), t.shown);
    EXPECT_EQ(image.slice(t.offset, t.bytes.size()), t.bytes);
    // A second save with nothing edited changes no byte.
    const Bytes formed = image.copy();
    ASSERT_TRUE(c.save(image));
    EXPECT_EQ(image.copy(), formed);
    EXPECT_EQ(shownText(c, t.sim, t.field), t.shown);
    FakeParamVault* saved = nullptr;
    auto set = vaultWith({}, &saved);
    ASSERT_TRUE(c.saveSet(set.get()));

    // A control fed only the saved set must form the same image.
    C fromSet;
    Image image2;
    ASSERT_TRUE(fromSet.load(image2));
    ASSERT_TRUE(fromSet.loadSet(set.get()));
    ASSERT_TRUE(fromSet.save(image2));
    EXPECT_EQ(image2.copy(), image.copy());

    // A control fed only the image must save the same set, apart from Date.
    C fromImage;
    ASSERT_TRUE(fromImage.load(image));
    FakeParamVault* again = nullptr;
    auto set2 = vaultWith({}, &again);
    ASSERT_TRUE(fromImage.saveSet(set2.get()));
    again->values["Date"] = saved->values["Date"];
    EXPECT_EQ(again->values, saved->values);
}

// Builds a field's expected bytes: text("123", 5) gives '1', '2', '3', ' ', ' '. Longer text is
// cut at the width, and each UTF-16 unit is cast to one byte.
Bytes text(const QString& s, std::size_t width, std::uint8_t filler = ' ')
{
    Bytes b(width, filler);
    for (qsizetype i = 0; i < s.size() && static_cast<std::size_t>(i) < width; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(s[i].unicode());
    return b;
}

TEST_F(GsmTest, DisabledAndHiddenFieldsAgreeWithTheImageAfterSaving)
{
    const QString a40(40, u'a');
    // The full configuration runs 3.0 and 2.0 SIM2 in mode 1. A port "00000000443" cut to six
    // bytes reads "000000", which does not pass, so it becomes 10100, whereas "0000010100" cut to
    // six gives "000001", which stands. A subscriber copy "0001f" cut to four gives "0001", shown
    // as 1.
    const AgreementCase cases[] = {
        // 3.0 SIM2 runs in mode 1 (GPRS disabled).
        {"session 0, GPRS disabled: refused, then 5", M::Gsm30, {{"GprsSessionInterval2", "0"}},
         "Интервал между попытками восстановить GPRS-сессию должен быть больше 0.", {}, 2, F::SessionInterval, "5",
         256 + 84, {5}},
        {"APN of 40 from a set, GPRS disabled: cut to 32", M::Gsm30, {{"GprsAPN2", a40}}, {}, {}, 2, F::Apn,
         QString(32, u'a'), 256 + 96, Bytes(32, 'a')},
        {"APN of 40 from a set, GPRS enabled: refused", M::Gsm30, {{"GprsAPN", a40}},
         "Длина поля \"Название точки доступа (APN)\" не должна превышать 31 символ.", {{"GprsAPN", "apn"}}, 1,
         F::Apn, "apn", 96, {'a', 'p', 'n', 0, ' '}},
        {"hidden SIM2 subscriber G1: 7777", M::Gsm30, {{"GprsObjectNumber2", "G1"}}, {}, {}, 2, F::ObjectNumber,
         "7777", 256 + 249, {'7', '7', '7', '7'}},
        {"hidden SIM2 subscriber 0001f: cut to 0001", M::Gsm20, {{"GprsObjectNumber2", "0001f"}}, {}, {}, 2,
         F::ObjectNumber, "1", 256 + 249, {'0', '0', '0', '1'}},
        {"telephone of 17 digits, voice disabled: cut to 16", M::Gsm20,
         {{"TransmitterMode", "2"}, {"PhoneNumber3", "12345678901234567"}}, {}, {}, 1, F::Phone3, "1234567890123456",
         48, text("1234567890123456", 16)},
        // A disabled port or subscriber number stands only when its check passes as loaded and as
        // written (cut to its field); else it is corrected without a message.
        {"3.0 SIM2 port 00000000443, GPRS disabled: 10100", M::Gsm30, {{"GprsServerPort2", "00000000443"}}, {}, {}, 2,
         F::ServerPort, "10100", 256 + 186, {'1', '0', '1', '0', '0', 0}},
        {"2.0 SIM2 port 00000000443, GPRS disabled: 10100", M::Gsm20, {{"GprsServerPort2", "00000000443"}}, {}, {}, 2,
         F::ServerPort, "10100", 256 + 186, {'1', '0', '1', '0', '0', 0}},
        {"1.2 mode 1, port 00000000443: 10100", M::Gsm12, {{"TransmitterMode", "1"}, {"GprsServerPort", "00000000443"}},
         {}, {}, 1, F::ServerPort, "10100", 186, {'1', '0', '1', '0', '0', 0}},
        {"3.0 SIM2 port 0000010100, GPRS disabled: cut to 000001", M::Gsm30, {{"GprsServerPort2", "0000010100"}}, {},
         {}, 2, F::ServerPort, "000001", 256 + 186, {'0', '0', '0', '0', '0', '1'}},
        {"3.0 hidden SIM2 subscriber 10000: 7777", M::Gsm30, {{"GprsObjectNumber2", "10000"}}, {}, {}, 2,
         F::ObjectNumber, "7777", 256 + 249, {'7', '7', '7', '7'}},
        {"2.0 hidden SIM2 subscriber fffff: 7777", M::Gsm20, {{"GprsObjectNumber2", "fffff"}}, {}, {}, 2,
         F::ObjectNumber, "7777", 256 + 249, {'7', '7', '7', '7'}},
        {"3.0 mode 1, SIM1 subscriber 10000: 7777", M::Gsm30, {{"TransmitterMode", "1"}, {"GprsObjectNumber", "10000"}},
         {}, {}, 1, F::ObjectNumber, "7777", 249, {'7', '7', '7', '7'}},
        {"2.0 mode 1, SIM1 subscriber fffff: 7777", M::Gsm20, {{"TransmitterMode", "1"}, {"GprsObjectNumber", "fffff"}},
         {}, {}, 1, F::ObjectNumber, "7777", 249, {'7', '7', '7', '7'}},
        {"1.2 mode 1, subscriber 10000: 7777", M::Gsm12, {{"TransmitterMode", "1"}, {"GprsObjectNumber", "10000"}}, {},
         {}, 1, F::ObjectNumber, "7777", 249, {'7', '7', '7', '7'}},
        {"1.0 telephone of 17 digits: refused", M::Gsm10, {{"PhoneNumber2", "12345678901234567"}},
         "Длина поля \"Телефон 2\" не должна превышать 16 символов.", {{"PhoneNumber2", "1234567890123456"}}, 0,
         F::Phone2, "1234567890123456", 272, text("1234567890123456", 16)},
    };
    for (const AgreementCase& t : cases) {
        // No case uses 1.1, so every model other than 3.0, 2.0 and 1.2 runs here as 1.0.
        switch (t.model) {
        case M::Gsm30:
            expectAgreement<Gsm30>(t, boxes);
            break;
        case M::Gsm20:
            expectAgreement<Gsm20>(t, boxes);
            break;
        case M::Gsm12:
            expectAgreement<Gsm12>(t, boxes);
            break;
        default:
            expectAgreement<Gsm10>(t, boxes);
            break;
        }
    }
    // The last box is the 1.0 telephone refusal, with that control's caption and the error icon.
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().caption, "Pindrel GSM 1.0");
    EXPECT_EQ(boxes.boxes().back().icon, platform::ui::Icon::Error);
}

// --- Values a parameter set refuses ---

QString lineBreakMessage(F f)
{
    // The field's label is placed into the line-feed refusal text.
    return QStringLiteral("Поле \"%1\" содержит перевод строки, который нельзя сохранить в наборе параметров.")
        .arg(ToQString(Field(f).label));
}

TEST_F(GsmTest, EveryKeyTheSetRefusesFailsTheSaveNamingItsField)
{
    Gsm30 c;
    Image image;
    ASSERT_TRUE(c.load(image));
    ASSERT_TRUE(c.loadSet(vaultWith(fullConfiguration(M::Gsm30)).get()));
    // Each field 3.0 has is tried on each SIM with a set that refuses just that key. The other
    // SIM's page is made active first, so seeing the field's page afterwards proves the save
    // switched to it.
    for (const ESim_ sim : {ESim_::Sim1, ESim_::Sim2}) {
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            const F f = static_cast<F>(i);
            if (!HasField(M::Gsm30, f))
                continue;
            SCOPED_TRACE(Key(f, sim).toQString().toStdString());
            FakeParamVault* raw = nullptr;
            auto set = vaultWith({}, &raw);
            raw->refusedNames = {Key(f, sim).toQString()};
            c.ctrl->Sheet().setActivePage(sim == ESim_::Sim1 ? 1 : 0);
            // SIM1 in mode 4, SIM2 in mode 1: a field the mode disabled is named with the mode that
            // enables it.
            const QString message = QStringLiteral("Значение поля \"%1\" не удалось сохранить в наборе параметров.")
                                        .arg(ToQString(Field(f).label));
            const auto states = FieldStates(M::Gsm30, sim, sim == ESim_::Sim1 ? 4 : 1);
            boxes.expect(Answer::Ok, states.Disabled(f) ? DisabledFieldMessage(M::Gsm30, f, message) : message);
            EXPECT_FALSE(c.saveSet(set.get()));
            EXPECT_EQ(boxes.pendingAnswers(), 0u);
            // The page of the refused field is the one shown.
            EXPECT_EQ(c.ctrl->Sheet().activePageIndex(), sim == ESim_::Sim1 ? 0 : 1);
        }
    }
    // The device tag cannot be refused by a working set: no field to name, the save still fails,
    // and says so.
    FakeParamVault* raw = nullptr;
    // A set refusing Transmitter: no field owns that key, so the save fails with the general
    // device message.
    auto set = vaultWith({}, &raw);
    raw->refusedNames = {"Transmitter"};
    boxes.expect(Answer::Ok, "Не удалось записать параметры устройства в набор параметров.");
    EXPECT_FALSE(c.saveSet(set.get()));
    EXPECT_EQ(boxes.pendingAnswers(), 0u);

    // The 1.0 control reuses the last set, now refusing PhoneNumber3. Its blank telephone 3 is
    // refused under the 1.0 caption with the error icon.
    Gsm10 phones;
    Image empty;
    ASSERT_TRUE(phones.load(empty));
    raw->refusedNames = {"PhoneNumber3"};
    boxes.expect(Answer::Ok, "Значение поля \"Телефон 3\" не удалось сохранить в наборе параметров.");
    EXPECT_FALSE(phones.saveSet(set.get()));
    EXPECT_EQ(boxes.boxes().back().caption, "Pindrel GSM 1.0");
    EXPECT_EQ(boxes.boxes().back().icon, platform::ui::Icon::Error);
}

class GsmRealSet : public GsmTest {
protected:
    // Registers the real parameter-set library and creates one set, shared by every save in the
    // test.
    void SetUp() override
    {
        GsmTest::SetUp();
        ASSERT_EQ(tarselsa::test::runRegsvr({tarselsa::test::libDir() + "/ParamVault.so"}), 0);
        ASSERT_EQ(createInstance(CLSID_ParamVault, set), S_OK);
    }
    platform::reg::ScopedTestRegistry registry;
    ComPtr<IParamVault_> set;
};

// The text field of `model` that holds image byte `at`, if any.
std::optional<F> textFieldAt(M model, std::size_t at)
{
    // 1.0 telephones follow one another from kGsm10PhoneOffset. A byte kPhoneWidth + 3 past that
    // offset falls in the second telephone.
    if (model == M::Gsm10) {
        if (at < kGsm10PhoneOffset || at >= kGsm10PhoneOffset + 4 * kPhoneWidth)
            return std::nullopt;
        return kPhones[(at - kGsm10PhoneOffset) / kPhoneWidth];
    }
    // A single-SIM model has no field past the SIM2 start. Otherwise, taking the byte modulo the
    // block size places a SIM2 byte on the same field as in SIM1.
    if (at >= kSim2Offset && ModelInfo(model).simCount == 1)
        return std::nullopt;
    const std::size_t offset = at % kBlockSize;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const F f = static_cast<F>(i);
        if (HasField(model, f) && IsText(f) && offset >= Field(f).offset && offset < Field(f).offset + Field(f).width)
            return f;
    }
    return std::nullopt;
}

// A line feed at every byte of a configured image: the set saved holds every key, or the save fails
// with the message naming the field of that byte, on its page. Answers how many saves failed.
template <class C>
int expectNoKeyLostToALineFeed(M model, IParamVault_* set)
{
    const QString tag = ToQString(ModelInfo(model).tag);
    SCOPED_TRACE(tag.toStdString());
    auto keys = fullConfiguration(model);
    C c;
    Image image;
    EXPECT_TRUE(c.load(image) && c.loadSet(vaultWith(keys).get()) && c.save(image));
    const Bytes configured = image.copy();
    keys["Transmitter"] = tag;
    // Date and ProgMode are blanked because only the presence of each key is checked.
    keys["Date"] = keys["ProgMode"] = QString();
    // A recorder that lets unexpected boxes through, so each one is counted instead of failing the
    // test.
    platform::ui::MessageBoxRecorder boxes{[](const QString&) {}};
    int refused = 0;
    for (std::size_t at = 0; at < kImageSize; ++at) {
        SCOPED_TRACE(at);
        // The configured image is restored before each byte, so exactly one line feed is present
        // at a time.
        image.set(configured);
        image.bytes()[at] = 0x0A;
        EXPECT_TRUE(c.load(image));
        const std::size_t shown = boxes.boxes().size();
        // A passing save must show no box and leave every key of the configuration in the real
        // set.
        if (c.saveSet(set)) {
            EXPECT_EQ(boxes.boxes().size(), shown);
            for (const auto& [key, value] : keys) {
                BStr stored;
                EXPECT_EQ(set->get_ParameterValue(BStr::fromQString(key), &stored), S_OK);
                EXPECT_FALSE(stored.isNull()) << key.toStdString();
            }
            continue;
        }
        ++refused;
        const auto f = textFieldAt(model, at);
        // A failing save must fall on a text field and show exactly one new message.
        if (!f || boxes.boxes().size() != shown + 1) {
            ADD_FAILURE() << "a refusal without its message";
            continue;
        }
        // A telephone reads back with its line feed; the set refuses it. In a disabled edit the
        // message says how to reach it.
        QString message = lineBreakMessage(*f);
        if constexpr (!std::is_same_v<C, Gsm10>) {
            const ESim_ sim = at < kSim2Offset ? ESim_::Sim1 : ESim_::Sim2;
            // The field's SIM follows from the byte, and that page's current mode decides whether
            // the message gets the disabled-field wording.
            const auto states =
                FieldStates(model, sim, c.ctrl->Page(sim == ESim_::Sim1 ? 0 : 1).ModeGroup().GetMode());
            if (states.Disabled(*f))
                message = DisabledFieldMessage(model, *f, message);
        }
        EXPECT_EQ(boxes.boxes().back().text, message);
        // On a two-SIM model the refused field's page must be shown: page 0 below kSim2Offset,
        // page 1 from it on.
        if (ModelInfo(model).simCount == 2) {
            EXPECT_EQ(c.ctrl->Sheet().activePageIndex(), at < kSim2Offset ? 0 : 1);
        }
    }
    return refused;
}

TEST_F(GsmRealSet, ALineFeedInATextFieldNeverLosesAKeySilently)
{
    // Each model must refuse at least one byte, so the refusal path is really exercised.
    EXPECT_GT(expectNoKeyLostToALineFeed<Gsm30>(M::Gsm30, set.get()), 0);
    EXPECT_GT(expectNoKeyLostToALineFeed<Gsm20>(M::Gsm20, set.get()), 0);
    EXPECT_GT(expectNoKeyLostToALineFeed<Gsm12>(M::Gsm12, set.get()), 0);
    EXPECT_GT(expectNoKeyLostToALineFeed<Gsm11>(M::Gsm11, set.get()), 0);
    EXPECT_GT(expectNoKeyLostToALineFeed<Gsm10>(M::Gsm10, set.get()), 0);
}

TEST_F(GsmRealSet, ACharacterOutsideTheCodePageIsNamed)
{
    Gsm12 c;
    Image image;
    ASSERT_TRUE(c.load(image));
    ASSERT_TRUE(c.loadSet(vaultWith(fullConfiguration(M::Gsm12)).get()));
    QLineEdit* apn = lineEdit(c.ctrl->Page(0), F::Apn);
    // Two characters outside Windows-1251, one in the basic plane and one stored as a surrogate
    // pair. The message names the whole code point, U+1F600, not its two halves.
    const std::pair<QString, QString> cases[] = {{QStringLiteral("inter\u2603net"), "U+2603"},
                                                 {QStringLiteral("a\U0001F600"), "U+1F600"}};
    for (const auto& [text, character] : cases) {
        apn->setText(text);
        boxes.expect(Answer::Ok, QStringLiteral("Поле \"Название точки доступа (APN)\" содержит символ %1, которого нет "
                                                "в кодировке Windows-1251.")
                                     .arg(character));
        EXPECT_FALSE(c.saveSet(set.get()));
    }
    // These messages carry an empty caption. An APN the code page can hold lets the save pass.
    EXPECT_EQ(boxes.boxes().back().caption, QString());
    apn->setText("internet");
    EXPECT_TRUE(c.saveSet(set.get()));
}

// Pastes through the real edit: the clipboard and Ctrl+V as a display sends it (with its letter).
void paste(QLineEdit* edit, const QString& text)
{
    // Selecting everything first makes the paste replace the whole text. The key events carry
    // their letter, as a keyboard sends them.
    edit->setFocus();
    edit->selectAll();
    QGuiApplication::clipboard()->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    QApplication::sendEvent(edit, &release);
}

// %1 is the field's label, %2 the character's code point.
const QString kNoByte = QStringLiteral("Поле \"%1\" содержит символ %2, которого нет в кодировке Windows-1251.");

// A character without a byte in the code page, pasted into a text field, never reaches the image
// as "?": forming the image refuses it with the message the parameter set gives, naming the field,
// on its page, in an enabled edit and in one the mode disabled after the paste alike; the field's
// bytes stay as they were. Every text field of every model that goes through the code page.
template <class C>
void expectTextTheImageCannotHoldRefused(M model, IParamVault_* set, platform::ui::MessageBoxRecorder& boxes)
{
    SCOPED_TRACE(ToQString(ModelInfo(model).tag).toStdString());
    // Two texts, each holding one character the code page lacks, U+04D8 and U+1F600, beside a
    // digit.
    const std::pair<QString, QString> texts[] = {{QStringLiteral("Ә1"), "U+04D8"}, {QStringLiteral("1\U0001F600"), "U+1F600"}};
    C c;
    Image image;
    ASSERT_TRUE(c.load(image));
    ASSERT_TRUE(c.loadSet(vaultWith(fullConfiguration(model)).get()));
    ASSERT_TRUE(c.save(image));
    const Bytes saved = image.copy();
    // Messages on the 1.0 page carry its caption. The other models show an empty caption, except
    // for telephones, which are captioned with the model tag.
    const QString caption = model == M::Gsm10 ? QStringLiteral("Pindrel GSM 1.0") : QString();
    // The text `edit` holds is refused by both saves with the same message (in a disabled edit, with
    // the mode that enables it); the field's bytes stay.
    const auto expectRefused = [&](QLineEdit* edit, F f, std::size_t at, const QString& character) {
        QString message = kNoByte.arg(ToQString(Field(f).label), character);
        if (!edit->isEnabled())
            message = DisabledFieldMessage(model, f, message);
        boxes.expect(Answer::Ok, message);
        EXPECT_FALSE(c.saveSet(set));
        boxes.expect(Answer::Ok, message);
        EXPECT_FALSE(c.save(image));
        EXPECT_EQ(boxes.pendingAnswers(), 0u);
        EXPECT_EQ(boxes.boxes().back().caption, f >= F::Phone1 && f <= F::Phone4 && model != M::Gsm10
                                                    ? ToQString(ModelInfo(model).tag)
                                                    : caption);
        const std::size_t width = model == M::Gsm10 ? kPhoneWidth : Field(f).width;
        EXPECT_EQ(image.slice(at, width), Bytes(saved.begin() + at, saved.begin() + at + width));
        EXPECT_NE(edit->text().indexOf(character == "U+04D8" ? QStringLiteral("Ә") : QStringLiteral("\U0001F600")), -1)
            << "the page keeps what was pasted";
    };
    if constexpr (std::is_same_v<C, Control<CPindrelGSM10ComponentCtrl>>) {
        // On 1.0, each telephone gets each text, and its previous text is put back afterwards.
        for (int i = 0; i < 4; ++i)
            for (const auto& [text, character] : texts) {
                SCOPED_TRACE(i);
                QLineEdit* edit = c.ctrl->Page().Phone(i).Edit();
                const QString before = edit->text();
                paste(edit, text);
                expectRefused(edit, kPhones[i], kGsm10PhoneOffset + kPhoneWidth * i, character);
                edit->setText(before);
            }
    } else {
        const F fields[] = {F::Apn, F::Login, F::Password, F::DnsAddress, F::ServerHost,
                            F::Phone1, F::Phone2, F::Phone3, F::Phone4};
        for (int sim = 1; sim <= ModelInfo(model).simCount; ++sim) {
            TGsmSimPage_& page = c.ctrl->Page(sim - 1);
            const long mode = page.ModeGroup().GetMode();
            for (const F f : fields) {
                if (!HasField(model, f))
                    continue;
                const bool phone = f >= F::Phone1 && f <= F::Phone4;
                // Mode 3 enables both groups; then "GPRS only" disables the telephones, "voice only"
                // the GPRS fields (1.1 has no such mode: its GPRS fields are always enabled).
                const long disabling = phone ? 2 : model == M::Gsm11 ? 3 : 1;
                for (const auto& [text, character] : texts) {
                    SCOPED_TRACE(testing::Message() << "SIM" << sim << " " << Key(f, ESim_(sim)).toQString().toStdString()
                                                    << " " << character.toStdString());
                    // Mode 3 comes first so the edit is enabled for the paste. The refusal is then
                    // checked again under the mode that disables the field.
                    page.ModeGroup().SetMode(3);
                    QLineEdit* edit = lineEdit(page, f);
                    ASSERT_TRUE(edit->isEnabled());
                    const QString before = edit->text();
                    paste(edit, text);
                    if (!phone) {  // an enabled telephone is refused as no number that can be dialled
                        expectRefused(edit, f, 256 * (sim - 1) + Field(f).offset, character);
                    }
                    page.ModeGroup().SetMode(disabling);
                    expectRefused(edit, f, 256 * (sim - 1) + Field(f).offset, character);
                    if (ModelInfo(model).simCount == 2) {
                        EXPECT_EQ(c.ctrl->Sheet().activePageIndex(), sim - 1) << "the field's page is shown";
                    }
                    edit->setText(before);
                }
            }
            // Each SIM's loaded mode is restored, so the final save must reproduce the saved image
            // exactly.
            page.ModeGroup().SetMode(mode);
        }
    }
    EXPECT_TRUE(c.save(image));
    EXPECT_EQ(image.copy(), saved);
}

TEST_F(GsmRealSet, TextTheImageCannotHoldIsRefusedWhenTheImageIsFormed)
{
    expectTextTheImageCannotHoldRefused<Gsm30>(M::Gsm30, set.get(), boxes);
    expectTextTheImageCannotHoldRefused<Gsm20>(M::Gsm20, set.get(), boxes);
    expectTextTheImageCannotHoldRefused<Gsm12>(M::Gsm12, set.get(), boxes);
    expectTextTheImageCannotHoldRefused<Gsm11>(M::Gsm11, set.get(), boxes);
    expectTextTheImageCannotHoldRefused<Gsm10>(M::Gsm10, set.get(), boxes);
}

// The hidden SIM2 copy of the subscriber number has no edit to mend it: a save to the set corrects
// it as a save of the image does, so the save succeeds without a word and the page, the set and
// the image formed next agree.
template <class C>
void expectHiddenCopyCorrectedForTheSet(M model, IParamVault_* set, platform::ui::MessageBoxRecorder& boxes)
{
    SCOPED_TRACE(ToQString(ModelInfo(model).tag).toStdString());
    struct Case {
        std::array<std::uint8_t, 4> bytes;  // image bytes 505..508
        const char* corrected;              // shown, saved in the set and formed into the image
        std::array<std::uint8_t, 4> formed;
    };
    const Case cases[] = {
        {{'7', '\n', '7', '7'}, "7777", {'7', '7', '7', '7'}},  // a line feed the set cannot hold
        {{'Z', 0xB9, 'Q', '9'}, "7777", {'7', '7', '7', '7'}},  // no number ("№" in the code page)
        {{'0', '0', '0', '0'}, "7777", {'7', '7', '7', '7'}},
        {{'0', '0', 'A', '1'}, "A1", {'0', '0', 'A', '1'}},     // a good copy stays
    };
    C c;
    Image image;
    ASSERT_TRUE(c.load(image));
    ASSERT_TRUE(c.loadSet(vaultWith(fullConfiguration(model)).get()));
    ASSERT_TRUE(c.save(image));
    // Each case is written over the SIM2 copy and loaded. Saving to the set must pass without a
    // box and store the corrected value, and the edit, the next image and a second set save must
    // all agree with it.
    for (const Case& t : cases) {
        SCOPED_TRACE(t.corrected);
        std::copy(t.bytes.begin(), t.bytes.end(), image.bytes() + 505);
        ASSERT_TRUE(c.load(image));
        const std::size_t shown = boxes.boxes().size();
        EXPECT_TRUE(c.saveSet(set));
        EXPECT_EQ(boxes.boxes().size(), shown);
        BStr stored;
        EXPECT_EQ(set->get_ParameterValue(BStr(u"GprsObjectNumber2"), &stored), S_OK);
        EXPECT_EQ(stored.toQString(), t.corrected);
        EXPECT_EQ(lineEdit(c.ctrl->Page(1), F::ObjectNumber)->text(), t.corrected);
        ASSERT_TRUE(c.save(image));
        EXPECT_EQ(image.slice(505, 4), Bytes(t.formed.begin(), t.formed.end()));
        EXPECT_TRUE(c.saveSet(set));
        EXPECT_EQ(set->get_ParameterValue(BStr(u"GprsObjectNumber2"), &stored), S_OK);
        EXPECT_EQ(stored.toQString(), t.corrected);
    }
}

TEST_F(GsmRealSet, AHiddenSubscriberCopyIsCorrectedForTheSetAsForTheImage)
{
    expectHiddenCopyCorrectedForTheSet<Gsm30>(M::Gsm30, set.get(), boxes);
    expectHiddenCopyCorrectedForTheSet<Gsm20>(M::Gsm20, set.get(), boxes);
}

TEST_F(GsmTest, SwitchIntervalAndModeKeys)
{
    Gsm20 c;
    Image image;
    ASSERT_TRUE(c.load(image));
    auto config = fullConfiguration(M::Gsm20);
    // A mode that is not a number loads as mode 3. A switch interval of 5 for SIM2 is refused,
    // since only 0 or 10 to 99 pass, and SIM2's page is shown.
    config["TransmitterMode"] = "x";
    config["PindrelSIMSwitchInterval2"] = "5";
    ASSERT_TRUE(c.loadSet(vaultWith(config).get()));
    EXPECT_EQ(c.ctrl->Page(0).ModeGroup().GetMode(), 3);
    boxes.expect(Answer::Ok,
                 "Интервал принудительного переключения на другую SIM должен быть равен нулю, либо находиться в "
                 "интервале от 10 до 99.");
    EXPECT_FALSE(c.save(image));
    EXPECT_EQ(c.ctrl->Sheet().activePageIndex(), 1);
    for (const char* ok : {"0", "10", "99"}) {
        c.ctrl->Page(1).ModeGroup().SwitchInterval()->setText(ok);
        EXPECT_TRUE(c.save(image)) << ok;
    }
    // The last accepted value, 99, is read from SIM2's two bytes at 87, and SIM1's mode byte holds
    // 3.
    EXPECT_EQ(ReadNumber(image.slice(256 + 87, 2)), 99);
    EXPECT_EQ(image.bytes()[0], 3);
}

TEST_F(GsmTest, Gsm10PageKeepsBlankEepromTextsAndDropsBlanksAroundANumber)
{
    Gsm10 c;
    // In an image of 0xFF bytes the telephone shows sixteen U+044F characters. The bytes are
    // captured after the load, so the save must reproduce the image as the load left it.
    Image blank(kImageSize, 0xFF);
    ASSERT_TRUE(c.load(blank));
    const Bytes normalised = blank.copy();
    EXPECT_EQ(c.ctrl->Page().Phone(0).Edit()->text(), QString(16, QChar(0x044F)));
    EXPECT_TRUE(c.save(blank));
    EXPECT_EQ(blank.copy(), normalised);

    // A leading blank is dropped: written, shown after the save and after the next load as "123".
    Image fresh;
    ASSERT_TRUE(c.load(fresh));
    EXPECT_EQ(c.ctrl->Page().Phone(3).Edit()->text(), "");
    c.ctrl->Page().Phone(1).Edit()->setText(" 123");
    EXPECT_TRUE(c.save(fresh));
    // On a zero image the first telephone is formed as sixteen blanks, and the second as "123"
    // padded with blanks.
    EXPECT_EQ(fresh.slice(256, 16), Bytes(16, 0x20));
    EXPECT_EQ(fresh.slice(272, 5), (Bytes{'1', '2', '3', ' ', ' '}));
    EXPECT_EQ(c.ctrl->Page().Phone(1).Edit()->text(), "123");
    ASSERT_TRUE(c.load(fresh));
    EXPECT_EQ(c.ctrl->Page().Phone(1).Edit()->text(), "123");
    EXPECT_TRUE(boxes.boxes().empty());
}

// A key pressed with Ctrl or Meta is a command: it types nothing into a field, whatever text its
// event carries.
TEST(GsmLineEdit, AKeyWithCtrlOrMetaTypesNothing)
{
    tarselsa::test::application();
    TGsmLineEdit_ edit;
    // Meta alone, then Ctrl with Alt, each carrying the text "c": the edit must keep "ab".
    edit.SetCharLimit(10);
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::MetaModifier), Qt::ControlModifier | Qt::AltModifier}) {
        SCOPED_TRACE(modifiers.toInt());
        edit.setText(QStringLiteral("ab"));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_C, modifiers, QStringLiteral("c"));
        QApplication::sendEvent(&edit, &press);
        EXPECT_EQ(edit.text(), "ab");
    }
}

// A text pasted into a text field, a telephone or the server port goes in by every way alike (Ctrl+V,
// Shift+Insert, the context menu, a drop, an input method): without the white space at its end, at
// the caret or over the whole value selected (for a drop, when the drag came over it). One that
// would make the field's text longer than its limit, holds a non-digit for the port or holds no
// value is refused with a beep, the text and the caret staying; an empty clipboard changes nothing.
TEST_F(GsmTest, APasteGoesInWholeOrIsRefusedWithABeep)
{
    Gsm30 c;
    Gsm10 c10;
    Image image;
    ASSERT_TRUE(c.load(image));
    ASSERT_TRUE(c10.load(image));
    TGsmSimPage_& page = c.ctrl->Page(0);
    page.ModeGroup().SetMode(3);
    // Indexes into names and edits. The 1.0 telephone comes from a second control.
    enum { apn, phone, port, gsm10Phone };
    const char* const names[] = {"APN", "telephone", "port", "GSM 1.0 telephone"};
    QLineEdit* const edits[] = {lineEdit(page, F::Apn), lineEdit(page, F::Phone1), lineEdit(page, F::ServerPort),
                                c10.ctrl->Page().Phone(0).Edit()};
    struct Case {
        int edit;
        tarselsa::test::PasteCase paste;
    };
    // Each case lists the start text, the caret, whether everything is selected, the clipboard,
    // the text expected and whether a beep is due. A seventh value selects that many characters
    // from the caret: replacing 2 from 1 in "internet" with "X" gives "iXernet", and in "8080"
    // with "4" gives "840".
    const Case cases[] = {
        {apn, {"internet", 0, true, "apn.example", "apn.example", false}},  // a drop gave internetapn.example
        {apn, {"internet", 0, true, "apn.example\r\n", "apn.example", false}},
        {apn, {"internet", 8, false, ".ru\n", "internet.ru", false}},
        {apn, {"internet", 8, false, " 1", "internet 1", false}},
        {apn, {"internet", 0, true, "apn.operator.example.com.internet", "internet", true}},  // 33 characters of 31
        {apn, {"internet", 0, true, "apn.operator.example.com.intern\n", "apn.operator.example.com.intern", false}},
        {apn, {"internet.operator.example.com.r", 31, false, "u", "internet.operator.example.com.r", true}},
        {apn, {"internet", 0, true, "\n", "internet", true}},
        {apn, {"internet", 0, true, " ", "internet", true}},
        {apn, {"internet", 0, true, "", "internet", false}},  // an empty clipboard
        {phone, {"1", 0, true, "89123456789", "89123456789", false}},  // a drop gave 189123456789
        {gsm10Phone, {"1", 0, true, "89123456789\n", "89123456789", false}},
        {gsm10Phone, {"1", 1, false, "89123456789012345", "1", true}},
        {port, {"443", 0, true, "443x", "443", true}},
        {port, {"443", 0, true, "+450000", "443", true}},
        {port, {"443", 0, true, "1e5", "443", true}},
        {port, {"443", 0, true, "8080\n", "8080", false}},
        {port, {"80", 2, false, "80", "8080", false}},
        {port, {"443", 0, true, "\r\n", "443", true}},
        // Part of the text selected is no whole value.
        {apn, {"internet", 1, false, "X", "iXernet", false, 2}},
        {port, {"8080", 1, false, "4", "840", false, 2}},
        // A text loaded longer than the field may be shortened by a paste, not lengthened.
        {apn, {"internet.operator.example.com.rux", 0, false, "apn", "apn.operator.example.com.rux", false, 8}},
        {apn, {"internet.operator.example.com.rux", 0, false, "apn.example", "internet.operator.example.com.rux", true, 8}},
        {port, {"123456", 0, false, "7", "73456", false, 2}},
        {port, {"123456", 6, false, "7", "123456", true}},
    };
    // Every case is run through every paste way.
    for (const tarselsa::test::PasteWay way : tarselsa::test::kPasteWays) {
        for (const Case& t : cases) {
            SCOPED_TRACE(names[t.edit]);
            tarselsa::test::expectPaste(edits[t.edit], way, t.paste, boxes);
        }
    }
}

// A key with Alt types nothing ("internet" gave "internetf" by Alt+F), and a digits-only field
// showing a text longer than its limit (a port from a parameter set) takes no letter or blank:
// each refused with a beep. AltGr types.
TEST_F(GsmTest, AKeyWithAltOrOneTheFieldDoesNotTakeTypesNothing)
{
    Gsm30 c;
    Image image;
    ASSERT_TRUE(c.load(image));
    TGsmSimPage_& page = c.ctrl->Page(0);
    page.ModeGroup().SetMode(3);
    struct Case {
        F field;
        const char* text;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
        const char* expected;
        bool beep;
    };
    // AltGr reaches the edit as GroupSwitchModifier and types "@". A port already showing six
    // digits takes no further digit, while one of four takes a fifth.
    const Case cases[] = {
        {F::Apn, "internet", Qt::Key_F, Qt::AltModifier, "f", "internet", true},
        {F::Apn, "internet", Qt::Key_At, Qt::GroupSwitchModifier, "@", "internet@", false},
        {F::Phone1, "8900", Qt::Key_F, Qt::AltModifier, "f", "8900", true},
        {F::ServerPort, "123456", Qt::Key_A, Qt::NoModifier, "a", "123456", true},  // gave 123456a
        {F::ServerPort, "123456", Qt::Key_Space, Qt::NoModifier, " ", "123456", true},
        {F::ServerPort, "123456", Qt::Key_7, Qt::NoModifier, "7", "123456", true},
        {F::ServerPort, "1234", Qt::Key_5, Qt::NoModifier, "5", "12345", false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.text << " " << t.typed);
        QLineEdit* edit = lineEdit(page, t.field);
        edit->setText(QString::fromLatin1(t.text));
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
        // Beeps are counted from just before the key, so each case checks only its own.
        const int beeps = boxes.beeps();
        QKeyEvent press(QEvent::KeyPress, t.key, t.modifiers, QString::fromLatin1(t.typed));
        QApplication::sendEvent(edit, &press);
        EXPECT_EQ(edit->text().toStdString(), t.expected);
        EXPECT_EQ(boxes.beeps() - beeps, t.beep ? 1 : 0);
    }
}

TEST_F(GsmTest, PagesRenderToPng)
{
    Gsm30 c30;
    Image image;
    ASSERT_TRUE(c30.load(image));
    ASSERT_TRUE(c30.loadSet(vaultWith(fullConfiguration(M::Gsm30)).get()));
    Gsm12 c12;
    ASSERT_TRUE(c12.load(image));
    Gsm10 c10;
    ASSERT_TRUE(c10.load(image));
    ASSERT_TRUE(c10.loadSet(vaultWith(fullConfiguration(M::Gsm10)).get()));
    const std::pair<QWidget*, const char*> pictures[] = {
        {c30.ctrl, "gsm30-sim1.png"}, {c12.ctrl, "gsm12-page.png"}, {c10.ctrl, "gsm10-page.png"}};
    for (const auto& [widget, name] : pictures) {
        auto* sheet = widget->findChild<platform::ui::PropertySheet*>();
        ASSERT_NE(sheet, nullptr);
        // Each control is sized to its active page's minimum plus 16 by 40 before it is drawn.
        widget->resize(sheet->activePage()->minimumSize() + QSize(16, 40));
        EXPECT_TRUE(platform::ui::renderToTestOutput(widget, QString::fromLatin1(name)));
    }
    // SIM2 of 3.0 is drawn after its page is made active.
    c30.ctrl->Sheet().setActivePage(1);
    EXPECT_TRUE(platform::ui::renderToTestOutput(c30.ctrl, QStringLiteral("gsm30-sim2.png")));
}

}  // namespace
