// The placeholder device as the host meets it: registered with regsvr, found in the category,
// created by CLSID and driven through its descriptor and its control's dispatch contract.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>

#include "interfaces/devicecomponent.h"
#include "interfaces/paramvault.h"
#include "platform/com.h"
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/propertysheet.h"
#include "platform/ui/render.h"
#include "platform/ui/windowmessage.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using platform::reg::Hive;
using platform::reg::Registry;

namespace {

// These identifiers match the module table; the tests look up and create classes by them.
constexpr CLSID kControl = makeGuid("{CCB04877-A814-4C66-8D13-9BFA153FD469}");
constexpr CLSID kPropPage = makeGuid("{348C2562-4AB1-42C6-9C25-CA40F3B066F2}");
constexpr CLSID kDescriptor = makeGuid("{DDB278E9-1924-42F8-B136-E935D284DA61}");
// The category key and its description under value "400", both of which registration writes.
const QString kCategoryDescription = QStringLiteral("Компоненты устройств, программируемых программатором Tarsel-SA");
const QString kCategoryKey = QStringLiteral("Component Categories\\{6DE417D2-BF71-43e6-A480-807F710EF22A}");

QApplication& app() { return tarselsa::test::application(); }

// The path is made absolute because InprocServer32 values are compared against it.
QString modulePath() { return QFileInfo(tarselsa::test::libDir() + "/libBlankUnitComponent.so").absoluteFilePath(); }
QString paramVaultPath() { return tarselsa::test::libDir() + "/ParamVault.so"; }

int regsvr(const QStringList& args) { return tarselsa::test::runRegsvr(args); }

// Returns nullopt for a missing key or value, so comparing with an expected string fails for an
// absent entry; an empty name reads the key's default value.
std::optional<QString> value(const QString& key, const QString& name = {})
{
    const auto v = Registry::instance().getString(Hive::ClassesRoot, key.toStdString(), name.toStdString());
    return v ? std::optional<QString>(QString::fromStdString(*v)) : std::nullopt;
}

// An unreadable file gives an empty array.
QByteArray fileText(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The host's image: a byte array owned by the test and shared with the control.
class Image {
public:
    // Creates a byte array with lower bound 0 and keeps it locked for its whole lifetime, so the
    // pointer from bytes() stays valid. The i*7+3 pattern is truncated to a byte (i=40 gives 283,
    // stored as 27), so any write by the control shows up in copy().
    explicit Image(std::uint32_t size)
    {
        safeArrayCreate(VT_UI1, 0, size, &m_array);
        safeArrayLock(m_array);
        for (std::uint32_t i = 0; i < size; ++i)
            bytes()[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    // The array is unlocked before it is destroyed.
    ~Image()
    {
        safeArrayUnlock(m_array);
        safeArrayDestroy(m_array);
    }
    Variant variant() const { return Variant::sharingArray(m_array); }
    std::uint8_t* bytes() const { return static_cast<std::uint8_t*>(m_array->data); }
    std::vector<std::uint8_t> copy() const { return {bytes(), bytes() + m_array->count}; }

private:
    SafeArray* m_array = nullptr;
};

// Stands for the host's form view: records every window message it gets.
class RecordingHost : public QWidget, public platform::ui::MessageHandler {
public:
    // Returning nullopt leaves every message unhandled; each one is only recorded.
    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t, intptr_t) override
    {
        messages.push_back(msg);
        return std::nullopt;
    }
    std::vector<unsigned> messages;
};

class BlankUnit : public testing::Test {
protected:
    // The registry member is built before SetUp runs, so both registrations go into the test
    // registry; the parameter vault is registered first.
    void SetUp() override
    {
        app();
        ASSERT_EQ(regsvr({paramVaultPath()}), 0);
        ASSERT_EQ(regsvr({modulePath()}), 0);
    }

    // Uses EXPECT, because ASSERT can only appear in functions returning void; callers check the
    // pointer themselves.
    ComPtr<IDeviceDescriptor_> descriptor()
    {
        ComPtr<IDeviceDescriptor_> d;
        EXPECT_EQ(createInstance(kDescriptor, d), S_OK);
        return d;
    }

    ComPtr<IParamVault_> paramVault()
    {
        ComPtr<IParamVault_> v;
        EXPECT_EQ(createInstance(CLSID_ParamVault, v), S_OK);
        return v;
    }

    platform::reg::ScopedTestRegistry registry;
};

TEST_F(BlankUnit, RegistrationWritesItsEntriesAndTheCategoryFindsTheDescriptor)
{
    const QString path = modulePath();
    const QString descriptorKey = QStringLiteral("CLSID\\{DDB278E9-1924-42F8-B136-E935D284DA61}");
    const QString controlKey = QStringLiteral("CLSID\\{CCB04877-A814-4C66-8D13-9BFA153FD469}");
    const QString pageKey = QStringLiteral("CLSID\\{348C2562-4AB1-42C6-9C25-CA40F3B066F2}");
    const QString libKey = QStringLiteral("TypeLib\\{01E970D0-AE93-47A1-9E0B-CFE61D26F6E1}\\1.0");
    const struct {
        QString key, name, expected;
    } entries[] = {
        {"AppID\\{D33AC925-4301-4003-8E37-0235B6171E8C}", "", "BlankUnitComponent"},
        {"AppID\\BlankUnitComponent.DLL", "AppID", "{D33AC925-4301-4003-8E37-0235B6171E8C}"},
        {descriptorKey, "", "DeviceDescriptor Class"},
        {descriptorKey, "AppID", "{D33AC925-4301-4003-8E37-0235B6171E8C}"},
        {descriptorKey + "\\InprocServer32", "", path},
        {descriptorKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {descriptorKey + "\\ProgID", "", "BlankUnitComponent.DeviceDescriptor.1"},
        {descriptorKey + "\\VersionIndependentProgID", "", "BlankUnitComponent.DeviceDescriptor"},
        {descriptorKey + "\\TypeLib", "", "{01E970D0-AE93-47A1-9E0B-CFE61D26F6E1}"},
        {"BlankUnitComponent.DeviceDescriptor.1", "", "DeviceDescriptor Class"},
        {"BlankUnitComponent.DeviceDescriptor.1\\CLSID", "", "{DDB278E9-1924-42F8-B136-E935D284DA61}"},
        {"BlankUnitComponent.DeviceDescriptor", "", "DeviceDescriptor Class"},
        {"BlankUnitComponent.DeviceDescriptor\\CurVer", "", "BlankUnitComponent.DeviceDescriptor.1"},
        {kCategoryKey, "400", kCategoryDescription},
        {libKey, "", "Blank Unit Component ActiveX Control module"},
        {libKey + "\\409\\linux", "", path},
        {controlKey, "", "BlankUnitComponent Control"},
        {controlKey + "\\ProgID", "", "BLANKUNITCOMPON.BlankUnitComponCtrl.1"},
        {controlKey + "\\InprocServer32", "", path},
        {controlKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {controlKey + "\\MiscStatus", "", QString::number(0x20191)},
        {controlKey + "\\TypeLib", "", "{01E970D0-AE93-47A1-9E0B-CFE61D26F6E1}"},
        {controlKey + "\\Version", "", "1.0"},
        {controlKey + "\\ToolboxBitmap32", "", path + ", 1"},
        {"BLANKUNITCOMPON.BlankUnitComponCtrl.1\\CLSID", "", "{CCB04877-A814-4C66-8D13-9BFA153FD469}"},
        {pageKey, "", "BlankUnitComponent Property Page"},
        {pageKey + "\\ProgID", "", "BLANKUNITCOMP.BlankUnitCompPropPage.1"},
        {pageKey + "\\InprocServer32", "", path},
        {pageKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {"BLANKUNITCOMP.BlankUnitCompPropPage.1\\CLSID", "", "{348C2562-4AB1-42C6-9C25-CA40F3B066F2}"},
    };
    // Each listed registry value must exist and match exactly.
    for (const auto& e : entries)
        EXPECT_EQ(value(e.key, e.name), e.expected) << e.key.toStdString() << " / " << e.name.toStdString();
    // These keys are checked only for existence, since they carry no value.
    for (const QString& key : {controlKey + "\\Control", controlKey + "\\Programmable",
                              descriptorKey + "\\Implemented Categories\\{6DE417D2-BF71-43E6-A480-807F710EF22A}"})
        EXPECT_TRUE(Registry::instance().keyExists(Hive::ClassesRoot, key.toStdString())) << key.toStdString();

    // Only the descriptor is in the category, not the control or the page.
    EXPECT_EQ(classesOfCategory(CATID_DeviceComponents), std::vector<CLSID>{kDescriptor});
    CLSID byProgId;
    EXPECT_EQ(clsidFromProgId(QStringLiteral("BlankUnitComponent.DeviceDescriptor"), &byProgId), S_OK);
    EXPECT_EQ(byProgId, kDescriptor);

    // Asking the module's class-object entry for the category identifier instead of a class gives
    // CLASS_E_CLASSNOTAVAILABLE and no factory.
    const auto module = loadModule(path);
    ASSERT_TRUE(module && module->getClassObject);
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(module->getClassObject(CATID_DeviceComponents, IClassFactory::iid, factory.putVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_FALSE(factory);
}

// After both unregistrations, the shared root keys and another program's class are created, and
// the registry file is snapshotted; registering and then unregistering must bring the file back to
// that exact snapshot.
TEST_F(BlankUnit, UnregistrationRemovesExactlyWhatRegistrationWrote)
{
    ASSERT_EQ(regsvr({"-u", modulePath()}), 0);
    ASSERT_EQ(regsvr({"-u", paramVaultPath()}), 0);
    // The keys that are never removed, and something of another program.
    auto& r = Registry::instance();
    // These root keys exist in the snapshot, so unregistration must leave them in place.
    for (const char* key : {"CLSID", "AppID", "TypeLib", "Component Categories"})
        ASSERT_TRUE(r.createKey(Hive::ClassesRoot, key));
    ASSERT_TRUE(r.setString(Hive::ClassesRoot, "CLSID\\{11111111-2222-3333-4444-555555555555}", "", "Other"));
    const QByteArray before = fileText(registry.path());

    ASSERT_EQ(regsvr({modulePath()}), 0);
    EXPECT_NE(fileText(registry.path()), before);
    ASSERT_EQ(regsvr({"-u", modulePath()}), 0);
    // Compared byte for byte, so any leftover or missing key shows up.
    EXPECT_EQ(fileText(registry.path()), before);
    EXPECT_TRUE(classesOfCategory(CATID_DeviceComponents).empty());
}

// Another module (the GSM 1.0 component) writes the same description: it stays while any
// registered class implements the category.
TEST_F(BlankUnit, UnregistrationKeepsTheCategoryDescriptionWhileAnotherClassImplementsIt)
{
    // A second class implementing the category; its module path does not exist, because only its
    // registry entries matter here.
    ClassRegistration other;
    other.clsid = makeGuid("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
    other.description = QStringLiteral("Another descriptor");
    other.implementedCategories = {CATID_DeviceComponents};
    ASSERT_EQ(registerClass(other, QStringLiteral("/nonexistent/other.so")), S_OK);

    ASSERT_EQ(regsvr({"-u", modulePath()}), 0);
    // With the other class still in the category, the description survives our unregistration.
    EXPECT_EQ(value(kCategoryKey, "400"), kCategoryDescription);
    EXPECT_EQ(categoryDescription(CATID_DeviceComponents, "400"), kCategoryDescription);

    ASSERT_EQ(regsvr({modulePath()}), 0);
    ASSERT_EQ(unregisterClass(other), S_OK);
    ASSERT_EQ(regsvr({"-u", modulePath()}), 0);
    // Once no registered class implements the category, unregistration removes its key.
    EXPECT_FALSE(Registry::instance().keyExists(Hive::ClassesRoot, kCategoryKey.toStdString()));
}

TEST_F(BlankUnit, DescriptorAnswersEveryAccessor)
{
    auto d = descriptor();
    ASSERT_TRUE(d);
    BStr title, clsid;
    std::int32_t size = 0;
    // Starts at 99, so a zero afterwards proves the call wrote the value.
    std::uint32_t flags = 99;
    EXPECT_EQ(d->get_DeviceTitle(&title), S_OK);
    EXPECT_EQ(title.toQString(), QStringLiteral("Фиктивное устройство"));
    EXPECT_EQ(d->get_DeviceCLSID(&clsid), S_OK);
    EXPECT_EQ(clsid.toQString(), QStringLiteral("{CCB04877-A814-4C66-8D13-9BFA153FD469}"));
    EXPECT_EQ(d->get_EepromImageSize(&size), S_OK);
    EXPECT_EQ(size, 128);
    EXPECT_EQ(d->get_DeviceFlags(&flags), S_OK);
    EXPECT_EQ(flags, 0u);

    // The default map is expected to be a locked 128-byte array of zeros with lower bound 0, which
    // the returned variant does not own.
    Variant image;
    EXPECT_EQ(d->get_DefaultMemoryMap(&image), S_OK);
    ASSERT_EQ(image.vt(), VT_ARRAY | VT_UI1);
    ASSERT_NE(image.array(), nullptr);
    EXPECT_FALSE(image.ownsArray());
    EXPECT_EQ(image.array()->count, 128u);
    EXPECT_EQ(image.array()->lowerBound, 0);
    EXPECT_GE(image.array()->locks, 1u);
    const auto* bytes = static_cast<const std::uint8_t*>(image.array()->data);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 128), std::vector<std::uint8_t>(128, 0));

    // Any image is the placeholder's; no parameter set is.
    VARIANT_BOOL answer = VARIANT_FALSE;
    Image shortImage(1);
    // An empty variant, an integer and a one-byte image are all recognised.
    for (const Variant& v : {Variant(), Variant(std::int32_t(5)), shortImage.variant()}) {
        answer = VARIANT_FALSE;
        EXPECT_EQ(d->RecognizeDump(v, &answer), S_OK);
        EXPECT_EQ(answer, VARIANT_TRUE);
    }
    auto vault = paramVault();
    // Even a vault naming this device's title is not recognised, and neither is a null set.
    ASSERT_EQ(vault->put_ParameterValue(BStr(u"Transmitter"), BStr(u"Фиктивное устройство")), S_OK);
    for (IUnknown* set : {static_cast<IUnknown*>(nullptr), static_cast<IUnknown*>(vault.get())}) {
        answer = VARIANT_TRUE;
        EXPECT_EQ(d->RecognizeParamVault(set, &answer), S_OK);
        EXPECT_EQ(answer, VARIANT_FALSE);
    }

    // Error info is reported for the descriptor interface but not for IDispatch.
    auto errors = d.as<ISupportErrorInfo>();
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IDeviceDescriptor_::iid), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IDispatch::iid), S_FALSE);

    // The same answers through late binding.
    Variant result;
    // The same calls are made by DISPID, and they give the same answers.
    EXPECT_EQ(dispatchCall(d.get(), DISPID_DeviceDescriptor_DeviceTitle, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.bstr().toQString(), QStringLiteral("Фиктивное устройство"));
    EXPECT_EQ(dispatchCall(d.get(), DISPID_DeviceDescriptor_EepromImageSize, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.i4(), 128);
    EXPECT_EQ(dispatchCall(d.get(), DISPID_DeviceDescriptor_RecognizeDump, DISPATCH_METHOD, {Variant()}, &result), S_OK);
    EXPECT_EQ(result.boolVal(), VARIANT_TRUE);
}

// Repeated reads of the default map, including a read by dispatch, return the same array pointer.
TEST_F(BlankUnit, TwoDefaultMemoryMapReadsShareOneArray)
{
    auto d = descriptor();
    ASSERT_TRUE(d);
    Variant first, second;
    ASSERT_EQ(d->get_DefaultMemoryMap(&first), S_OK);
    ASSERT_EQ(d->get_DefaultMemoryMap(&second), S_OK);
    EXPECT_NE(first.array(), nullptr);
    EXPECT_EQ(first.array(), second.array());
    Variant late;
    ASSERT_EQ(dispatchCall(d.get(), DISPID_DeviceDescriptor_DefaultMemoryMap, DISPATCH_PROPERTYGET, {}, &late), S_OK);
    EXPECT_EQ(late.array(), first.array());
}

TEST_F(BlankUnit, ControlLoadsAndSavesAnyImageWithoutTouchingIt)
{
    ComPtr<IDispatch> control;
    ASSERT_EQ(createInstance(kControl, control), S_OK);
    RecordingHost host;
    // The host only records messages, to show the control sends none.
    ASSERT_EQ(control.as<IControlWidget_>()->SetParentWidget(&host), S_OK);

    // 4096 bytes, well over the 128-byte minimum, is still accepted.
    Image image(4096);
    const auto original = image.copy();
    Variant result;
    EXPECT_EQ(dispatchCall(control.get(), DISPID_DeviceComponent_LoadFromMemoryMap, DISPATCH_METHOD,
                           {image.variant()}, &result),
              S_OK);
    EXPECT_EQ(result.boolVal(), VARIANT_TRUE);
    EXPECT_EQ(image.copy(), original);

    // Every destination, including an int32 instead of a byte, returns true and leaves the bytes
    // unchanged.
    for (const Variant& destination : {Variant(std::uint8_t(dstFile)), Variant(std::uint8_t(dstProgrammator)),
                                       Variant(std::uint8_t(dstDevice)), Variant(std::int32_t(2))}) {
        result = Variant();
        EXPECT_EQ(dispatchCall(control.get(), DISPID_DeviceComponent_SaveToMemoryMap, DISPATCH_METHOD,
                               {image.variant(), destination}, &result),
                  S_OK);
        EXPECT_EQ(result.boolVal(), VARIANT_TRUE);
        EXPECT_EQ(image.copy(), original);
    }

    // Formats 1 and 2 are accepted; 3 gives E_NOTIMPL with a description in the error info.
    for (std::uint8_t format : {1, 2})
        EXPECT_EQ(dispatchCall(control.get(), DISPID_DeviceComponent_Format, DISPATCH_PROPERTYPUT, {Variant(format)}),
                  S_OK);
    ExcepInfo error;
    EXPECT_EQ(dispatchCall(control.get(), DISPID_DeviceComponent_Format, DISPATCH_PROPERTYPUT,
                           {Variant(std::uint8_t(3))}, nullptr, &error),
              E_NOTIMPL);
    EXPECT_EQ(error.description, QStringLiteral("Неизвестный формат протокола!"));
    EXPECT_EQ(image.copy(), original);
    EXPECT_TRUE(host.messages.empty());
    // host is destroyed before control, because locals are destroyed in reverse order, so it is
    // detached first.
    control.as<IControlWidget_>()->SetParentWidget(nullptr);
}

TEST_F(BlankUnit, SaveToParamVaultLeavesExactlyDateAndProgMode)
{
    ComPtr<IDispatch> control;
    ASSERT_EQ(createInstance(kControl, control), S_OK);
    auto vault = paramVault();
    ASSERT_TRUE(vault);
    ASSERT_EQ(vault->put_ParameterValue(BStr(u"Transmitter"), BStr(u"ZX")), S_OK);
    ASSERT_EQ(vault->put_ParameterValue(BStr(u"NotesText"), BStr(u"заметки")), S_OK);
    // A fixed date is stored first; saving must replace it.
    ASSERT_EQ(vault->put_ParameterValue(BStr(u"Date"), BStr(u"01.01.2000")), S_OK);

    Variant result;
    ASSERT_EQ(dispatchCall(control.get(), DISPID_DeviceComponent_SaveToParamVault, DISPATCH_METHOD,
                           {Variant(static_cast<IUnknown*>(vault.get()))}, &result),
              S_OK);
    EXPECT_EQ(result.boolVal(), VARIANT_TRUE);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("set.tsl"));
    ASSERT_EQ(vault->SaveToFile(BStr::fromQString(file)), S_OK);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read as Latin-1 and split on CRLF with empty parts dropped, then sorted, so the
    // Date line comes before the ProgMode line.
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.sort();
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Date="))) << lines[0].toStdString();
    EXPECT_NE(lines[0], QStringLiteral("Date=01.01.2000"));
    EXPECT_EQ(lines[1], QStringLiteral("ProgMode=Direct"));
}

TEST_F(BlankUnit, PageShowsItsNoteAndRendersToPng)
{
    ComPtr<IControlWidget_> control;
    ASSERT_EQ(createInstance(kControl, control), S_OK);
    QWidget* widget = control->Widget();
    ASSERT_NE(widget, nullptr);
    auto* sheet = widget->findChild<platform::ui::PropertySheet*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->pageCount(), 1);
    EXPECT_EQ(sheet->tabWidget()->tabText(0), QStringLiteral("Общие"));
    QWidget* page = sheet->page(0);
    auto* note = page->findChild<QLabel*>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("Это устройство не особо попрограммируешь ;)"));
    EXPECT_EQ(note->geometry(), platform::ui::dialogUnitsToPixels(QRect(206, 169, 190, 8), page->font()));
    EXPECT_EQ(page->minimumSize(), platform::ui::dialogUnitsToPixels(QSize(600, 380), page->font()));

    // The widget is made at least as large as the page's minimum size plus room for the sheet
    // around it.
    widget->resize(sheet->minimumSizeHint().expandedTo(page->minimumSize() + QSize(16, 40)));
    const QString png = platform::ui::testOutputPath(QStringLiteral("blankunit-page.png"));
    EXPECT_TRUE(platform::ui::renderToTestOutput(widget, QStringLiteral("blankunit-page.png")));
    // A non-empty file shows that the render was actually written.
    EXPECT_TRUE(QFileInfo(png).size() > 0);

    // The stock page shows the same dialog under "General".
    ComPtr<IControlWidget_> stock;
    // The stock property page, created by its own identifier, shows the same dialog under the
    // caption from the module table.
    ASSERT_EQ(createInstance(kPropPage, stock), S_OK);
    ASSERT_NE(stock->Widget(), nullptr);
    EXPECT_EQ(stock->Widget()->windowTitle(), QStringLiteral("General"));
    EXPECT_NE(stock->Widget()->findChild<QLabel*>(), nullptr);
}

}  // namespace
