// Every device module registered together, as an installer meets them: each default image through
// its control and back, which descriptors recognise which image and parameter set, random and
// damaged images through every descriptor and control, and the device list with all of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "eepromimage/eepromimage.h"
#include "host/selectdevicedlg.h"
#include "interfaces/devicecomponent.h"
#include "interfaces/paramvault.h"
#include "platform/base/clock.h"
#include "platform/com/runtime.h"
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/propertysheet.h"
#include "platform/ui/render.h"
#include "tests/support/devices.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using tarselsa::test::DeviceModule;
using tarselsa::test::kDeviceModules;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::set<std::string>;

QString modulePath(const DeviceModule& m) { return tarselsa::test::modulePath(tarselsa::test::libDir(), m); }
bool isBuilt(const DeviceModule& m) { return QFile::exists(modulePath(m)); }

// One registry for the whole program, holding the parameter-set server and every built module.
class Registration : public testing::Environment {
public:
    void SetUp() override
    {
        tarselsa::test::application();
        m_registry.emplace();
        platform::reg::Registry::instance().reset();
        registerModule(tarselsa::test::libDir() + "/ParamVault.so");
        for (const DeviceModule& m : kDeviceModules)
            if (isBuilt(m))
                registerModule(modulePath(m));
    }
    void TearDown() override
    {
        m_registry.reset();
        platform::reg::Registry::instance().reset();
    }

private:
    static void registerModule(const QString& path)
    {
        QString error;
        ASSERT_TRUE(tarselsa::test::registerModuleFile(path, &error)) << path.toStdString() << ": "
                                                                     << error.toStdString();
    }
    std::optional<platform::reg::ScopedTestRegistry> m_registry;
};
testing::Environment* const kRegistration = testing::AddGlobalTestEnvironment(new Registration);

// A byte array of exactly the image's length, so that a read past its end is a sanitizer error.
class Image {
public:
    explicit Image(const Bytes& bytes)
    {
        safeArrayCreate(VT_UI1, 0, static_cast<std::uint32_t>(bytes.size()), &m_array);
        std::copy(bytes.begin(), bytes.end(), data());
    }
    ~Image() { safeArrayDestroy(m_array); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Variant variant() const { return Variant::sharingArray(m_array); }
    std::uint8_t* data() const { return static_cast<std::uint8_t*>(m_array->data); }
    Bytes bytes() const { return {data(), data() + m_array->count}; }

private:
    SafeArray* m_array = nullptr;
};

ComPtr<IDeviceDescriptor_> descriptorOf(const DeviceModule& m)
{
    ComPtr<IDeviceDescriptor_> d;
    EXPECT_EQ(createInstance(Guid::parse(m.descriptorClsid).value(), d), S_OK) << m.module;
    return d;
}

Bytes defaultImageOf(IDeviceDescriptor_* d)
{
    Variant v;
    EXPECT_EQ(d->get_DefaultMemoryMap(&v), S_OK);
    if (!v.isByteArray() || !v.array())
        return {};
    const auto* begin = static_cast<const std::uint8_t*>(v.array()->data);
    return {begin, begin + v.array()->count};
}

// A device control as the host's form view holds it, created from its descriptor's control CLSID.
class Control {
public:
    explicit Control(IDeviceDescriptor_* d)
    {
        BStr text;
        EXPECT_EQ(d->get_DeviceCLSID(&text), S_OK);
        const auto clsid = Guid::parse(text.toUtf8());
        EXPECT_TRUE(clsid.has_value());
        if (!clsid || FAILED(createInstance(*clsid, dispatch)))
            return;
        widget = dispatch.as<IControlWidget_>();
        if (widget)
            widget->SetParentWidget(&host);
        host.resize(960, 720);
    }
    ~Control()
    {
        if (widget)
            widget->SetParentWidget(nullptr);
    }
    explicit operator bool() const { return dispatch && widget; }
    QWidget* controlWidget() const { return widget ? widget->Widget() : nullptr; }

    // The call's result code; the control's answer in *answer.
    HRESULT load(const Image& image, bool* answer = nullptr)
    {
        return call(DISPID_DeviceComponent_LoadFromMemoryMap, {image.variant()}, answer);
    }
    HRESULT save(const Image& image, bool* answer = nullptr)
    {
        return call(DISPID_DeviceComponent_SaveToMemoryMap, {image.variant(), Variant(std::uint8_t(dstFile))}, answer);
    }
    HRESULT loadSet(IParamVault_* set, bool* answer = nullptr)
    {
        return call(DISPID_DeviceComponent_LoadFromParamVault, {Variant(static_cast<IUnknown*>(set))}, answer);
    }
    HRESULT saveSet(IParamVault_* set, bool* answer = nullptr)
    {
        return call(DISPID_DeviceComponent_SaveToParamVault, {Variant(static_cast<IUnknown*>(set))}, answer);
    }

private:
    HRESULT call(DISPID id, std::vector<Variant> args, bool* answer)
    {
        Variant result;
        const HRESULT h = dispatchCall(dispatch.get(), id, DISPATCH_METHOD, std::move(args), &result);
        if (answer)
            *answer = SUCCEEDED(h) && result.boolVal() != VARIANT_FALSE;
        return h;
    }

    QWidget host;
    ComPtr<IDispatch> dispatch;
    ComPtr<IControlWidget_> widget;
};

// A control showing the descriptor's default image as a new document does, and an empty real
// parameter set; ready when both were made.
struct LoadedDefault {
    explicit LoadedDefault(IDeviceDescriptor_* d) : control(d), image(defaultImageOf(d))
    {
        ready = control && control.load(image) == S_OK && createInstance(CLSID_ParamVault, set) == S_OK;
    }
    Control control;
    const Image image;
    ComPtr<IParamVault_> set;
    bool ready = false;
};

// The built modules' descriptors, by module name.
std::map<std::string, ComPtr<IDeviceDescriptor_>> builtDescriptors()
{
    std::map<std::string, ComPtr<IDeviceDescriptor_>> all;
    for (const DeviceModule& m : kDeviceModules)
        if (isBuilt(m))
            all[m.module] = descriptorOf(m);
    return all;
}

// The built modules whose descriptor recognises the image.
Names recognisers(const Bytes& bytes)
{
    Names names;
    for (const auto& [name, d] : builtDescriptors()) {
        const Image image(bytes);
        VARIANT_BOOL answer = VARIANT_FALSE;
        EXPECT_EQ(d->RecognizeDump(image.variant(), &answer), S_OK) << name;
        if (answer != VARIANT_FALSE)
            names.insert(name);
    }
    return names;
}

// The names of the set that are built (a module not built recognises nothing).
Names builtOf(Names names)
{
    std::erase_if(names, [](const std::string& n) {
        return std::none_of(kDeviceModules.begin(), kDeviceModules.end(),
                            [&n](const DeviceModule& m) { return n == m.module && isBuilt(m); });
    });
    return names;
}

std::string joined(const Names& names)
{
    std::string text;
    for (const auto& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return "{" + text + "}";
}

// What every module's default image holds after a new document's first save, and who else takes it.
struct Expected {
    const char* module;
    // The descriptor hands out zeros and the control writes the factory image on the first bind.
    bool factoryInControl;
    // Bytes that the first bind of the descriptor's image may change besides (offsets).
    std::vector<int> forced;
    // What the installer must enter before the first save (parameter keys and values).
    std::vector<std::pair<const char*, const char*>> entered;
    // The notice that every save of the default image shows, if any.
    const char* saveNotice;
};

const char* const kNeoOutOfBand =
    "Частота 150000000 Гц не входит в указанный диапазон.\nПрибор может не качественно работать на этой частоте.";
// The factory SIM blocks carry no telephone number, access point or server, which a save requires.
const std::vector<std::pair<const char*, const char*>> kSimEntries{
    {"PhoneNumber1", "89001234567"}, {"PhoneNumber12", "89001234567"}, {"GprsAPN", "internet"},
    {"GprsAPN2", "internet"},        {"GprsServerHost", "10.0.0.1"},   {"GprsServerHost2", "10.0.0.1"}};

// Every formed default image is recognised by its own descriptor and the placeholder, and by no
// other: the models' signatures (byte 123, the GSM model bytes, the Morlit-2M text, the Zelvar
// bytes 0 and 166, the NeoTransmitter's bytes 0 and 9..15) do not meet in these images.
const Expected kExpected[] = {
    {"BlankUnitComponent", false, {}, {}, nullptr},
    {"Zelvar20Component", true, {}, {}, nullptr},
    {"Zelvar15Component", true, {}, {}, nullptr},
    {"Morlit2MComponent", false, {}, {}, nullptr},
    {"MorlitComponent", false, {}, {}, nullptr},
    {"PindrelGsm30Component", true, {}, kSimEntries, nullptr},
    {"PindrelGsm20Component", true, {}, kSimEntries, nullptr},
    {"PindrelGsm12Component", true, {}, kSimEntries, nullptr},
    {"PindrelGsm11Component", true, {}, kSimEntries, nullptr},
    {"PindrelGSM10Component", true, {}, {}, nullptr},
    {"PindrelSAComponent", false, {}, {}, nullptr},
    {"PindrelVComponent", false, {}, {}, nullptr},
    {"PindrelUComponent", false, {}, {}, nullptr},
    {"PindrelComponent", false, {}, {}, nullptr},
    // Byte 127 is 0x06 in the descriptor's image, 0x16 once loaded; the default band does not
    // hold the default second frequency.
    {"NeoTransmitterComponent", false, {127}, {}, kNeoOutOfBand},
};

const Expected& expectedOf(const std::string& module)
{
    return *std::find_if(std::begin(kExpected), std::end(kExpected),
                         [&module](const Expected& e) { return module == e.module; });
}

// A new document's image: the descriptor's default image loaded into the control, the entries
// that a save needs made, and formed. Boxes are the caller's.
Bytes formedDefault(const std::string& module, IDeviceDescriptor_* d)
{
    Control control(d);
    const Image image(defaultImageOf(d));
    bool loaded = false, entered = true, saved = false;
    EXPECT_EQ(control.load(image, &loaded), S_OK);
    if (const auto& entries = expectedOf(module).entered; !entries.empty()) {
        ComPtr<IParamVault_> set;
        EXPECT_EQ(createInstance(CLSID_ParamVault, set), S_OK);
        for (const auto& [key, value] : entries)
            set->put_ParameterValue(BStr::fromUtf8(key), BStr::fromUtf8(value));
        EXPECT_EQ(control.loadSet(set.get(), &entered), S_OK);
    }
    EXPECT_EQ(control.save(image, &saved), S_OK);
    EXPECT_TRUE(loaded && entered && saved) << module;
    return image.bytes();
}

const platform::LocalDateTime kTestNow{2026, 12, 14, 10, 5, 0};

class Devices : public testing::TestWithParam<DeviceModule> {
protected:
    void SetUp() override
    {
        if (!isBuilt(GetParam()))
            GTEST_SKIP() << "module " << GetParam().module << " is not built";
        platform::setLocalDateTimeForTests([] { return kTestNow; });
    }
    void TearDown() override { platform::setLocalDateTimeForTests({}); }

    // The notice that the next `saves` saves of the default image show.
    void expectSaveNotices(int saves)
    {
        if (const char* notice = expectedOf(GetParam().module).saveNotice)
            for (int i = 0; i < saves; ++i)
                boxes.expect(platform::ui::Answer::Ok, QString::fromUtf8(notice));
    }

    platform::ui::MessageBoxRecorder boxes{[](const QString& what) { ADD_FAILURE() << what.toStdString(); }};
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(All, Devices, testing::ValuesIn(kDeviceModules),
                         [](const testing::TestParamInfo<DeviceModule>& info) { return std::string(info.param.module); });

TEST_P(Devices, DefaultImageLoadsAndFormsTheSameBytes)
{
    const DeviceModule& m = GetParam();
    const Expected& expected = expectedOf(m.module);
    auto d = descriptorOf(m);
    ASSERT_TRUE(d);
    BStr title;
    std::int32_t size = 0;
    ASSERT_EQ(d->get_DeviceTitle(&title), S_OK);
    ASSERT_EQ(d->get_EepromImageSize(&size), S_OK);
    EXPECT_EQ(title.toQString(), QString::fromUtf8(m.title));
    EXPECT_EQ(size, m.imageSize);

    const Bytes initial = defaultImageOf(d.get());
    ASSERT_EQ(initial.size(), static_cast<std::size_t>(m.imageSize));
    expectSaveNotices(2);
    const Bytes first = formedDefault(m.module, d.get());
    ASSERT_EQ(first.size(), initial.size());
    if (expected.factoryInControl || !expected.entered.empty()) {
        EXPECT_EQ(std::count(initial.begin(), initial.end(), 0), m.imageSize);
        EXPECT_NE(first, initial) << "the control wrote no factory image";
    } else {
        for (std::size_t i = 0; i < first.size(); ++i) {
            if (std::find(expected.forced.begin(), expected.forced.end(), static_cast<int>(i)) == expected.forced.end()) {
                EXPECT_EQ(first[i], initial[i]) << "byte " << i;
            }
        }
    }

    // The formed image through a fresh control again: nothing moves (a Zelvar replaces the log
    // record of the first save with the same record, the clock standing still).
    Control control(d.get());
    ASSERT_TRUE(control);
    const Image again(first);
    bool loaded = false, saved = false;
    ASSERT_EQ(control.load(again, &loaded), S_OK);
    ASSERT_EQ(control.save(again, &saved), S_OK);
    EXPECT_TRUE(loaded && saved);
    EXPECT_EQ(again.bytes(), first);
}

TEST_P(Devices, DefaultImageIsRecognisedByItsOwnDescriptorAndThePlaceholderOnly)
{
    const DeviceModule& m = GetParam();
    auto d = descriptorOf(m);
    ASSERT_TRUE(d);
    const Names expected = builtOf({m.module, "BlankUnitComponent"});
    expectSaveNotices(1);
    EXPECT_EQ(joined(recognisers(formedDefault(m.module, d.get()))), joined(expected));
    // A descriptor that hands out zeros does not know its own default image: only the placeholder does.
    if (expectedOf(m.module).factoryInControl) {
        EXPECT_EQ(joined(recognisers(defaultImageOf(d.get()))), joined(builtOf({"BlankUnitComponent"})));
    }
}

TEST_P(Devices, SavedParameterSetReadsBackAndIsRecognisedByItsOwnDescriptorOnly)
{
    const DeviceModule& m = GetParam();
    auto d = descriptorOf(m);
    ASSERT_TRUE(d);
    LoadedDefault document(d.get());
    ASSERT_TRUE(document.ready);
    ComPtr<IParamVault_>& set = document.set;
    bool saved = false;
    ASSERT_EQ(document.control.saveSet(set.get(), &saved), S_OK);
    EXPECT_TRUE(saved);

    // Through the file, as the installer reopens it, with blank lines typed before every line and
    // at the end (keys with a line break included): an empty line, spaces, a tab, a lone CR (a
    // CR CR LF line end) and a mix. Skipped, they change nothing.
    QTemporaryDir dir;
    const QString path = dir.filePath("set.tsl");
    ASSERT_EQ(set->SaveToFile(BStr::fromQString(path)), S_OK);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    const QByteArray blankLines = "\r\n   \r\n\t\r\n\r\r\n \t\r\r\n";
    QByteArray blanked = blankLines;
    for (qsizetype from = 0, lf; (lf = written.indexOf('\n', from)) >= 0; from = lf + 1)
        blanked += written.mid(from, lf + 1 - from) + blankLines;
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(blanked), blanked.size());
    file.close();
    ComPtr<IParamVault_> reopened;
    ASSERT_EQ(createInstance(CLSID_ParamVault, reopened), S_OK);
    ASSERT_EQ(reopened->LoadFromFile(BStr::fromQString(path), VARIANT_TRUE), S_OK);
    // Every key reads back with its value: saved again, the same bytes.
    const QString again = dir.filePath("again.tsl");
    ASSERT_EQ(reopened->SaveToFile(BStr::fromQString(again)), S_OK);
    QFile againFile(again);
    ASSERT_TRUE(againFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(againFile.readAll(), written);

    Names recognised;
    for (const auto& [name, other] : builtDescriptors()) {
        VARIANT_BOOL answer = VARIANT_FALSE;
        EXPECT_EQ(other->RecognizeParamVault(reopened.get(), &answer), S_OK) << name;
        if (answer != VARIANT_FALSE)
            recognised.insert(name);
    }
    const bool placeholder = std::string(m.module) == "BlankUnitComponent";
    EXPECT_EQ(joined(recognised), joined(placeholder ? Names{} : Names{m.module}));
}

// A letter outside the set's code page pasted with Ctrl+V into every edit of the device, one at a
// time: the save to a real set then succeeds without a word or fails with one message, never
// silently; an event-code edit refuses the letter as it refuses it typed.
TEST_P(Devices, APastedLetterNeverFailsASaveToASetWithoutAWord)
{
    const DeviceModule& m = GetParam();
    auto d = descriptorOf(m);
    ASSERT_TRUE(d);
    LoadedDefault document(d.get());
    ASSERT_TRUE(document.ready);
    Control& control = document.control;
    platform::ui::MessageBoxRecorder answered{[](const QString&) {}};
    QGuiApplication::clipboard()->setText(QStringLiteral("Ә"));
    for (QLineEdit* edit : control.controlWidget()->findChildren<QLineEdit*>()) {
        if (!edit->isEnabled() || edit->isReadOnly())
            continue;
        SCOPED_TRACE(edit->objectName().toStdString());
        const QString before = edit->text();
        edit->setCursorPosition(0);
        QTest::keySequence(edit, QKeySequence::Paste);
        if (edit->inherits("TEventCodeEdit_")) {
            EXPECT_EQ(edit->text(), before);
        }
        const std::size_t shown = answered.boxes().size();
        bool saved = false;
        EXPECT_EQ(control.saveSet(document.set.get(), &saved), S_OK);
        EXPECT_EQ(answered.boxes().size(), shown + (saved ? 0 : 1)) << "saved: " << saved;
        ASSERT_EQ(control.load(document.image), S_OK);
    }
}

namespace {

// The value of `key` in the set; the HEX code of a frequency stored as five pairs (keys
// "<legacy>1" .. "<legacy>5") reads as their ten digits.
QString hexCodeInSet(IParamVault_* set, const char* key, const char* legacyKey)
{
    BStr value;
    set->get_ParameterValue(BStr::fromUtf8(key), &value);
    if (!value.isNull())
        return value.toQString();
    QString digits;
    for (int i = 1; i <= 5; ++i) {
        set->get_ParameterValue(BStr::fromUtf8(std::string(legacyKey) + std::to_string(i)), &value);
        digits += value.toQString();
    }
    return digits;
}

// Frequency 1 of a radio device's "Частоты" page, shown on an active window: the group and its
// number edit, HEX edit and "Ввод HEX-кода".
struct FirstFrequency {
    explicit FirstFrequency(QWidget* control)
    {
        QWidget* window = control->window();
        window->show();
        QApplication::setActiveWindow(window);
        if (auto* sheet = control->findChild<platform::ui::PropertySheet*>())
            for (int i = 0; i < sheet->pageCount(); ++i)
                if (sheet->page(i)->windowTitle() == QStringLiteral("Частоты"))
                    sheet->setActivePage(i);
        for (auto* group : control->findChildren<QGroupBox*>())
            if (group->inherits("TFrequencyEdit_") && group->title() == QStringLiteral("Частота 1:"))
                this->group = group;
        if (!group)
            return;
        number = group->findChild<QLineEdit*>(QStringLiteral("3"), Qt::FindDirectChildrenOnly);
        hex = group->findChild<QLineEdit*>(QStringLiteral("5"), Qt::FindDirectChildrenOnly);
        hexEntry = group->findChild<QCheckBox*>(QStringLiteral("1"), Qt::FindDirectChildrenOnly);
    }
    explicit operator bool() const { return number && hex && hexEntry; }
    QString code() const { return QString(hex->text()).remove(QLatin1Char(' ')); }

    QGroupBox* group = nullptr;
    QLineEdit* number = nullptr;
    QLineEdit* hex = nullptr;
    QCheckBox* hexEntry = nullptr;
};

}  // namespace

// A frequency typed in the number field (or none), then "Ввод HEX-кода" clicked: the HEX edit shows
// the code of the frequency shown, and the image and the set saved hold that frequency and that
// code. The V transmitter's HEX edits start from the image, so HEX entry of a new document saves.
TEST(Frequencies, HEXEntryTakesTheFrequencyShown)
{
    struct Case {
        const char* module;
        const char* typed;  // nine digits over the number field from its start; empty: nothing typed
    };
    const Case cases[] = {
        {"MorlitComponent", "160000000"},   {"PindrelSAComponent", "160000000"}, {"PindrelUComponent", "450000000"},
        {"PindrelComponent", "160006250"},  {"PindrelVComponent", "150000000"},  {"PindrelVComponent", ""},
        {"PindrelUComponent", "433920000"},  // off the step: corrected to 433 925 000 on leaving the field
    };
    platform::ui::MessageBoxRecorder boxes{[](const QString& what) { ADD_FAILURE() << what.toStdString(); }};
    for (const Case& c : cases) {
        const DeviceModule& m = *std::find_if(kDeviceModules.begin(), kDeviceModules.end(),
                                              [&c](const DeviceModule& d) { return std::string(d.module) == c.module; });
        if (!isBuilt(m))
            continue;
        SCOPED_TRACE(std::string(c.module) + " typed " + c.typed);
        auto d = descriptorOf(m);
        LoadedDefault document(d.get());
        ASSERT_TRUE(document.ready);
        FirstFrequency first(document.control.controlWidget());
        ASSERT_TRUE(first);
        const QString before = first.code();
        first.number->setFocus();
        ASSERT_TRUE(first.number->hasFocus());
        first.number->setCursorPosition(0);
        QTest::keyClicks(first.number, QString::fromLatin1(c.typed));
        // A click on its box, which takes the focus: the number is corrected as it leaves.
        QTest::mouseClick(first.hexEntry, Qt::LeftButton, {}, QPoint(6, first.hexEntry->height() / 2));
        ASSERT_TRUE(first.hexEntry->isChecked());
        ASSERT_TRUE(first.hex->isVisible());
        const QString shown = first.number->text();
        const QString code = first.code();
        if (*c.typed) {
            EXPECT_NE(code, before) << "the HEX edit kept the code of the frequency shown before";
        }

        bool saved = false;
        ASSERT_EQ(document.control.saveSet(document.set.get(), &saved), S_OK);
        EXPECT_TRUE(saved);
        EXPECT_EQ(hexCodeInSet(document.set.get(), "FirstFrequencyHEXCode", "mdFreq1"), code);
        BStr number;
        document.set->get_ParameterValue(BStr(u"FirstFrequencyNumericalValue"), &number);
        EXPECT_EQ(number.toQString(), QString(shown).remove(QLatin1Char(' ')));
        ASSERT_EQ(document.control.save(document.image, &saved), S_OK);
        EXPECT_TRUE(saved);

        // The image reopened shows the frequency and the code; the set over the default image
        // forms the same bytes.
        Control reopened(d.get());
        ASSERT_EQ(reopened.load(document.image), S_OK);
        FirstFrequency again(reopened.controlWidget());
        ASSERT_TRUE(again);
        EXPECT_EQ(again.number->text(), shown);
        EXPECT_EQ(again.code(), code);
        Control fromSet(d.get());
        const Image formed(defaultImageOf(d.get()));
        ASSERT_EQ(fromSet.load(formed), S_OK);
        ASSERT_EQ(fromSet.loadSet(document.set.get()), S_OK);
        ASSERT_EQ(fromSet.save(formed, &saved), S_OK);
        EXPECT_TRUE(saved);
        EXPECT_EQ(formed.bytes(), document.image.bytes());
    }
}

// Images on the borders between the models: who recognises each, of all fifteen descriptors.
TEST(Recognition, ImagesBetweenTheModels)
{
    auto zeros = [](int n) { return Bytes(static_cast<std::size_t>(n)); };
    auto with = [](Bytes b, std::initializer_list<std::pair<int, std::uint8_t>> set) {
        for (auto [at, value] : set)
            b[static_cast<std::size_t>(at)] = value;
        return b;
    };
    const Bytes neo = with(zeros(128), {{0, 5}, {9, 0x10}, {10, 0x93}, {11, 0xF6}, {12, 0x00}, {13, 0x92}});
    Bytes morlit2m = zeros(256);
    std::copy_n("Mor-2Mv100", 10, morlit2m.begin());
    const struct {
        const char* what;
        Bytes image;
        Names recognisers;
    } cases[] = {
        {"256 bytes, byte 123 = 1", with(zeros(256), {{123, 1}}), {"PindrelComponent"}},
        {"256 bytes, byte 123 = 2", with(zeros(256), {{123, 2}}), {"PindrelSAComponent"}},
        {"256 bytes, byte 123 = 3", with(zeros(256), {{123, 3}}), {"MorlitComponent"}},
        {"128 bytes, byte 123 = 4", with(zeros(128), {{123, 4}}), {"PindrelVComponent"}},
        {"128 bytes, byte 123 = 0xF0", with(zeros(128), {{123, 0xF0}}), {"PindrelUComponent"}},
        {"127 bytes, byte 123 = 4", with(zeros(127), {{123, 4}}), {}},
        {"512 bytes, byte 123 = 4", with(zeros(512), {{123, 4}}), {"PindrelVComponent"}},
        {"128 bytes, byte 123 = 1: too short for the old V", with(zeros(128), {{123, 1}}), {}},
        {"Neo signature, band 5", neo, {"NeoTransmitterComponent"}},
        {"Neo signature, band 0", with(neo, {{0, 0}}), {}},
        {"Neo signature, band 6", with(neo, {{0, 6}}), {}},
        {"Morlit-2M text", morlit2m, {"Morlit2MComponent"}},
        {"Morlit-2M text, byte 123 = 3", with(morlit2m, {{123, 3}}), {"Morlit2MComponent", "MorlitComponent"}},
        {"Morlit-2M text in 255 bytes", Bytes(morlit2m.begin(), morlit2m.end() - 1), {}},
        {"512 bytes, AA 30", with(zeros(512), {{510, 0xAA}, {511, 0x30}}), {"PindrelGsm30Component"}},
        {"512 bytes, AA 10", with(zeros(512), {{510, 0xAA}, {511, 0x10}}), {"PindrelGSM10Component"}},
        {"512 bytes, AA 12 and byte 123 = 0xF0", with(zeros(512), {{510, 0xAA}, {511, 0x12}, {123, 0xF0}}),
         {"PindrelGsm12Component", "PindrelUComponent"}},
        {"511 bytes, AA at 510", with(zeros(511), {{510, 0xAA}}), {}},
        {"2048 bytes, 55 at 166, byte 0 = 2", with(zeros(2048), {{166, 0x55}, {0, 2}}), {"Zelvar20Component"}},
        {"2048 bytes, 55 at 166, byte 0 = 1", with(zeros(2048), {{166, 0x55}, {0, 1}}), {"Zelvar15Component"}},
        {"2048 bytes, 01 50 at 86", with(zeros(2048), {{86, 0x01}, {87, 0x50}}), {"Zelvar15Component"}},
        {"2048 bytes, 01 50 at 86, 55 at 166, byte 0 = 2, byte 123 = 2",
         with(zeros(2048), {{86, 0x01}, {87, 0x50}, {166, 0x55}, {0, 2}, {123, 2}}),
         {"Zelvar20Component", "PindrelSAComponent"}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        Names expected = c.recognisers;
        expected.insert("BlankUnitComponent");
        EXPECT_EQ(joined(recognisers(c.image)), joined(builtOf(expected))) << c.what;
    }
}

// Random images of every EEPROM size and damaged default images through every descriptor and
// every control: each answers or reports, never crashes, never reads or writes past the image (the
// sanitizer build watches that), and an image it refuses is left as it was.
TEST(Recognition, RandomAndDamagedImagesThroughEveryDescriptorAndControl)
{
    platform::setLocalDateTimeForTests([] { return kTestNow; });
    // Pages that cannot show a value say so in a box: that is an answer.
    platform::ui::MessageBoxRecorder boxes{[](const QString&) {}};
    const auto descriptors = builtDescriptors();
    if (descriptors.empty())
        GTEST_SKIP() << "no device module is built";

    const unsigned seed = qEnvironmentVariableIsSet("TARSELSA_FUZZ_SEED")
                              ? qEnvironmentVariable("TARSELSA_FUZZ_SEED").toUInt()
                              : 20261214u;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    auto byte = [&random] { return static_cast<std::uint8_t>(random() & 0xFF); };
    auto below = [&random](std::size_t n) { return n ? static_cast<std::size_t>(random() % n) : 0; };

    std::vector<std::pair<std::string, Bytes>> images;
    for (int size : {0, 1, 127, 128, 255, 256, 511, 512, 1024, 2047, 2048, 4096, 8192}) {
        Bytes b(static_cast<std::size_t>(size));
        std::generate(b.begin(), b.end(), byte);
        images.emplace_back("random " + std::to_string(size), b);
        std::fill(b.begin(), b.end(), 0xFF);
        images.emplace_back("0xFF " + std::to_string(size), b);
    }
    // The signature bytes of every model, to plant into other models' images.
    const int signatures[] = {0, 9, 10, 11, 12, 13, 14, 15, 86, 87, 123, 165, 166, 510, 511};
    for (const auto& [name, d] : descriptors) {
        const Bytes formed = formedDefault(name, d.get());
        for (int round = 0; round < 3; ++round) {
            Bytes b = formed;
            for (int flips = 1 + static_cast<int>(below(8)); flips > 0; --flips)
                b[below(b.size())] = byte();
            images.emplace_back(name + " with a few bytes changed", b);
            // Every byte but the signatures random: the control meets values no page offers.
            b = formed;
            for (std::size_t i = 0; i < b.size(); ++i)
                if (std::find(std::begin(signatures), std::end(signatures), static_cast<int>(i)) == std::end(signatures))
                    b[i] = byte();
            images.emplace_back(name + " with random values", b);
            b = formed;
            for (int at : signatures)
                if (static_cast<std::size_t>(at) < b.size())
                    b[static_cast<std::size_t>(at)] = byte();
            images.emplace_back(name + " with random signature bytes", b);
        }
        images.emplace_back(name + " cut by one byte", Bytes(formed.begin(), formed.end() - 1));
        Bytes longer = formed;
        longer.resize(formed.size() * 2 + 1, 0x5A);
        images.emplace_back(name + " with a tail", longer);
    }

    int refused = 0, loadedCount = 0;
    for (const auto& [name, d] : descriptors) {
        Control control(d.get());
        ASSERT_TRUE(control) << name;
        for (const auto& [what, bytes] : images) {
            SCOPED_TRACE(name + ": " + what);
            {
                const Image image(bytes);
                VARIANT_BOOL answer = VARIANT_FALSE;
                EXPECT_EQ(d->RecognizeDump(image.variant(), &answer), S_OK);
                EXPECT_EQ(image.bytes(), bytes) << "recognition changed the image";
            }
            const Image image(bytes);
            const HRESULT loaded = control.load(image);
            if (FAILED(loaded)) {
                ++refused;
                EXPECT_EQ(image.bytes(), bytes) << "a refused image was changed";
                continue;
            }
            ++loadedCount;
            EXPECT_EQ(image.bytes().size(), bytes.size());
            const HRESULT saved = control.save(image);
            EXPECT_TRUE(SUCCEEDED(saved)) << std::hex << saved;
        }
    }
    std::printf("%zu images through %zu descriptors and controls: %d loads, %d refused, %zu boxes; seed %u\n",
                images.size(), descriptors.size(), loadedCount, refused, boxes.boxes().size(), seed);
    platform::setLocalDateTimeForTests({});
}

// The device list of a new document with every module, and after a read of a Morlit-2M image
// whose byte 123 happens to be 3.
TEST(DeviceList, AllDevicesAndTheRecommendedOnes)
{
    std::vector<QString> titles;
    for (const DeviceModule& m : kDeviceModules)
        if (isBuilt(m))
            titles.push_back(QString::fromUtf8(m.title));
    std::sort(titles.begin(), titles.end());
    if (titles.size() < kDeviceModules.size())
        std::printf("device list: %zu of %zu modules built\n", titles.size(), kDeviceModules.size());

    auto listed = [](const TSelectDeviceDlg_& dlg) {
        std::vector<QString> items;
        for (int i = 0; i < dlg.ListBox()->count(); ++i)
            items.push_back(dlg.ListBox()->item(i)->text());
        return items;
    };
    TSelectDeviceDlg_ dlg;
    dlg.Prepare(nullptr, nullptr);
    EXPECT_EQ(listed(dlg), titles);
    EXPECT_FALSE(dlg.RecommendedCheckBox()->isEnabled());
    EXPECT_TRUE(platform::ui::renderToTestOutput(&dlg, QStringLiteral("select-device-all.png")));
    dlg.ListBox()->scrollToBottom();
    EXPECT_TRUE(platform::ui::renderToTestOutput(&dlg, QStringLiteral("select-device-all-end.png")));
    dlg.Finish();

    Bytes morlit2m(256);
    std::copy_n("Mor-2Mv100", 10, morlit2m.begin());
    morlit2m[123] = 3;
    const Image read(morlit2m);
    TEepromImage_ image(read.variant().array());
    dlg.Prepare(&image, nullptr);
    std::vector<QString> recommended;
    for (const char* module : {"BlankUnitComponent", "Morlit2MComponent", "MorlitComponent"})
        for (const DeviceModule& m : kDeviceModules)
            if (std::string(m.module) == module && isBuilt(m))
                recommended.push_back(QString::fromUtf8(m.title));
    std::sort(recommended.begin(), recommended.end());
    EXPECT_EQ(listed(dlg), recommended);
    EXPECT_TRUE(platform::ui::renderToTestOutput(&dlg, QStringLiteral("select-device-after-read.png")));
    dlg.RecommendedCheckBox()->click();
    EXPECT_EQ(listed(dlg), titles);
    dlg.Finish();
}
