// The radio modules as the host meets them: registered with regsvr, listed in the category,
// created by CLSID, images and parameter sets through the control's dispatch contract.
#include <gtest/gtest.h>

#include <vector>

#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include "components/radio/radiomodels.h"
#include "components/radio/tests/hostimage.h"
#include "interfaces/devicecomponent.h"
#include "interfaces/paramvault.h"
#include "platform/com.h"
#include "platform/registry/testregistry.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/propertysheet.h"
#include "platform/ui/render.h"
#include "platform/ui/windowmessage.h"
#include "tests/support/testsupport.h"

using namespace platform::com;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each entry holds the module's library name, its model table and the file name that the
// page-rendering test writes.
struct Model {
    const char* module;  // file name without "lib" and ".so"
    const TDeviceModuleTable_& table;
    const char* picture;
};

const Model kModels[] = {
    {"PindrelVComponent", radio::kPindrelVModule, "radio-v-frequencies.png"},
    {"PindrelUComponent", radio::kPindrelUModule, "radio-u-frequencies.png"},
    {"NeoTransmitterComponent", radio::kNeoTransmitterModule, "radio-neo-frequencies.png"},
    {"PindrelComponent", radio::kPindrelModule, "radio-oldv-frequencies.png"},
};

QString modulePath(const char* module)
{
    // The library path is the absolute path to lib<module>.so in the test library directory.
    return QFileInfo(tarselsa::test::libDir() + "/lib" + module + ".so").absoluteFilePath();
}

QString text(std::u16string_view s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

using radiotest::Image;
using radiotest::load;
using radiotest::loadSet;
using radiotest::save;
using radiotest::saveSet;

// Stands for the host's form view: counts the modification notices.
class Host : public QWidget, public platform::ui::MessageHandler {
public:
    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t, intptr_t) override
    {
        // Only WM_DEVICE_MODIFIED is counted; every message is answered with 1.
        modified += msg == platform::ui::WM_DEVICE_MODIFIED ? 1 : 0;
        return 1;
    }
    int modified = 0;
};

class RadioModules : public testing::Test {
protected:
    static void SetUpTestSuite() { tarselsa::test::application(); }

    // ParamVault.so and then each module are registered again before every test. The registry
    // member already exists by then, since members are built before SetUp runs.
    void SetUp() override
    {
        ASSERT_EQ(tarselsa::test::runRegsvr({tarselsa::test::libDir() + "/ParamVault.so"}), 0);
        for (const Model& m : kModels)
            ASSERT_EQ(tarselsa::test::runRegsvr({modulePath(m.module)}), 0) << m.module;
    }

    ComPtr<IDispatch> control(const Model& m) { return radiotest::newControl(m.table.controlClsid, &host); }
    static ComPtr<IParamVault_> paramVault() { return radiotest::newParamVault(); }

    platform::reg::ScopedTestRegistry registry;
    // Records the message boxes that the controls raise, so tests can count and read them.
    platform::ui::MessageBoxRecorder boxes{[](const QString&) {}};
    Host host;
};

TEST_F(RadioModules, DescriptorsAreListedAndAnswerFromTheirTable)
{
    // For each model, the descriptor must appear in the category and be found by its
    // version-independent ProgID. Every property it reports must come from its table, and it must
    // recognise its own default image.
    const auto listed = classesOfCategory(CATID_DeviceComponents);
    for (const Model& m : kModels) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), m.table.descriptorClsid), listed.end()) << m.module;
        CLSID byProgId;
        EXPECT_EQ(clsidFromProgId(text(m.table.descriptorVersionIndependentProgId), &byProgId), S_OK) << m.module;
        EXPECT_EQ(byProgId, m.table.descriptorClsid) << m.module;
        ComPtr<IDeviceDescriptor_> d;
        ASSERT_EQ(createInstance(m.table.descriptorClsid, d), S_OK) << m.module;
        BStr title, clsid;
        std::int32_t size = 0;
        // Starting flags at 99 and size at 0 means a getter that writes nothing shows as a
        // mismatch, unless the table holds that very value.
        std::uint32_t flags = 99;
        Variant image;
        EXPECT_EQ(d->get_DeviceTitle(&title), S_OK);
        EXPECT_EQ(title.toQString(), text(m.table.deviceTitle));
        EXPECT_EQ(d->get_DeviceCLSID(&clsid), S_OK);
        EXPECT_EQ(clsid.toQString(), QString::fromStdString(m.table.controlClsid.toString()));
        EXPECT_EQ(d->get_EepromImageSize(&size), S_OK);
        EXPECT_EQ(size, m.table.eepromImageSize);
        EXPECT_EQ(d->get_DeviceFlags(&flags), S_OK);
        EXPECT_EQ(flags, m.table.deviceFlags);
        EXPECT_EQ(d->get_DefaultMemoryMap(&image), S_OK);
        const auto* bytes = static_cast<const std::uint8_t*>(image.array()->data);
        EXPECT_EQ(Bytes(bytes, bytes + image.array()->count),
                  Bytes(m.table.defaultImage.begin(), m.table.defaultImage.end()));
        VARIANT_BOOL recognised = VARIANT_FALSE;
        EXPECT_EQ(d->RecognizeDump(image, &recognised), S_OK);
        EXPECT_EQ(recognised, VARIANT_TRUE) << m.module;
    }
}

TEST_F(RadioModules, DefaultImagesLoadQuietlyAndSaveBackUnchanged)
{
    // Each default image is loaded and saved with dstDevice. It must come back unchanged except
    // for the Neo's byte 127, which becomes 0x16, and no modification notice may reach the host.
    for (const Model& m : kModels) {
        auto c = control(m);
        ASSERT_TRUE(c);
        Image image(Bytes(m.table.defaultImage.begin(), m.table.defaultImage.end()));
        EXPECT_TRUE(load(c.get(), image)) << m.module;
        EXPECT_TRUE(save(c.get(), image, dstDevice)) << m.module;
        Bytes expected(m.table.defaultImage.begin(), m.table.defaultImage.end());
        if (&m.table == &radio::kNeoTransmitterModule)
            expected[127] = 0x16;
        EXPECT_EQ(image.copy(), expected) << m.module;
        EXPECT_EQ(host.modified, 0) << m.module;
    }
    // The Neo's frequency notice is the only box.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // The box opens with 150 000 000 Hz, the Neo default's second frequency as decoded in
    // frame_tests.
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Частота 150000000 Гц")));
}

TEST_F(RadioModules, AVImageDifferingOnlyInFixedBytesSavesAsTheDefault)
{
    // kModels[0] is the V. Bytes 14..127 get their own offset as a value, and a save to file must
    // restore every one of them to the default.
    auto c = control(kModels[0]);
    Bytes bytes(radio::kPindrelVDefaultImage.begin(), radio::kPindrelVDefaultImage.end());
    for (std::size_t i = 14; i < 128; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    Image image(bytes);
    EXPECT_TRUE(load(c.get(), image));
    EXPECT_TRUE(save(c.get(), image));
    EXPECT_EQ(image.copy(), Bytes(radio::kPindrelVDefaultImage.begin(), radio::kPindrelVDefaultImage.end()));
}

// A set saved by a control that shows other frequencies, written to a file, read back and loaded
// into a fresh control, forms the same frequency bytes and selects only its own model.
TEST_F(RadioModules, ParameterSetsRoundTripThroughTsl)
{
    struct Case {
        const Model& model;
        std::vector<std::pair<std::size_t, std::uint8_t>> changes;  // to the default image
        std::vector<std::size_t> frequencyBytes;
        const char* tag;
    };
    // frequencyBytes lists the offsets compared after the round trip. Some are untouched by
    // changes, such as U's 3..5 and 119..122, and those must come back as their default values.
    const Case cases[] = {
        // 135 006 250 and 135 012 500 Hz on the 6.25 kHz step.
        {kModels[0],
         {{0, 0x05}, {1, 0x8C}, {2, 0x2A}, {3, 0x09}, {4, 0x8C}, {5, 0x2A}, {7, 32}, {12, 0x6A}, {13, 0x18}},
         {0, 1, 2, 3, 4, 5, 7, 12, 13},
         "Pindrel-V"},
        // 433 925 000 Hz for frequency 1.
        {kModels[1],
         {{0, 0x09}, {1, 0xF3}, {2, 0x30}, {115, 0x01}, {116, 0xB1}, {117, 0x24}, {118, 0x22}},
         {0, 1, 2, 3, 4, 5, 115, 116, 117, 118, 119, 120, 121, 122},
         "Pindrel-U"},
        // Band "UHF mid", 433 920 000 and 433 925 000 Hz.
        {kModels[2],
         {{0, 4}, {1, 0x01}, {2, 0x4C}, {3, 0x15}, {4, 0x05}, {5, 0x4C}, {6, 0x15}, {7, 0x00}, {8, 0x28}},
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "Pindrel-U mid"},
        // 174 000 000 Hz for both frequencies.
        {kModels[3], {{93, 0x13}, {94, 0x0A}}, {91, 92, 93, 94, 95, 96, 97, 98}, "Pindrel"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        const Model& m = c.model;
        Bytes original(m.table.defaultImage.begin(), m.table.defaultImage.end());
        for (const auto& [at, value] : c.changes)
            original[at] = value;
        // The first control shows the edited image and saves its parameter set, which is then
        // written to a .tsl file in the temporary directory.
        auto first = control(m);
        Image shown(original);
        ASSERT_TRUE(load(first.get(), shown)) << m.module;
        auto set = paramVault();
        ASSERT_TRUE(saveSet(first.get(), set.get())) << m.module;
        const QString file = dir.filePath(QString::fromLatin1(m.module) + ".tsl");
        ASSERT_EQ(set->SaveToFile(BStr::fromQString(file)), S_OK);

        auto read = paramVault();
        ASSERT_EQ(read->LoadFromFile(BStr::fromQString(file), VARIANT_TRUE), S_OK);
        BStr tag;
        // The return code is not checked; the tag compare below catches a missing value.
        read->get_ParameterValue(BStr(u"Transmitter"), &tag);
        EXPECT_EQ(tag.toQString(), QString::fromUtf8(c.tag));
        // Every model's descriptor is asked, and only the model that saved the set may accept it.
        for (const Model& other : kModels) {
            ComPtr<IDeviceDescriptor_> d;
            ASSERT_EQ(createInstance(other.table.descriptorClsid, d), S_OK);
            VARIANT_BOOL answer = VARIANT_FALSE;
            EXPECT_EQ(d->RecognizeParamVault(read.get(), &answer), S_OK);
            EXPECT_EQ(answer == VARIANT_TRUE, &other == &m) << m.module << " set, " << other.module;
        }

        // The second control starts from the unedited default and loads the set over it. So the
        // frequency bytes can only match the edited original if they came from the set.
        auto second = control(m);
        Image formed(Bytes(m.table.defaultImage.begin(), m.table.defaultImage.end()));
        ASSERT_TRUE(load(second.get(), formed));
        EXPECT_TRUE(loadSet(second.get(), read.get())) << m.module;
        EXPECT_TRUE(save(second.get(), formed)) << m.module;
        for (const std::size_t at : c.frequencyBytes)
            EXPECT_EQ(formed.bytes()[at], original[at]) << m.module << ", byte " << at;
    }
}

// Everything but the frequencies and the event codes is the factory's; the page shows the H-family
// frequencies.
TEST_F(RadioModules, OldVKeepsItsCodesAndFrequenciesAndRestoresTheRest)
{
    // kModels[3] is the old V. Byte 0 lies in a kept range, while 84, 123 and 200 do not, so only
    // byte 0 survives the save.
    auto c = control(kModels[3]);
    Bytes bytes(radio::kPindrelDefaultImage.begin(), radio::kPindrelDefaultImage.end());
    bytes[0] = 0x11;    // an event code read from a device
    bytes[84] = 0x0B;   // frames
    bytes[123] = 0x07;  // model code
    bytes[200] = 0x55;
    Image image(bytes);
    EXPECT_TRUE(load(c.get(), image));
    QWidget* widget = c.as<IControlWidget_>()->Widget();
    // The first frequency field is reached by object names: line edit "3" inside widget "2".
    auto* first = widget->findChild<QWidget*>(QStringLiteral("2"));
    ASSERT_NE(first, nullptr);
    auto* firstValue = first->findChild<QLineEdit*>(QStringLiteral("3"));
    ASSERT_NE(firstValue, nullptr);
    // The bytes shown are the default ones, since none of 91..98 was changed.
    EXPECT_EQ(firstValue->text(), QStringLiteral("146 000,000"));
    EXPECT_TRUE(save(c.get(), image));
    Bytes expected(radio::kPindrelDefaultImage.begin(), radio::kPindrelDefaultImage.end());
    expected[0] = 0x11;
    EXPECT_EQ(image.copy(), expected);
    // Unlike the Neo, loading this image raises no message box.
    EXPECT_TRUE(boxes.boxes().empty());
}

// Controls here are made directly by CLSID, without a host parent. Each page is filled from the
// default image before rendering.
TEST_F(RadioModules, FrequencyPagesRenderToPng)
{
    for (const Model& m : kModels) {
        ComPtr<IDispatch> c;
        ASSERT_EQ(createInstance(m.table.controlClsid, c), S_OK);
        QWidget* widget = c.as<IControlWidget_>()->Widget();
        Image image(Bytes(m.table.defaultImage.begin(), m.table.defaultImage.end()));
        ASSERT_TRUE(load(c.get(), image));
        auto* sheet = widget->findChild<platform::ui::PropertySheet*>();
        ASSERT_NE(sheet, nullptr);
        // Each model's sheet has exactly one page, titled "Частоты".
        ASSERT_EQ(sheet->pageCount(), 1);
        EXPECT_EQ(sheet->tabWidget()->tabText(0), QStringLiteral("Частоты"));
        // A fixed size makes each picture come out the same size on every run.
        widget->resize(420, 330);
        EXPECT_TRUE(platform::ui::renderToTestOutput(widget, QString::fromLatin1(m.picture))) << m.module;
    }
}

}  // namespace
