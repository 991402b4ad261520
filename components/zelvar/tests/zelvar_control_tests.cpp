// The Zelvar controls and descriptors: the modules as the host meets them, and the controls' pages
// driven through their dispatch contract with an image owned by the test.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include "common/components/devicecontrolfactory.h"
#include "components/zelvar/zelvarcomponentctrl.h"
#include "interfaces/devicecomponent.h"
#include "interfaces/paramvault.h"
#include "paramvault/tslfile.h"
#include "paramvault/windows1251.h"
#include "platform/base/clock.h"
#include "platform/com.h"
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/render.h"
#include "platform/ui/windowmessage.h"
#include "platform/ui/wrapcheckbox.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using platform::ui::Answer;
using zelvar::EVariant_;

namespace {

using Bytes = std::vector<std::uint8_t>;

QApplication& app() { return tarselsa::test::application(); }
QString modulePath(const char* name) { return QFileInfo(tarselsa::test::libDir() + "/lib" + name + ".so").absoluteFilePath(); }

// The host's image: a byte array owned by the test and shared with the control.
class Image {
public:
    explicit Image(const Bytes& bytes)
    {
        // Allocates a one-dimensional byte array with lower bound 0 and one element per input
        // byte, then keeps it locked for the whole lifetime of the Image so that data() stays a
        // valid pointer for the test's reads and writes.
        safeArrayCreate(VT_UI1, 0, static_cast<std::uint32_t>(bytes.size()), &m_array);
        safeArrayLock(m_array);
        std::copy(bytes.begin(), bytes.end(), data());
    }
    // Releases the lock taken in the constructor before destroying the array, because the array is
    // locked while the Image lives.
    ~Image()
    {
        safeArrayUnlock(m_array);
        safeArrayDestroy(m_array);
    }
    // Hands out the same array instead of a copy, so whatever the control writes during a load or
    // save shows up in bytes() and operator[]. The tests check a zero image turning into the
    // default through this.
    Variant variant() const { return Variant::sharingArray(m_array); }
    std::uint8_t* data() const { return static_cast<std::uint8_t*>(m_array->data); }
    std::uint8_t& operator[](std::size_t i) const { return data()[i]; }
    // Copies the current contents, all m_array->count bytes, into a new vector so they can be
    // compared.
    Bytes bytes() const { return {data(), data() + m_array->count}; }

private:
    SafeArray* m_array = nullptr;
};

// Stands for the host's form view: counts the modification notices.
class RecordingHost : public QWidget, public platform::ui::MessageHandler {
public:
    // Counts each WM_DEVICE_MODIFIED notice and returns no value, so no message is claimed as
    // handled. Tests read `modified` before and after an action to count the notices that action
    // caused.
    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t, intptr_t) override
    {
        if (msg == platform::ui::WM_DEVICE_MODIFIED)
            ++modified;
        return std::nullopt;
    }
    int modified = 0;
};

// A control made in this process, hosted by a RecordingHost.
class Control {
public:
    // Builds the control in-process for the requested variant. Zelvar20 selects the 2.0 class and
    // any other value selects the 1.5 class. It then parents the control's widget to the host and
    // keeps a typed pointer to it for sheet access.
    explicit Control(EVariant_ v)
    {
        void* out = nullptr;
        const HRESULT h = v == EVariant_::Zelvar20 ? CreateDeviceControl<CZelvar20ComponentCtrl>(IDispatch::iid, &out)
                                                   : CreateDeviceControl<CZelvar15ComponentCtrl>(IDispatch::iid, &out);
        // EXPECT rather than ASSERT, because gtest ASSERT macros cannot be used in a constructor.
        EXPECT_EQ(h, S_OK);
        // Takes over the reference returned through `out` rather than adding another one.
        dispatch.attach(static_cast<IDispatch*>(out));
        widget = dispatch.as<IControlWidget_>();
        widget->SetParentWidget(&host);
        // Stays null if the widget is not a TZelvarComponentCtrl_, and then sheet() would
        // dereference null.
        ctrl = dynamic_cast<TZelvarComponentCtrl_*>(widget->Widget());
        // A fixed size large enough for the pages' layout; the render test resizes the host again
        // for each shot.
        host.resize(960, 720);
    }
    // Detaches the control before the members are destroyed, which happens in reverse order, so
    // the host goes last.
    ~Control() { widget->SetParentWidget(nullptr); }

    // A load binds the shared image to the control; the result is the method's boolean return, see
    // call().
    bool load(const Image& image) { return call(DISPID_DeviceComponent_LoadFromMemoryMap, {image.variant()}); }
    bool save(const Image& image)
    {
        // A save writes the pages into the shared image; a false result means a page check refused
        // the save.
        return call(DISPID_DeviceComponent_SaveToMemoryMap, {image.variant(), Variant(std::uint8_t(dstFile))});
    }
    bool loadSet(IParamVault_* set) { return call(DISPID_DeviceComponent_LoadFromParamVault, {Variant(static_cast<IUnknown*>(set))}); }
    bool saveSet(IParamVault_* set) { return call(DISPID_DeviceComponent_SaveToParamVault, {Variant(static_cast<IUnknown*>(set))}); }

    platform::ui::PropertySheet& sheet() { return ctrl->Sheet(); }
    QWidget* page(int i) { return sheet().page(i); }
    // The edit or box of a page (or of one of its panels) by its id.
    template <class W = QWidget>
    W* child(QWidget* parent, int id)
    {
        W* w = parent->findChild<W*>(QString::number(id));
        EXPECT_NE(w, nullptr) << "no child " << id;
        return w;
    }
    QLineEdit* edit(int page, int id) { return child<QLineEdit>(this->page(page), id); }
    QAbstractButton* box(QWidget* parent, int id) { return child<QAbstractButton>(parent, id); }

    RecordingHost host;
    ComPtr<IDispatch> dispatch;
    ComPtr<IControlWidget_> widget;
    TZelvarComponentCtrl_* ctrl = nullptr;

private:
    // Invokes a dispatch method and reads its VARIANT_BOOL result. Any value other than
    // VARIANT_FALSE counts as true, and a failing HRESULT is only reported, not thrown.
    bool call(DISPID id, std::vector<Variant> args)
    {
        Variant result;
        EXPECT_EQ(dispatchCall(dispatch.get(), id, DISPATCH_METHOD, std::move(args), &result), S_OK);
        return result.boolVal() != VARIANT_FALSE;
    }
};

// Copies the variant's built-in default image into a Bytes vector so it can be changed and
// compared.
Bytes defaultOf(EVariant_ v)
{
    const auto& d = zelvar::DefaultImage(v);
    return {d.begin(), d.end()};
}

// Every save writes a log record built from the clock. Pinning it to this moment in SetUp makes
// the record bytes in the save tests predictable, and makes two saves yield the same record.
const platform::LocalDateTime kNow{2013, 3, 5, 9, 7, 30};

class Zelvar : public testing::Test {
protected:
    // Creates the application, registers the parameter-vault module so paramVault() can create
    // instances, and pins the clock. TearDown clears the pin with an empty function.
    void SetUp() override
    {
        app();
        ASSERT_EQ(tarselsa::test::runRegsvr({tarselsa::test::libDir() + "/ParamVault.so"}), 0);
        platform::setLocalDateTimeForTests([] { return kNow; });
    }
    void TearDown() override { platform::setLocalDateTimeForTests({}); }

    ComPtr<IParamVault_> paramVault()
    {
        ComPtr<IParamVault_> v;
        EXPECT_EQ(createInstance(CLSID_ParamVault, v), S_OK);
        return v;
    }

    // Gives each test its own registry, so registrations such as those in the module test stay
    // inside that test.
    platform::reg::ScopedTestRegistry registry;
    // Any message box a test did not announce with boxes.expect is turned into a test failure that
    // carries the box's text.
    platform::ui::MessageBoxRecorder boxes{[](const QString& what) { ADD_FAILURE() << what.toStdString(); }};
};

struct ModuleCase {
    const char* module;
    const char* controlClsid;
    const char* descriptorClsid;
    const char* title;
    const char* tag;
    const char* progIds[4];  // control, page, descriptor, version-independent descriptor
};

// One entry per module. The control and descriptor CLSIDs, the title and the tag are compared
// against what each registered descriptor reports.
const ModuleCase kModules[] = {
    {"Zelvar20Component",
     "{8740A0CE-D31C-4521-B894-212700ACE8A5}",
     "{C7716EF8-DE6E-498F-98B8-681C5C54DC4F}",
     "Zelvar 2.0 (Брондал)",
     "Zelvar 2.0",
     {"ZELVAR20COMPONENT.Zelvar20ComponentCtrl.1", "ZELVAR20COMPONE.Zelvar20ComponePropPage.1",
      "Zelvar20Component.Zelvar20DeviceDescrip.1", "Zelvar20Component.Zelvar20DeviceDescripto"}},
    {"Zelvar15Component",
     "{2FECBB32-C9A9-4E74-8DA7-ECF8452AD306}",
     "{581DB76D-D3D4-48B2-8F0F-30FA2E40B1DB}",
     "Zelvar 1.5 (Брондал)",
     "Zelvar 1.5",
     {"ZELVAR15COMPONEN.Zelvar15ComponenCtrl.1", "ZELVAR15COMPON.Zelvar15ComponPropPage.1",
      "Zelvar15Component.Zelvar15DeviceDescr.1", "Zelvar15Component.Zelvar15DeviceDescrip"}},
};

TEST_F(Zelvar, ModulesRegisterAndTheirDescriptorsAnswer)
{
    // Registers both modules before reading the category, so both descriptors must already be
    // listed when the per-module checks run.
    for (const ModuleCase& m : kModules)
        ASSERT_EQ(tarselsa::test::runRegsvr({modulePath(m.module)}), 0) << m.module;
    const auto listed = classesOfCategory(CATID_DeviceComponents);
    auto vault = paramVault();
    for (const ModuleCase& m : kModules) {
        SCOPED_TRACE(m.module);
        const CLSID descriptorClsid = Guid::parse(m.descriptorClsid).value();
        EXPECT_NE(std::find(listed.begin(), listed.end(), descriptorClsid), listed.end());
        for (const char* progId : m.progIds) {
            CLSID clsid;
            EXPECT_EQ(clsidFromProgId(QString::fromUtf8(progId), &clsid), S_OK) << progId;
        }
        ComPtr<IDeviceDescriptor_> d;
        ASSERT_EQ(createInstance(descriptorClsid, d), S_OK);
        // `flags` starts at 9 and `size` at 0, so the equality checks below prove that the getters
        // wrote the values.
        BStr title, clsid;
        std::int32_t size = 0;
        std::uint32_t flags = 9;
        EXPECT_EQ(d->get_DeviceTitle(&title), S_OK);
        EXPECT_EQ(title.toQString(), QString::fromUtf8(m.title));
        EXPECT_EQ(d->get_DeviceCLSID(&clsid), S_OK);
        EXPECT_EQ(clsid.toQString(), QString::fromUtf8(m.controlClsid));
        EXPECT_EQ(d->get_EepromImageSize(&size), S_OK);
        EXPECT_EQ(size, 2048);
        EXPECT_EQ(d->get_DeviceFlags(&flags), S_OK);
        EXPECT_EQ(flags, 0u);
        Variant image;
        EXPECT_EQ(d->get_DefaultMemoryMap(&image), S_OK);
        ASSERT_TRUE(image.isByteArray());
        const auto* bytes = static_cast<const std::uint8_t*>(image.array()->data);
        // The descriptor's default memory map is 2048 zero bytes, unlike zelvar::DefaultImage. The
        // control later turns such a zero image into the default.
        EXPECT_EQ(Bytes(bytes, bytes + image.array()->count), Bytes(2048, 0));

        // Each recognises its own default image; a wrong VARIANT is a type mismatch.
        VARIANT_BOOL answer = VARIANT_FALSE;
        // Each descriptor is given both variants' default images. For example, the 2.0 descriptor
        // must say yes to the 2.0 default and no to the 1.5 default.
        for (EVariant_ v : {EVariant_::Zelvar20, EVariant_::Zelvar15}) {
            Image own(defaultOf(v));
            EXPECT_EQ(d->RecognizeDump(own.variant(), &answer), S_OK);
            EXPECT_EQ(answer != VARIANT_FALSE, (v == EVariant_::Zelvar20) == (m.tag == std::string("Zelvar 2.0")));
        }
        EXPECT_EQ(d->RecognizeDump(Variant(std::int32_t(1)), &answer), DISP_E_TYPEMISMATCH);

        // Parameter sets by the exact tag.
        for (const char* tag : {"Zelvar 2.0", "Zelvar 1.5", "zelvar 2.0", "Zelvar 2.0 "}) {
            // The same vault is reused, so each put replaces the Transmitter value. Only an exact,
            // case-sensitive tag without a trailing blank may be recognised.
            ASSERT_EQ(vault->put_ParameterValue(BStr(u"Transmitter"), BStr::fromQString(QString::fromUtf8(tag))), S_OK);
            EXPECT_EQ(d->RecognizeParamVault(vault.get(), &answer), S_OK);
            EXPECT_EQ(answer != VARIANT_FALSE, std::string(tag) == m.tag) << tag;
        }
    }
}

TEST_F(Zelvar, BindingAZeroImageGivesTheDefaultAndAConfiguredImageStaysAsItIs)
{
    for (EVariant_ v : {EVariant_::Zelvar20, EVariant_::Zelvar15}) {
        Control c(v);
        Image zero(Bytes(2048, 0));
        // Loading an all-zero image rewrites it in place with the variant's default, seen through
        // the shared array, and the page edits then show the default's values.
        EXPECT_TRUE(c.load(zero));
        EXPECT_EQ(zero.bytes(), defaultOf(v));
        // The pages show the default image.
        EXPECT_EQ(c.edit(0, 302)->text(), "60");
        EXPECT_EQ(c.edit(0, 308)->text(), "255");
        EXPECT_EQ(c.edit(0, 342)->text(), "60");
        EXPECT_EQ(c.edit(0, 325)->text(), "5");
        EXPECT_EQ(c.edit(0, 327)->text(), "10");
        EXPECT_EQ(c.edit(0, 372)->text(), "9583");
        EXPECT_EQ(c.edit(0, 374)->text(), "4718");
        EXPECT_TRUE(c.box(c.page(0), 365)->isChecked());
        EXPECT_TRUE(c.box(c.page(1), 404)->isChecked());   // area 1 zone 1
        EXPECT_FALSE(c.box(c.page(1), 411)->isChecked());  // area 2 zone 1
        EXPECT_EQ(c.edit(2, 510)->text(), "1");            // zone 1 paired with itself

        // Byte i holds (i*31+7) mod 256, for example byte 1 holds 38. The load must leave all 2048
        // bytes unchanged and send no modification notice.
        Bytes configured(2048);
        for (std::size_t i = 0; i < configured.size(); ++i)
            configured[i] = static_cast<std::uint8_t>(i * 31 + 7);
        configured[166] = 0x55;
        Image image(configured);
        EXPECT_TRUE(c.load(image));
        EXPECT_EQ(image.bytes(), configured);
        EXPECT_EQ(c.host.modified, 0);
    }
}

// A save of an unchanged default image changes only the log; a second save replaces its record.
TEST_F(Zelvar, SavesWriteTheLogRecordAndOnlyWhatThePagesHold)
{
    for (EVariant_ v : {EVariant_::Zelvar20, EVariant_::Zelvar15}) {
        const zelvar::TLayout_& l = zelvar::Layout(v);
        Control c(v);
        Image image(Bytes(2048, 0));
        ASSERT_TRUE(c.load(image));
        // The save must not change the page the user is on, so page 3 is made active first and
        // checked after the save.
        c.sheet().setActivePage(3);
        ASSERT_TRUE(c.save(image));
        EXPECT_EQ(c.sheet().activePageIndex(), 3);

        Bytes expected = defaultOf(v);
        // These bytes depend on the pinned clock kNow. They are expected at offset 512 and take 8
        // bytes.
        const Bytes record{0xFF, 0x0E, 0x00, 0x05, 0x03, 0x13, 0x09, 0x07};
        std::copy(record.begin(), record.end(), expected.begin() + 512);
        // 512 plus the 8 record bytes gives 520. Only the low byte is set here, so the expectation
        // relies on the default image already holding the high byte.
        expected[l.logPointer + 1] = 0x08;  // 520
        expected[l.logCounter] = 1;
        expected[165] = 0xAA;
        EXPECT_EQ(image.bytes(), expected);

        // Nothing changes after the second save with the same clock. This shows the record at 512
        // is rewritten while the pointer stays at 520 and the counter at 1.
        ASSERT_TRUE(c.save(image));
        EXPECT_EQ(image.bytes(), expected);
    }
}

// Every edit class shows its bytes and writes them back; values are typed into the edits.
TEST_F(Zelvar, EditsShowAndWriteTheirBytes)
{
    struct Case {
        const char* name;
        int page, id;
        std::size_t offset;  // 2.0 offset; the 1.5 offset of the same field below 224 is 6 lower
        Bytes before;
        const char* shown;
        const char* typed;
        Bytes after;
    } cases[] = {
        {"entry delay byte", 0, 302, 222, {0x3C}, "60", "255", {0xFF}},
        {"siren word shown signed", 0, 308, 238, {0x80, 0x00}, "-32768", "-32768", {0x80, 0x00}},
        {"relay word", 0, 310, 240, {0x01, 0x2C}, "300", "301", {0x01, 0x2D}},
        {"station format", 0, 323, 236, {0x07, 0x00}, "1792", "2048", {0x08, 0x00}},
        {"transmit frames high nibble", 0, 327, 255, {0xA5}, "10", "3", {0x35}},
        {"test interval minutes", 0, 342, 244, {0x01, 0x1E}, "90", "125", {0x02, 0x05}},
        {"master code", 0, 372, 249, {0x04, 0x07, 0x01, 0x08, 0x20, 0x20}, "4718", "42", {4, 2, 0x20, 0x20, 0x20, 0x20}},
        {"object number of area 3", 1, 424, 228, {0x1F, 0xD6}, "8150", "1", {0x00, 0x01}},
        {"object number shown signed", 1, 410, 224, {0x9C, 0x40}, "-25536", "-25536", {0x9C, 0x40}},
        {"station format, any 16-bit value", 0, 323, 236, {0x07, 0x00}, "1792", "65535", {0xFF, 0xFF}},
        {"sensitivity of zone 2", 2, 511, 174, {0x0A}, "10", "99", {0x63}},
        {"paired zone of zone 3 alone", 2, 514, 187, {0x1F}, "3", "3", {0x1E}},
        {"repeat interval, disarmed battery", 4, 701, 220, {0x0A}, "10", "200", {0xC8}},
    };
    for (EVariant_ v : {EVariant_::Zelvar20, EVariant_::Zelvar15}) {
        Control c(v);
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (v == EVariant_::Zelvar20 ? " 2.0" : " 1.5"));
            // Only offsets strictly between 166 and 224 move for 1.5. For example, 222 becomes 216
            // and 174 becomes 168, while 236 and 224 stay where they are.
            const std::size_t at = v == EVariant_::Zelvar15 && k.offset < 224 && k.offset > 166 ? k.offset - 6 : k.offset;
            Bytes bytes = defaultOf(v);
            std::copy(k.before.begin(), k.before.end(), bytes.begin() + at);
            Image image(bytes);
            // The same control is reloaded for each case from a fresh copy of the default image
            // that carries only this case's bytes.
            ASSERT_TRUE(c.load(image));
            QLineEdit* e = c.edit(k.page, k.id);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->text(), k.shown);
            e->setText(k.typed);
            ASSERT_TRUE(c.save(image));
            EXPECT_EQ(Bytes(image.data() + at, image.data() + at + k.after.size()), k.after);
        }
    }
}

TEST_F(Zelvar, CheckBoxesSetTheirBitsOnlyAndReportTheClick)
{
    struct Case {
        const char* name;
        int page;
        int matrix;  // index of the panel on the page
        int id;
        std::size_t offset20, offset15;
        int bit;
    } cases[] = {
        {"siren on zone 3 alarm", 3, 0, 547 + 7 * 2 + 6, 200, 194, 7},
        {"second frequency on zone 6 fault", 3, 1, 615 + 6 * 5 + 0, 209, 203, 2},
        {"arming siren", 4, 1, 660, 216, 210, 7},
        {"disarming second frequency", 4, 1, 661, 221, 215, 5},
        {"armed mains, second frequency", 4, 0, 674, 212, 206, 2},
        {"zone 6 excluded", 2, 0, 467 + 7 * 5 + 6, 197, 191, 7},
        {"area 6 zone 6", 1, 0, 404 + 7 * 5 + 5, 184, 178, 5},
        {"NZMF", 0, 1, 321, 210, 204, 2},
        {"second frequency when disarmed", 0, 2, 346, 36, 36, 5},
    };
    for (EVariant_ v : {EVariant_::Zelvar20, EVariant_::Zelvar15}) {
        Control c(v);
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (v == EVariant_::Zelvar20 ? " 2.0" : " 1.5"));
            const std::size_t at = v == EVariant_::Zelvar20 ? k.offset20 : k.offset15;
            // The byte is started at all zeros and at all ones, so a click is seen to flip just
            // one bit. For example, bit 7 goes from 0xFF to 0x7F and from 0x00 to 0x80, while the
            // other seven bits keep their start value.
            for (std::uint8_t start : {std::uint8_t(0x00), std::uint8_t(0xFF)}) {
                Bytes bytes = defaultOf(v);
                bytes[at] = start;
                Image image(bytes);
                ASSERT_TRUE(c.load(image));
                // Boxes in a panel are looked up from that panel, taken by index from the page's
                // Panels().
                auto* panel = dynamic_cast<QWidget*>(static_cast<TZelvarPage_*>(c.page(k.page))->Panels()[k.matrix]);
                QAbstractButton* b = c.box(panel, k.id);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->isChecked(), start == 0xFF);
                const int notices = c.host.modified;
                // A click must send exactly one modification notice to the host.
                b->click();
                EXPECT_EQ(c.host.modified, notices + 1);
                ASSERT_TRUE(c.save(image));
                const std::uint8_t bitMask = static_cast<std::uint8_t>(1u << k.bit);
                const std::uint8_t expected = start == 0xFF ? static_cast<std::uint8_t>(0xFF & ~bitMask) : bitMask;
                if (at == 36) {
                    // The fixed block writes byte 36 first; only the two test bits are the page's.
                    EXPECT_EQ(image[at] & 0x30, expected & 0x30);
                } else {
                    EXPECT_EQ(image[at], expected);
                }
            }
        }
    }
}

TEST_F(Zelvar, PartitionFlagFollowsAreas2To6)
{
    Control c(EVariant_::Zelvar20);
    Image image(defaultOf(EVariant_::Zelvar20));
    ASSERT_TRUE(c.load(image));
    ASSERT_TRUE(c.save(image));
    // After a plain save of the default, the flag bit 0x40 of byte 37 is set.
    EXPECT_TRUE(image[37] & 0x40);  // the default has all zones in area 1
    // Moving zone 3 into area 4 clears the flag. The area's byte then holds 0x04, zone 3 being bit
    // 2 as in the other area cases.
    c.box(c.page(1), 404 + 7 * 3 + 2)->click();  // area 4, zone 3
    ASSERT_TRUE(c.save(image));
    EXPECT_FALSE(image[37] & 0x40);
    EXPECT_EQ(image[182], 0x04);
}

// Every refusal: one message, the page stays active, the refused edit has the focus, the save
// stops, and nothing of the refusing group is written.
TEST_F(Zelvar, PageChecksRefuseAndKeepThePageActive)
{
    struct Case {
        const char* name;
        EVariant_ variant;
        int page, id;
        const char* text;
        int focusId;
        const char* message;
        std::size_t untouched;  // a byte of the group that must keep its value
    } cases[] = {
        {"entry delay above a byte", EVariant_::Zelvar20, 0, 302, "300", 302,
         "Значение \"Задержка на вход, с\" должно быть от 0 до 255.", 222},
        {"siren time from a set", EVariant_::Zelvar20, 0, 308, "70000", 308,
         "Значение \"Звучание сирены, с\" должно быть от -32768 до 32767.", 238},
        {"packs 0", EVariant_::Zelvar20, 0, 325, "0", 325, "Количество пачек в посылке должно быть от 1 до 10.", 255},
        {"packs 11", EVariant_::Zelvar15, 0, 325, "11", 325, "Количество пачек в посылке должно быть от 1 до 10.", 255},
        {"frames 16", EVariant_::Zelvar20, 0, 327, "16", 327, "Количество кадров в пачке должно быть от 1 до 15.", 255},
        {"test frames 0", EVariant_::Zelvar20, 0, 350, "0", 350, "Количество кадров в пачке должно быть от 1 до 15.", 248},
        {"test interval beyond the hours byte", EVariant_::Zelvar20, 0, 345, "15360", 345,
         "Значение \"Интервал если снят, мин\" должно быть от 0 до 15359.", 246},
        {"empty master code", EVariant_::Zelvar20, 0, 372, "  ", 372, "Необходимо задать главный код.", 249},
        {"master code with a letter", EVariant_::Zelvar15, 0, 372, "12a", 372,
         "Главный код может содержать только цифры, от 1 до 6.", 249},
        {"empty technician code", EVariant_::Zelvar20, 0, 374, "", 374, "Необходимо задать код техника.", 26},
        {"paired zone 0", EVariant_::Zelvar20, 2, 510, "0", 510, "Номер парного шлейфа должен быть от 1 до 6.", 185},
        {"paired zone 7", EVariant_::Zelvar15, 2, 512, "7", 512, "Номер парного шлейфа должен быть от 1 до 6.", 180},
        {"zone 1 with 2, zone 2 alone", EVariant_::Zelvar20, 2, 510, "2", 512,
         "Для шлейфа 2 в качестве парного должен быть указан шлейф 1.", 185},
        {"sensitivity from a set", EVariant_::Zelvar20, 2, 509, "256", 509,
         "Значение \"Чувствительность (x50), мс\" шлейфа 1 должно быть от 0 до 255.", 173},
        {"repeat interval 300", EVariant_::Zelvar20, 4, 698, "300", 698,
         "Значение \"Интервал повторения, мин\" (Взят, Отсутствие 220В) должно быть от 0 до 255.", 213},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Control c(k.variant);
        // The host is shown and made the active window so that focusWidget() reports where the
        // refusal put the focus.
        c.host.show();
        QApplication::setActiveWindow(&c.host);
        Image image(Bytes(2048, 0));
        ASSERT_TRUE(c.load(image));
        c.edit(k.page, k.id)->setText(QString::fromUtf8(k.text));
        // For a later page, a valid change on page 0 is typed as well, to show that pages before
        // the refusing one are still written.
        if (k.page > 0)
            c.edit(0, 302)->setText("61");  // the first page writes before a later page refuses
        const Bytes before = image.bytes();
        boxes.expect(Answer::Ok, QString::fromUtf8(k.message));
        EXPECT_FALSE(c.save(image));
        EXPECT_EQ(boxes.boxes().back().icon, platform::ui::Icon::Error);
        EXPECT_EQ(c.sheet().activePageIndex(), k.page);
        EXPECT_EQ(c.host.focusWidget(), c.edit(k.page, k.focusId));
        EXPECT_EQ(image[k.untouched], before[k.untouched]);
        // 0xAA at 165 means the log record and fixed blocks were written even though the save was
        // refused.
        EXPECT_EQ(image[165], 0xAA);  // the log record and fixed blocks come first
        if (k.page > 0) {
            const std::size_t entryDelay = zelvar::Layout(k.variant).entryDelay();
            EXPECT_EQ(image[entryDelay], 61);
        }
        c.host.hide();
    }
}

TEST_F(Zelvar, ArmedDisarmedBoxesExcludeEachOtherIn20Only)
{
    Control c(EVariant_::Zelvar20);
    Image image(Bytes(2048, 0));
    ASSERT_TRUE(c.load(image));
    // Checking both boxes is refused on 2.0 at save time. The check runs after the boxes have
    // written bits 0x18 of byte 211, so those bits stay set.
    c.box(c.page(0), 351)->click();
    c.box(c.page(0), 352)->click();
    boxes.expect(Answer::Ok, QStringLiteral("Для ОХРАНА/СНЯТ может быть выбрано или Индикация или Оповещение."));
    EXPECT_FALSE(c.save(image));
    EXPECT_EQ(image[211] & 0x18, 0x18);  // the boxes wrote their bits before the check

    // 1.5 has no such boxes and keeps bits 0..4 of option byte B.
    Control c15(EVariant_::Zelvar15);
    Bytes bytes = defaultOf(EVariant_::Zelvar15);
    // All five low bits are set so that any bit the 1.5 save cleared would show.
    bytes[205] = 0x1F;
    Image image15(bytes);
    ASSERT_TRUE(c15.load(image15));
    EXPECT_EQ(c15.page(0)->findChild<QWidget*>("351"), nullptr);
    ASSERT_TRUE(c15.save(image15));
    EXPECT_EQ(image15[205], 0x1F);
}

// The pairs of a .tsl file as the parameter set reads them.
std::map<QString, QString> fileEntries(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    std::map<QString, QString> entries;
    for (const auto& e : paramvault::parseTsl(std::string_view(text.constData(), static_cast<std::size_t>(text.size())))) {
        const QString name = QString::fromStdU16String(paramvault::decodeWindows1251(e.name));
        EXPECT_FALSE(entries.contains(name)) << name.toStdString();
        entries[name] = QString::fromStdU16String(paramvault::decodeWindows1251(e.value));
    }
    return entries;
}

// A full configuration through a .tsl file and into a second control: every key comes back,
// multi-line keys included, and the second control forms the same image.
TEST_F(Zelvar, ParameterSetRoundTripsEveryKey)
{
    QTemporaryDir dir;
    for (EVariant_ v : {EVariant_::Zelvar20, EVariant_::Zelvar15}) {
        SCOPED_TRACE(v == EVariant_::Zelvar20 ? "2.0" : "1.5");
        Control first(v);
        Bytes bytes = defaultOf(v);
        const zelvar::TLayout_& l = zelvar::Layout(v);
        // Each byte set here differs from the default, so every kind of key is exported with a
        // non-default value.
        bytes[l.optionB()] = 0x80;  // "Режим переключения частот\n(...)"
        bytes[l.entryDelay()] = 17;
        bytes[l.area(3)] = 0x24;
        bytes[l.alarmReactions(5)] = 0x5A;
        bytes[l.conditionReactions(4)] = 0x3C;
        bytes[l.armingReactions()] = 0xE0;
        // 0x73 is exported as 7 frames (high nibble) and 3 packs (low nibble), as the checks below
        // show.
        bytes[zelvar::kTestPacks] = 0x73;
        Image image(bytes);
        ASSERT_TRUE(first.load(image));
        auto set = paramVault();
        ASSERT_TRUE(first.saveSet(set.get()));
        const QString file = dir.filePath(v == EVariant_::Zelvar20 ? "20.tsl" : "15.tsl");
        ASSERT_EQ(set->SaveToFile(BStr::fromQString(file)), S_OK);

        const auto entries = fileEntries(file);
        const std::size_t general = v == EVariant_::Zelvar20 ? 33 : 28;
        // Counts the keys of each group. For 2.0 the total is 3 + 33 + 42 + 54 + 78 + 28 + 6 =
        // 244; for 1.5, with 28 general keys, it is 239.
        EXPECT_EQ(entries.size(), 3 + general + 42 + 54 + 78 + 28 + 6);
        EXPECT_EQ(entries.at("Transmitter"), v == EVariant_::Zelvar20 ? "Zelvar 2.0" : "Zelvar 1.5");
        EXPECT_EQ(entries.at(QStringLiteral("Режим переключения частот\n(Передача на обоих частотах)")), "1");
        EXPECT_EQ(entries.at(QStringLiteral("Количество кадров в пачке\n(автотест)")), "7");
        EXPECT_EQ(entries.at(QStringLiteral("Количество пачек в посылке\n(автотест)")), "3");
        // Area 3 was set to 0x24, which has bit 5 (zone 6) set and bit 0 (zone 1) clear.
        EXPECT_EQ(entries.at("Part3Zone6"), "1");
        EXPECT_EQ(entries.at("Part3Zone1"), "0");
        EXPECT_EQ(entries.at("OtherReactionArm_1_1"), "1");
        EXPECT_EQ(entries.at("ZoneFeature_3_9"), "3");

        auto loaded = paramVault();
        ASSERT_EQ(loaded->LoadFromFile(BStr::fromQString(file), VARIANT_FALSE), S_OK);
        Control second(v);
        Image fresh(Bytes(2048, 0));
        // The second control starts from a zero image, which becomes the default, before the set
        // is applied over it.
        ASSERT_TRUE(second.load(fresh));
        EXPECT_TRUE(second.loadSet(loaded.get()));
        EXPECT_EQ(second.host.modified, 0);  // a load is no modification
        auto again = paramVault();
        ASSERT_TRUE(second.saveSet(again.get()));
        const QString file2 = dir.filePath("again.tsl");
        ASSERT_EQ(again->SaveToFile(BStr::fromQString(file2)), S_OK);
        auto entries2 = fileEntries(file2);
        auto entries1 = entries;
        // Date is left out of the comparison; every other key must come back with the same value.
        entries1.erase("Date");
        entries2.erase("Date");
        EXPECT_EQ(entries2, entries1);

        // Both controls save with the pinned clock, so the log records match too, and the two
        // images must be identical.
        ASSERT_TRUE(first.save(image));
        ASSERT_TRUE(second.save(fresh));
        EXPECT_EQ(fresh.bytes(), image.bytes());
    }
}

TEST_F(Zelvar, CheckBoxValuesFromAParameterSet)
{
    struct Case {
        // A missing value leaves the box as it was, while "0" and " -0x" clear it. "abc", "" and
        // "12" all check it.
        std::optional<const char16_t*> value;
        bool before, after;
    } cases[] = {
        {u"abc", false, true}, {u"0", true, false}, {std::nullopt, true, true}, {std::nullopt, false, false},
        {u"", false, true},    {u"12", false, true}, {u" -0x", true, false},
    };
    Control c(EVariant_::Zelvar20);
    Image image(Bytes(2048, 0));
    ASSERT_TRUE(c.load(image));
    QAbstractButton* box = c.box(c.page(0), 361);
    for (const Case& k : cases) {
        auto set = paramVault();
        if (k.value) {
            ASSERT_EQ(set->put_ParameterValue(BStr(u"Реле на тихую тревогу"), BStr(std::u16string(*k.value))), S_OK);
        }
        // The box is set to `before` first, so a missing key can be seen to keep either state. The
        // loadSet result is not checked here.
        box->setChecked(k.before);
        c.loadSet(set.get());
        EXPECT_EQ(box->isChecked(), k.after) << (k.value ? QString::fromStdU16String(*k.value).toStdString() : "missing");
    }
    // A code with a blank inside shows the digits before it; an empty code empties the edit.
    auto set = paramVault();
    // Only the digits before the blank reach the edit, giving "12".
    ASSERT_EQ(set->put_ParameterValue(BStr(u"Главный код"), BStr(u"12 34")), S_OK);
    ASSERT_EQ(set->put_ParameterValue(BStr(u"Код техника"), BStr(u"")), S_OK);
    c.loadSet(set.get());
    EXPECT_EQ(c.edit(0, 372)->text(), "12");
    EXPECT_EQ(c.edit(0, 374)->text(), "");
}

// Values a .tsl can carry but no field can hold are refused at the save, never cut to low bits.
TEST_F(Zelvar, ParameterSetValuesTheFieldsCannotHoldAreRefused)
{
    struct Case {
        const char16_t* key;
        const char16_t* value;
        const char* message;
        // Each key carries a value loadSet accepts, but the save must refuse it with the exact
        // message and keep the field's byte. Cutting 70000 to its low byte would store 112 at 222.
        std::size_t offset;
    } cases[] = {
        {u"Задержка на вход, с", u"70000", "Значение \"Задержка на вход, с\" должно быть от 0 до 255.", 222},
        {u"Интервал если взят, мин", u"99999", "Значение \"Интервал если взят, мин\" должно быть от 0 до 15359.", 244},
        {u"Главный код", u"12ab", "Главный код может содержать только цифры, от 1 до 6.", 249},
        {u"Главный код", u"12345678", "Главный код может содержать только цифры, от 1 до 6.", 249},
        {u"Part3ObjectNumber", u"99999", "Значение \"Номер объекта\" области 3 должно быть от 0 до 65535.", 228},
        {u"Формат станции", u"70000", "Значение \"Формат станции\" должно быть от 0 до 65535.", 236},
        {u"Код техника", u"-5", "Код техника может содержать только цифры, от 1 до 6.", 26},
        {u"OtherReactionFault_2_7", u"256",
         "Значение \"Интервал повторения, мин\" (Взят, Неисправность АКБ) должно быть от 0 до 255.", 215},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        Control c(EVariant_::Zelvar20);
        Image image(Bytes(2048, 0));
        ASSERT_TRUE(c.load(image));
        auto set = paramVault();
        ASSERT_EQ(set->put_ParameterValue(BStr(k.key), BStr(k.value)), S_OK);
        // The out-of-range value passes the load and is refused only by the save.
        EXPECT_TRUE(c.loadSet(set.get()));
        const Bytes before = image.bytes();
        boxes.expect(Answer::Ok, QString::fromUtf8(k.message));
        EXPECT_FALSE(c.save(image));
        EXPECT_EQ(image[k.offset], before[k.offset]);
    }
}

// Pictures of the pages; no caption is cut.
TEST_F(Zelvar, PagesRenderWithWholeCaptions)
{
    struct Shot {
        EVariant_ v;
        int page;
        const char* file;
    } shots[] = {
        {EVariant_::Zelvar20, 0, "zelvar20-general.png"},   {EVariant_::Zelvar20, 1, "zelvar20-areas.png"},
        {EVariant_::Zelvar20, 2, "zelvar20-zone-features.png"}, {EVariant_::Zelvar20, 3, "zelvar20-zone-reactions.png"},
        {EVariant_::Zelvar20, 4, "zelvar20-other-reactions.png"}, {EVariant_::Zelvar15, 0, "zelvar15-general.png"},
    };
    const QStringList titles{"Общие", "Области", "Характеристики шлейфов", "Реакции шлейфов", "Другие реакции"};
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file);
        Control c(s.v);
        Image image(Bytes(2048, 0));
        ASSERT_TRUE(c.load(image));
        // Both variants must show the same five tab titles, in order.
        ASSERT_EQ(c.sheet().pageCount(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(c.sheet().tabWidget()->tabText(i), titles[i]);
        c.sheet().setActivePage(s.page);
        QWidget* page = c.page(s.page);
        // Sizes the host to the page's minimum size plus a margin of 20 by 50, but no narrower
        // than 680.
        c.host.resize((page->minimumSize() + QSize(20, 50)).expandedTo(QSize(680, 0)));
        c.ctrl->resize(c.host.size());
        c.host.show();
        // A label or wrapping check box whose height-for-width exceeds its actual height would
        // have its caption cut.
        for (QLabel* label : page->findChildren<QLabel*>())
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
        for (auto* box : page->findChildren<platform::ui::WrapCheckBox*>())
            EXPECT_LE(box->heightForWidth(box->width()), box->height()) << box->text().toStdString();
        // Writes the picture under the given file name and expects that to succeed.
        EXPECT_TRUE(platform::ui::renderToTestOutput(&c.host, QString::fromUtf8(s.file)));
        c.host.hide();
    }
}

}  // namespace
