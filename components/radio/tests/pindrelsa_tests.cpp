// The stand-alone transmitter as the host meets it: the registered module, images and parameter
// sets through the control's dispatch contract, the installer's edits on its pages.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "common/alarmpanels/csformat.h"
#include "common/alarmpanels/eventhexcode.h"
#include "components/radio/pindrelsamodel.h"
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
using platform::ui::Answer;

namespace {

using Bytes = std::vector<std::uint8_t>;
// Module table whose control and descriptor class ids the fixture and tests create.
const TDeviceModuleTable_& kTable = radio::kPindrelSAModule;
const QString kReadHeader = QStringLiteral("Ошибка считывания карты памяти:\n");
// Shown when the codes in one image name different objects.
const QString kObjectNotRead = QStringLiteral("Ошибка считывания карты памяти:\nНе удалось считать номер объекта!");
// Shown when the central-station format bytes and the event codes disagree.
const QString kFormatsDiffer = QString::fromUtf8(pindrelsa::text::kCSFormatsDiffer);

// The codes in image order of the slots: zone i+1 closes at 12i and opens at 12i+6, then manual
// test (60), battery low (66), blocking (72), automatic test (78).
const char* const kZMFSlots[14] = {"AI", "RG", "AJ", "RG", "AK", "RG", "PC", "PS", "RG", "AM", "SE", "RM", "RW", "SF"};
// Same slot order as kZMFSlots; callers pick one table by format, so index s is the code of slot
// s.
const char* const kNewZMFSlots[14] = {"AA", "DS", "AB", "DT", "AC", "DU", "OU", "QS", "DW", "AE", "SM", "RW", "SA", "SN"};

// A vector copy, so each test can change bytes and still compare against a fresh default.
Bytes defaultImage()
{
    return {radio::kStandAloneDefaultImage.begin(), radio::kStandAloneDefaultImage.end()};
}

// Each code takes six bytes, slot s starting at byte 6s, so the fourteen slots span bytes 0–83;
// slot 4 starts at byte 24, the closing code of zone 3.
void codifySlot(Bytes& image, int slot, TZMFVersion_ format, std::uint16_t object, std::uint8_t loByte,
                const char* code)
{
    TEventHEXCode_(image.data() + 6 * slot).Codify(format, object, loByte, QString::fromLatin1(code));
}

// An image whose fourteen codes and central-station bytes are of one format, object and CS format.
Bytes imageWith(TZMFVersion_ format, std::uint16_t object, long csFormat)
{
    // Starts from the default, so bytes outside the codes and format keep their default values.
    Bytes image = defaultImage();
    for (int slot = 0; slot < 14; ++slot)
        codifySlot(image, slot, format, object, static_cast<std::uint8_t>(csFormat & 0xFF),
                   format == fvZMF ? kZMFSlots[slot] : kNewZMFSlots[slot]);
    // The tests read byte 121 as the format's low byte and byte 122 as its high byte, with 0x80
    // added for NewZMF.
    TCSFormatAndZMFVersionHEXCode_ cs(image.data() + 121);
    cs.SetCSFormat(csFormat);
    cs.SetZMFVersion(format);
    return image;
}

using radiotest::Image;

// The host's form view: records the messages of the control.
class Host : public QWidget, public platform::ui::MessageHandler {
public:
    // Counts modified messages and records the lParam of each format change in order, so tests can
    // assert the sequence; every message is answered 1.
    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t, intptr_t lParam) override
    {
        if (msg == platform::ui::WM_DEVICE_MODIFIED)
            ++modified;
        if (msg == platform::ui::WM_EVENT_FORMAT_CHANGED)
            formats.push_back(lParam);
        return 1;
    }
    int modified = 0;
    std::vector<intptr_t> formats;
};

// Finds a direct child by its numeric object name; a missing child records a failure and returns
// null, and a null parent also yields null, so a chain of lookups fails softly.
QWidget* child(QWidget* parent, int id)
{
    QWidget* w = parent ? parent->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly) : nullptr;
    EXPECT_NE(w, nullptr) << "child " << id;
    return w;
}
QLineEdit* edit(QWidget* parent, int id) { return qobject_cast<QLineEdit*>(child(parent, id)); }
QComboBox* combo(QWidget* parent, int id) { return qobject_cast<QComboBox*>(child(parent, id)); }

// The installer types into a code edit from its start.
void type(QLineEdit* code, const char* keys)
{
    // Cursor at 0, so the keys start from the beginning of the existing text.
    code->setCursorPosition(0);
    QTest::keyClicks(code, QString::fromLatin1(keys));
}

// The installer's pick in a list.
void pick(QComboBox* box, int index)
{
    // setCurrentIndex does not emit activated, which Qt emits only on user interaction, so it is
    // emitted by hand to make the pick look like the user's.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

class PindrelSA : public testing::Test {
protected:
    static void SetUpTestSuite() { tarselsa::test::application(); }

    // Both the vault and the component must register in the scoped test registry before a control
    // can be created; runRegsvr returns 0 on success.
    void SetUp() override
    {
        ASSERT_EQ(tarselsa::test::runRegsvr({tarselsa::test::libDir() + "/ParamVault.so"}), 0);
        ASSERT_EQ(tarselsa::test::runRegsvr(
                      {QFileInfo(tarselsa::test::libDir() + "/libPindrelSAComponent.so").absoluteFilePath()}),
                  0);
        c = newControl();
    }

    // Parents the control's widget into the host, so the host receives its messages; a failed
    // creation records a failure and returns null.
    ComPtr<IDispatch> newControl()
    {
        ComPtr<IDispatch> control;
        EXPECT_EQ(createInstance(kTable.controlClsid, control), S_OK);
        if (control)
            control.as<IControlWidget_>()->SetParentWidget(&host);
        return control;
    }

    // The dispatch call itself must succeed; the answer is true only when the result is
    // VARIANT_TRUE.
    static bool call(IDispatch* target, DISPID id, std::vector<Variant> args)
    {
        Variant result;
        EXPECT_EQ(dispatchCall(target, id, DISPATCH_METHOD, std::move(args), &result), S_OK);
        return result.boolVal() == VARIANT_TRUE;
    }
    // Defaults to the fixture's control; another target lets a test use a second, fresh control.
    bool load(const Image& image, IDispatch* target = nullptr)
    {
        return call(target ? target : c.get(), DISPID_DeviceComponent_LoadFromMemoryMap, {image.variant()});
    }
    bool save(const Image& image, IDispatch* target = nullptr)
    {
        // Every save here goes to the dstFile destination.
        return call(target ? target : c.get(), DISPID_DeviceComponent_SaveToMemoryMap,
                    {image.variant(), Variant(std::uint8_t(dstFile))});
    }
    bool saveSet(IUnknown* set, IDispatch* target = nullptr)
    {
        return call(target ? target : c.get(), DISPID_DeviceComponent_SaveToParamVault, {Variant(set)});
    }
    bool loadSet(IUnknown* set, IDispatch* target = nullptr)
    {
        return call(target ? target : c.get(), DISPID_DeviceComponent_LoadFromParamVault, {Variant(set)});
    }
    ComPtr<IParamVault_> paramVault()
    {
        ComPtr<IParamVault_> v;
        EXPECT_EQ(createInstance(CLSID_ParamVault, v), S_OK);
        return v;
    }
    static QString value(IParamVault_* set, const char16_t* key)
    {
        BStr v;
        set->get_ParameterValue(BStr(key), &v);
        return v.toQString();
    }

    QWidget* widget() { return c.as<IControlWidget_>()->Widget(); }
    platform::ui::PropertySheet* sheet() { return widget()->findChild<platform::ui::PropertySheet*>(); }
    // Page 1 is the device page and page 2 holds the zones; their children are addressed by
    // numeric object names.
    QWidget* devicePage() { return sheet()->page(1); }
    QWidget* zone(int n) { return child(sheet()->page(2), n); }
    // Object number is child 2 of group 1; the format edit and the format combo are children 2 and
    // 4 of group 3.
    QLineEdit* objectNumber() { return edit(child(devicePage(), 1), 2); }
    QLineEdit* csFormat() { return edit(child(devicePage(), 3), 2); }
    QComboBox* zmfCombo() { return combo(child(devicePage(), 3), 4); }

    std::vector<QString> boxTexts() const
    {
        std::vector<QString> texts;
        for (const auto& b : boxes.boxes())
            texts.push_back(b.text);
        return texts;
    }

    // Members are destroyed in reverse order, so c is released before the host its widget sits in
    // and the registry it was created from.
    platform::reg::ScopedTestRegistry registry;
    platform::ui::MessageBoxRecorder boxes{[](const QString&) {}};
    Host host;
    ComPtr<IDispatch> c;
};

TEST_F(PindrelSA, IsListedAndRecognisesItsDefaultImageOnly)
{
    const auto listed = classesOfCategory(CATID_DeviceComponents);
    EXPECT_NE(std::find(listed.begin(), listed.end(), kTable.descriptorClsid), listed.end());
    ComPtr<IDeviceDescriptor_> d;
    ASSERT_EQ(createInstance(kTable.descriptorClsid, d), S_OK);
    BStr title;
    std::uint32_t flags = 0;
    EXPECT_EQ(d->get_DeviceTitle(&title), S_OK);
    EXPECT_EQ(title.toQString(), QStringLiteral("Pindrel Stand-Alone (Rilo)"));
    EXPECT_EQ(d->get_DeviceFlags(&flags), S_OK);
    EXPECT_EQ(flags, 3u);
    // Only byte 123 differs between the five images; the dump is recognised only when it is 2, the
    // value the default image holds.
    for (const std::uint8_t model : {0, 1, 2, 3, 4}) {
        Bytes bytes = defaultImage();
        bytes[123] = model;
        Image image(bytes);
        VARIANT_BOOL answer = VARIANT_FALSE;
        EXPECT_EQ(d->RecognizeDump(image.variant(), &answer), S_OK);
        EXPECT_EQ(answer == VARIANT_TRUE, model == 2) << int(model);
    }
}

// The default image shows its codes, object 1 and format 1792 ZMF without any message, and a save
// writes it back byte for byte.
TEST_F(PindrelSA, DefaultImageShowsQuietlyAndSavesUnchanged)
{
    Image image(defaultImage());
    EXPECT_TRUE(load(image));
    EXPECT_TRUE(boxTexts().empty()) << boxTexts().front().toStdString();
    // A load is not reported to the host as a modification.
    EXPECT_EQ(host.modified, 0);
    ASSERT_EQ(sheet()->pageCount(), 3);
    EXPECT_EQ(sheet()->tabWidget()->tabText(0), QStringLiteral("Частоты"));
    EXPECT_EQ(sheet()->tabWidget()->tabText(1), QStringLiteral("Прибор"));
    EXPECT_EQ(sheet()->tabWidget()->tabText(2), QStringLiteral("Шлейфы"));
    EXPECT_EQ(objectNumber()->text(), QStringLiteral("1"));
    EXPECT_EQ(csFormat()->text(), QStringLiteral("1792"));
    EXPECT_EQ(zmfCombo()->currentText(), QStringLiteral("ZMF"));
    EXPECT_EQ(edit(zone(1), 5)->text(), QStringLiteral("AI"));  // closing
    EXPECT_EQ(edit(zone(1), 2)->text(), QStringLiteral("RG"));  // opening
    EXPECT_EQ(edit(zone(5), 2)->text(), QStringLiteral("AM"));
    EXPECT_EQ(edit(devicePage(), 15)->text(), QStringLiteral("SE"));  // manual test
    EXPECT_EQ(edit(devicePage(), 12)->text(), QStringLiteral("SF"));  // automatic test
    EXPECT_EQ(edit(child(devicePage(), 2), 8)->text(), QStringLiteral("15"));
    EXPECT_TRUE(save(image));
    EXPECT_EQ(image.copy(), defaultImage());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PindrelSA, LoadForcesItsBytesBeforeThePagesShowThem)
{
    Bytes bytes = defaultImage();
    bytes[88] = 0x80 | 0x20 | 0x01;  // tests and zone 1 on frequency 2, bit 7 stray
    bytes[89] = 0x33;
    Image image(bytes);
    // Load writes its corrections into the caller's image: stray bit 7 of byte 88 is cleared (0xA1
    // becomes 0x21), byte 89's 0x33 becomes 5, and byte 123 is 2.
    EXPECT_TRUE(load(image));
    EXPECT_EQ(image.bytes()[88], 0x21);
    EXPECT_EQ(image.bytes()[89], 5);
    EXPECT_EQ(image.bytes()[123], 2);
    // Bit 0x01 of 0x21 puts zone 1 on the second entry and bit 0x20 the test combo 13; zone 2 and
    // combo 7 stay on the first.
    EXPECT_EQ(combo(zone(1), 3)->currentIndex(), 1);
    EXPECT_EQ(combo(zone(2), 3)->currentIndex(), 0);
    EXPECT_EQ(combo(devicePage(), 13)->currentIndex(), 1);
    EXPECT_EQ(combo(devicePage(), 7)->currentIndex(), 0);
}

// Each frequency combo owns one bit of byte 88; the blocking combo is disabled and owns none.
TEST_F(PindrelSA, FrequencyCombosFormTheirBitsOfByte88)
{
    Image image(defaultImage());
    ASSERT_TRUE(load(image));
    EXPECT_FALSE(combo(devicePage(), 10)->isEnabled());
    struct Case {
        QComboBox* box;
        std::uint8_t bit;
    };
    const Case cases[] = {{combo(zone(1), 3), 0x01}, {combo(zone(2), 3), 0x02}, {combo(zone(3), 3), 0x04},
                          {combo(zone(4), 3), 0x08}, {combo(zone(5), 3), 0x10}, {combo(devicePage(), 13), 0x20},
                          {combo(devicePage(), 7), 0x40}};
    // Each case picks the second entry, saves, checks that only its bit is set, then picks the
    // first entry again.
    for (const Case& k : cases) {
        pick(k.box, 1);
        ASSERT_TRUE(save(image));
        EXPECT_EQ(image.bytes()[88], k.bit);
        pick(k.box, 0);
    }
    // Two picks per case for seven cases, each reported once: 14.
    EXPECT_EQ(host.modified, 2 * 7);
    ASSERT_TRUE(save(image));
    EXPECT_EQ(image.copy(), defaultImage());
}

// Codes naming two objects: one message, false, and the object number shown before stays.
TEST_F(PindrelSA, CodesOfTwoObjectsKeepThePreviousObjectNumber)
{
    Image first(imageWith(fvZMF, 7, 1792));
    ASSERT_TRUE(load(first));
    ASSERT_EQ(objectNumber()->text(), QStringLiteral("7"));
    Bytes mixed = imageWith(fvZMF, 7, 1792);
    // Slot 4, zone 3 closing, now names object 8 while the other thirteen name 7.
    codifySlot(mixed, 4, fvZMF, 8, 0x00, "AK");
    Image second(mixed);
    EXPECT_FALSE(load(second));
    EXPECT_EQ(boxTexts(), std::vector<QString>{kObjectNotRead});
    EXPECT_EQ(objectNumber()->text(), QStringLiteral("7"));
    EXPECT_EQ(edit(zone(3), 5)->text(), QStringLiteral("AK"));
}

// The codes keep bit 2 of the format's low byte in ZMF and clear it in NewZMF; the format bytes
// keep it always. ZMF codes with bit 2 under a format without it name another format. The image a
// control wrote reads back without a message.
TEST_F(PindrelSA, CentralStationFormatsAreComparedByEventCodeFormat)
{
    struct Case {
        TZMFVersion_ format;
        long csFormat;
        std::uint8_t codesLoByte;  // of every code
        bool agree;
    };
    const Case cases[] = {
        {fvZMF, 1796, 0x04, true},    {fvNewZMF, 1796, 0x00, true},  {fvZMF, 1792, 0x00, true},
        {fvNewZMF, 1792, 0x00, true}, {fvZMF, 1792, 0x04, false},    {fvNewZMF, 1797, 0x01, true},
        {fvZMF, 1793, 0x00, false},   {fvNewZMF, 1800, 0x00, false},
    };
    for (const Case& k : cases) {
        boxes.clear();
        // The format bytes come from k.csFormat while every code is rewritten with k.codesLoByte,
        // so the two can disagree.
        Bytes bytes = imageWith(k.format, 3, k.csFormat);
        for (int slot = 0; slot < 14; ++slot)
            codifySlot(bytes, slot, k.format, 3, k.codesLoByte, k.format == fvZMF ? kZMFSlots[slot] : kNewZMFSlots[slot]);
        Image image(bytes);
        // 1792 has low byte 0x00, so ZMF codes with 0x04 disagree; 1797 has 0x05, which NewZMF
        // codes carry as 0x01 with bit 2 cleared, so they agree; 1793 (0x01) and 1800 (0x08)
        // disagree with codes of 0x00.
        EXPECT_EQ(load(image), k.agree) << k.csFormat;
        EXPECT_EQ(boxTexts(), k.agree ? std::vector<QString>{} : std::vector<QString>{kFormatsDiffer}) << k.csFormat;
    }

    // Written by the control itself: format 1796 in both event-code formats.
    for (const int index : {0, 1}) {
        boxes.clear();
        Image image(defaultImage());
        ASSERT_TRUE(load(image));
        csFormat()->setText(QStringLiteral("1796"));
        zmfCombo()->setCurrentIndex(index);
        ASSERT_TRUE(save(image));
        // 0x04 is the low byte of 1796 (0x704).
        EXPECT_EQ(image.bytes()[121], 0x04);
        // 0x07 is its high byte; NewZMF adds 0x80.
        EXPECT_EQ(image.bytes()[122], index == 0 ? 0x07 : 0x87);
        auto fresh = newControl();
        // A fresh control reads the written image, so nothing from the writing control's state
        // helps it.
        EXPECT_TRUE(load(image, fresh.get())) << index;
        EXPECT_TRUE(boxes.boxes().empty()) << index;
    }
}

// A code that does not decode shows its message; the other codes are still shown.
TEST_F(PindrelSA, AnUndecodableCodeIsReportedAndTheOthersShown)
{
    Image first(defaultImage());
    ASSERT_TRUE(load(first));
    // Typed before the failing load; the edit shows it in upper case.
    type(edit(zone(2), 5), "zz");
    Bytes bytes = imageWith(fvZMF, 5, 1792);
    // Byte 12 is slot 2, the closing code of zone 2.
    bytes[12] ^= 0x40;  // zone 2 closing
    Image image(bytes);
    EXPECT_FALSE(load(image));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(kReadHeader));
    // The undecodable code does not replace what the edit held.
    EXPECT_EQ(edit(zone(2), 5)->text(), QStringLiteral("ZZ"));
    EXPECT_EQ(edit(zone(2), 2)->text(), QStringLiteral("RG"));
    // The object number still comes from the remaining codes.
    EXPECT_EQ(objectNumber()->text(), QStringLiteral("5"));
}

// The installer's object number and codes go into all fourteen codes on saving.
TEST_F(PindrelSA, SavingCodifiesEveryCodeWithTheObjectAndFormat)
{
    Image image(defaultImage());
    ASSERT_TRUE(load(image));
    objectNumber()->setText(QStringLiteral("8150"));
    csFormat()->setText(QStringLiteral("1801"));
    // Device edit 6 holds slot 11; typed in lower case, it is saved as "TR".
    type(edit(devicePage(), 6), "tr");
    ASSERT_TRUE(save(image));
    Bytes expected = imageWith(fvZMF, 8150, 1801);
    // 1801 & 0xFF is 9, the low byte each code carries.
    codifySlot(expected, 11, fvZMF, 8150, 1801 & 0xFF, "TR");
    const Bytes formed = image.copy();
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(formed[i], expected[i]) << "byte " << i;
}

TEST_F(PindrelSA, AutoTestIntervalIsCorrectedAsTypedAndStoredInQuarters)
{
    Bytes bytes = defaultImage();
    // A zero byte shows as 1.
    bytes[87] = 0;
    Image image(bytes);
    ASSERT_TRUE(load(image));
    QLineEdit* interval = edit(child(devicePage(), 2), 8);
    EXPECT_EQ(interval->text(), QStringLiteral("1"));
    // The shown value is the typed one rounded down to a multiple of 15 and capped at 3825 (255 ×
    // 15), and the byte is that value divided by 15: 20 → 15 → 1, 60 → 4, 9999 → 3825 → 255; 7
    // rounds to 0, shows as 1 and stores 0.
    const std::tuple<const char*, const char*, std::uint8_t> cases[] = {
        {"20", "15", 1}, {"7", "1", 0}, {"3825", "3825", 255}, {"9999", "3825", 255}, {"60", "60", 4}};
    for (const auto& [typed, shown, stored] : cases) {
        interval->setText(QString::fromLatin1(typed));
        // The correction runs on losing focus, so a focus-out is sent by hand.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(interval, &out);
        EXPECT_EQ(interval->text(), QString::fromLatin1(shown)) << typed;
        ASSERT_TRUE(save(image));
        EXPECT_EQ(image.bytes()[87], stored) << typed;
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

// The installer switches the event-code format: the question, the defaults of the new format, the
// host told, and the codes formed in that format.
TEST_F(PindrelSA, SwitchingTheFormatAsksLoadsItsDefaultsAndTellsTheHost)
{
    Image image(defaultImage());
    ASSERT_TRUE(load(image));
    boxes.expect(Answer::Yes);
    pick(zmfCombo(), 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].buttons, platform::ui::Buttons::YesNo);
    // The host is told 2 for NewZMF; picking ZMF below reports 1.
    EXPECT_EQ(host.formats, std::vector<intptr_t>{2});
    EXPECT_EQ(edit(zone(1), 5)->text(), QStringLiteral("AA"));
    EXPECT_EQ(edit(devicePage(), 15)->text(), QStringLiteral("SM"));
    ASSERT_TRUE(save(image));
    // With Yes the codes become the NewZMF defaults for object 1 and format 1792.
    EXPECT_EQ(image.copy(), imageWith(fvNewZMF, 1, 1792));

    // No keeps the codes; the format still becomes the default of the edits.
    boxes.expect(Answer::No);
    pick(zmfCombo(), 0);
    EXPECT_EQ(host.formats, (std::vector<intptr_t>{2, 1}));
    EXPECT_EQ(edit(zone(1), 5)->text(), QStringLiteral("AA"));
    type(edit(zone(1), 5), "zz");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit(zone(1), 5), &out);
    // "AI" is kZMFSlots[0], zone 1 closing in ZMF.
    EXPECT_EQ(edit(zone(1), 5)->text(), QStringLiteral("AI"));
}

// The host's default-code commands.
TEST_F(PindrelSA, FormatPropertyRestoresTheDefaultCodes)
{
    Image image(defaultImage());
    ASSERT_TRUE(load(image));
    // Putting 2 loads the NewZMF defaults: zone 4 closing (slot 6) becomes "OU" and device edit 9
    // (slot 12) "SA".
    ASSERT_EQ(dispatchCall(c.get(), DISPID_DeviceComponent_Format, DISPATCH_PROPERTYPUT, {Variant(std::uint8_t(2))},
                           nullptr),
              S_OK);
    EXPECT_EQ(edit(zone(4), 5)->text(), QStringLiteral("OU"));
    EXPECT_EQ(edit(devicePage(), 9)->text(), QStringLiteral("SA"));
    EXPECT_GT(host.modified, 0);
}

// A set saved from one control and read back from its file into another forms the same image.
TEST_F(PindrelSA, ParameterSetRoundTripsThroughTsl)
{
    Bytes original = imageWith(fvNewZMF, 4321, 1795);
    codifySlot(original, 2, fvNewZMF, 4321, 1795 & 0xFF, "KK");
    // Bytes outside the codes and format get non-default values so the round trip covers them.
    original[84] = 3;
    original[87] = 8;
    // 0x35 sets bits 0, 2, 4 and 5: zones 1, 3, 5 and test combo 13; bit 1, zone 2, stays clear,
    // hence cbFreq1 True and cbFreq2 False.
    original[88] = 0x35;
    original[90] = 200;
    original[93] = 0x13;
    original[94] = 0x0A;
    Image shown(original);
    ASSERT_TRUE(load(shown));
    ASSERT_TRUE(boxes.boxes().empty());
    auto set = paramVault();
    ASSERT_TRUE(saveSet(set.get()));
    EXPECT_EQ(value(set.get(), u"Transmitter"), QStringLiteral("Pindrel Standalone"));
    EXPECT_EQ(value(set.get(), u"cbFreqAutoTest"), QStringLiteral("True"));
    EXPECT_EQ(value(set.get(), u"cbFreqManualTest"), QStringLiteral("True"));
    // mdNR2 holds slot 2, zone 2's closing code, recodified as "KK".
    EXPECT_EQ(value(set.get(), u"mdNR2"), QStringLiteral("KK"));
    EXPECT_EQ(value(set.get(), u"cbFreq1"), QStringLiteral("True"));
    EXPECT_EQ(value(set.get(), u"cbFreq2"), QStringLiteral("False"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("sa.tsl"));
    // Written to a file and read into a separate vault, so the round trip goes through the file.
    ASSERT_EQ(set->SaveToFile(BStr::fromQString(file)), S_OK);

    auto read = paramVault();
    ASSERT_EQ(read->LoadFromFile(BStr::fromQString(file), VARIANT_TRUE), S_OK);
    ComPtr<IDeviceDescriptor_> d;
    ASSERT_EQ(createInstance(kTable.descriptorClsid, d), S_OK);
    VARIANT_BOOL recognised = VARIANT_FALSE;
    EXPECT_EQ(d->RecognizeParamVault(read.get(), &recognised), S_OK);
    EXPECT_EQ(recognised, VARIANT_TRUE);
    auto second = newControl();
    Image formed(defaultImage());
    // The second control starts from the default image, so everything it forms must come from the
    // set.
    ASSERT_TRUE(load(formed, second.get()));
    EXPECT_TRUE(loadSet(read.get(), second.get()));
    EXPECT_TRUE(save(formed, second.get()));
    EXPECT_EQ(formed.copy(), original);
}

// Only "True" and "False" move the test combo; the manual-test key is not read.
TEST_F(PindrelSA, TestComboFollowsOnlyAKnownAutoTestValue)
{
    Image image(defaultImage());
    ASSERT_TRUE(load(image));
    QComboBox* test = combo(devicePage(), 13);
    // The cases run in order on one combo: "True" selects the second entry, "Maybe" and a missing
    // key leave it there, and "False" returns to the first.
    const std::pair<const char16_t*, int> cases[] = {{u"True", 1}, {u"Maybe", 1}, {nullptr, 1}, {u"False", 0}};
    for (auto [text, index] : cases) {
        auto set = paramVault();
        // Each set says True for the manual test, so only the auto-test key can move the combo.
        set->put_ParameterValue(BStr(u"cbFreqManualTest"), BStr(u"True"));
        if (text)
            set->put_ParameterValue(BStr(u"cbFreqAutoTest"), BStr(text));
        EXPECT_TRUE(loadSet(set.get()));
        EXPECT_EQ(test->currentIndex(), index);
    }
}

TEST_F(PindrelSA, NullParameterSetIsANoOp)
{
    Image image(defaultImage());
    ASSERT_TRUE(load(image));
    // Both calls accept a null set and return true; the unchanged save below shows nothing moved.
    EXPECT_TRUE(loadSet(nullptr));
    EXPECT_TRUE(saveSet(nullptr));
    EXPECT_TRUE(save(image));
    EXPECT_EQ(image.copy(), defaultImage());
}

TEST_F(PindrelSA, PagesRenderToPng)
{
    Image image(defaultImage());
    ASSERT_TRUE(load(image));
    widget()->resize(640, 560);
    for (const auto& [index, picture] : {std::pair{1, "radio-sa-device.png"}, std::pair{2, "radio-sa-zones.png"}}) {
        // The page must be activated before it is rendered.
        ASSERT_TRUE(sheet()->setActivePage(index));
        EXPECT_TRUE(platform::ui::renderToTestOutput(widget(), QString::fromLatin1(picture)));
    }
}

}  // namespace
