// Frequency codes of every radio device opened as the host opens a .dmp (the image, then an empty
// parameter set) and saved again unedited: the same bytes, the entry each frequency is shown in,
// and the .tsl of that page read back and saved again unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

#include "components/radio/tests/hostimage.h"
#include "interfaces/devicecomponent.h"
#include "interfaces/paramvault.h"
#include "platform/com.h"
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/propertysheet.h"
#include "tests/support/devices.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using radiotest::Bytes;
using radiotest::Image;
using radiotest::load;
using radiotest::loadSet;
using radiotest::save;
using radiotest::saveSet;

namespace {

const tarselsa::test::DeviceModule& device(std::string_view module)
{
    return *std::find_if(tarselsa::test::kDeviceModules.begin(), tarselsa::test::kDeviceModules.end(),
                         [module](const auto& m) { return module == m.module; });
}

QString pathOf(const tarselsa::test::DeviceModule& m)
{
    return tarselsa::test::modulePath(tarselsa::test::libDir(), m);
}

constexpr int kNoHEXEntry = -1;  // a page of numbers only

struct Case {
    const char* name;
    const char* module;
    std::vector<std::pair<std::size_t, std::uint8_t>> changes;  // to the default image
    std::array<int, 2> hexEntry;                                  // shown in HEX entry: 1, numbers: 0
    const char* readError = nullptr;                              // told once on opening
    const char* refusal = nullptr;  // the unedited save is refused with this text
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The H family's codes lie at 91..94 and 95..98 of the stand-alone, the old V and the base Morlit.
const std::vector<std::pair<std::size_t, std::uint8_t>> kHCodeOutsideTheTable{{91, 0}, {92, 0}, {93, 0}, {94, 0}};
constexpr char kHNotFound[] = "Не удалось извлечь значение частоты.";

const Case kCases[] = {
    {"V default", "PindrelVComponent", {}, {0, 0}},
    // 135 053 125 Hz: a 12.5 kHz code no number codes.
    {"V frequency 1 off the numeric steps", "PindrelVComponent", {{0, 0x12}}, {1, 0}},
    // 175 953 125 Hz.
    {"V frequency 2 off the numeric steps", "PindrelVComponent", {{3, 0x12}, {4, 0xDF}}, {0, 1}},
    {"V both off the numeric steps", "PindrelVComponent", {{0, 0x12}, {3, 0x12}, {4, 0xDF}}, {1, 1}},
    {"V two equal codes off the numeric steps", "PindrelVComponent", {{0, 0x12}, {3, 0x12}, {4, 0x46}, {5, 0x25}},
     {1, 1}},
    // 135 000 000 and 176 000 000 Hz, which numbers code with the 12.5 kHz step.
    {"V 12.5 kHz frequencies on the 5 kHz step",
     "PindrelVComponent",
     {{0, 0x01}, {1, 0x2F}, {2, 0x2D}, {3, 0x01}, {4, 0x30}, {5, 0x31}, {7, 40}, {12, 0x88}, {13, 0x13}},
     {1, 0}},
    {"V 6.25 kHz pair",
     "PindrelVComponent",
     {{0, 0x05}, {1, 0x8C}, {2, 0x2A}, {3, 0x09}, {4, 0x8C}, {5, 0x2A}, {7, 32}, {12, 0x6A}, {13, 0x18}},
     {0, 0}},
    {"U default", "PindrelUComponent", {}, {0, 0}},
    {"U 433 925 000 Hz",
     "PindrelUComponent",
     {{0, 0x09}, {1, 0xF3}, {2, 0x30}, {115, 0x01}, {116, 0xB1}, {117, 0x24}, {118, 0x22}},
     {0, 0}},
    // A divider for 400 003 125 Hz beside the plain part of 400 000 000 Hz.
    {"U divider off the numeric steps", "PindrelUComponent", {{0, 0x02}}, {1, 0}, nullptr, "Некорректный HEX-код!!!"},
    {"U plain part not the divider's", "PindrelUComponent", {{115, 0x02}}, {1, 0}, nullptr,
     "Некорректный HEX-код!!!"},
    // A Neo image the program saved ends in 16.
    {"Neo default", "NeoTransmitterComponent", {{127, 0x16}}, {kNoHEXEntry, kNoHEXEntry}},
    {"Neo 5 kHz pair",
     "NeoTransmitterComponent",
     {{0, 4}, {1, 0x01}, {2, 0x4C}, {3, 0x15}, {4, 0x05}, {5, 0x4C}, {6, 0x15}, {7, 0x00}, {8, 0x28}, {127, 0x16}},
     {kNoHEXEntry, kNoHEXEntry}},
    {"old V default", "PindrelComponent", {}, {0, 0}},
    {"old V 174 000 000 Hz twice", "PindrelComponent", {{93, 0x13}, {94, 0x0A}}, {0, 0}},
    {"old V code outside the table", "PindrelComponent", kHCodeOutsideTheTable, {1, 0}, kHNotFound},
    {"stand-alone default", "PindrelSAComponent", {}, {0, 0}},
    {"stand-alone code outside the table", "PindrelSAComponent", kHCodeOutsideTheTable, {1, 0}, kHNotFound},
    {"Morlit default", "MorlitComponent", {}, {0, 0}},
    {"Morlit code outside the table", "MorlitComponent", kHCodeOutsideTheTable, {1, 0}, kHNotFound},
};

class ReopenedCodes : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { tarselsa::test::application(); }

    void SetUp() override
    {
        registry.emplace();
        platform::reg::Registry::instance().reset();
        ASSERT_TRUE(QFile::exists(pathOf(device(GetParam().module)))) << GetParam().module << " is not built";
        for (const char* module : {"PindrelVComponent", "PindrelUComponent", "NeoTransmitterComponent",
                                   "PindrelComponent", "PindrelSAComponent", "MorlitComponent"}) {
            QString error;
            ASSERT_TRUE(tarselsa::test::registerModuleFile(pathOf(device(module)), &error)) << error.toStdString();
        }
        QString error;
        ASSERT_TRUE(tarselsa::test::registerModuleFile(tarselsa::test::libDir() + "/ParamVault.so", &error));
        ASSERT_EQ(createInstance(Guid::parse(device(GetParam().module).descriptorClsid).value(), descriptor), S_OK);
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        registry.reset();
        platform::reg::Registry::instance().reset();
    }

    Bytes defaultImage() const
    {
        Variant v;
        EXPECT_EQ(descriptor->get_DefaultMemoryMap(&v), S_OK);
        const auto* begin = static_cast<const std::uint8_t*>(v.array()->data);
        return {begin, begin + v.array()->count};
    }

    ComPtr<IDispatch> control()
    {
        BStr clsid;
        EXPECT_EQ(descriptor->get_DeviceCLSID(&clsid), S_OK);
        return radiotest::newControl(Guid::parse(clsid.toUtf8()).value(), &host);
    }

    // "Ввод HEX-кода" of frequency 1 or 2 on the page "Частоты" (the first): 1 checked, 0 clear,
    // kNoHEXEntry without the check box.
    static int hexEntry(const ComPtr<IDispatch>& c, int frequency)
    {
        auto* sheet = c.as<IControlWidget_>()->Widget()->findChild<platform::ui::PropertySheet*>();
        QWidget* group = sheet ? sheet->page(0)->findChild<QWidget*>(QString::number(frequency + 1),
                                                                       Qt::FindDirectChildrenOnly)
                               : nullptr;
        auto* box = group ? group->findChild<QCheckBox*>(QStringLiteral("1"), Qt::FindDirectChildrenOnly) : nullptr;
        return box ? int(box->isChecked()) : kNoHEXEntry;
    }
    static std::array<int, 2> hexEntries(const ComPtr<IDispatch>& c) { return {hexEntry(c, 1), hexEntry(c, 2)}; }

    // The set the control saves, as its file's lines without the date of saving.
    QStringList savedSet(IDispatch* c, const QString& name)
    {
        auto v = radiotest::newParamVault();
        EXPECT_TRUE(saveSet(c, v.get()));
        const QString file = dir.filePath(name);
        EXPECT_EQ(v->SaveToFile(BStr::fromQString(file)), S_OK);
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("Date=")); });
        return lines;
    }

    std::optional<platform::reg::ScopedTestRegistry> registry;
    platform::ui::MessageBoxRecorder boxes{[](const QString&) {}};
    QWidget host;
    QTemporaryDir dir;
    ComPtr<IDeviceDescriptor_> descriptor;
};

TEST_P(ReopenedCodes, ShowTheirCodesAndSaveAgainUnchanged)
{
    const Case& c = GetParam();
    Bytes original = defaultImage();
    for (const auto& [at, value] : c.changes)
        original[at] = value;

    // The .dmp opened: its codes as they are, a code no number writes in HEX entry.
    auto opened = control();
    ASSERT_TRUE(opened);
    Image image(original);
    load(opened.get(), image);
    loadSet(opened.get(), radiotest::newParamVault().get());
    EXPECT_EQ(hexEntries(opened), c.hexEntry);
    QStringList told;
    for (const auto& b : boxes.boxes())
        told << b.text;
    EXPECT_EQ(told, c.readError ? QStringList{QStringLiteral("Ошибка считывания карты памяти:\n") +
                                              QString::fromUtf8(c.readError)}
                                : QStringList{});

    // Saved again unedited: the same bytes, or a refusal that says why.
    boxes.clear();
    Image again(original);
    const bool saved = save(opened.get(), again);
    if (c.refusal) {
        EXPECT_FALSE(saved);
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text,
                  QStringLiteral("Ошибка формирования карты памяти:\n") + QString::fromUtf8(c.refusal));
    } else {
        EXPECT_TRUE(saved);
        EXPECT_EQ(again.copy(), original);
    }

    // Its .tsl opened (over a new document) shows the same entries and saves the same keys again.
    const QStringList first = savedSet(opened.get(), "first.tsl");
    auto read = radiotest::newParamVault();
    ASSERT_EQ(read->LoadFromFile(BStr::fromQString(dir.filePath("first.tsl")), VARIANT_TRUE), S_OK);
    auto reopened = control();
    Image formed(defaultImage());
    load(reopened.get(), formed);
    loadSet(reopened.get(), read.get());
    EXPECT_EQ(hexEntries(reopened), c.hexEntry);
    EXPECT_EQ(savedSet(reopened.get(), "second.tsl"), first);
    if (!c.refusal) {
        EXPECT_TRUE(save(reopened.get(), formed));
        EXPECT_EQ(formed.copy(), original);
    }
}

INSTANTIATE_TEST_SUITE_P(Radio, ReopenedCodes, testing::ValuesIn(kCases), [](const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); },
                    '_');
    return name;
});

}  // namespace
