// Registration of a device module: its failure codes and the clean-up after a failure.
#include <gtest/gtest.h>

#include <QFile>

#include "common/components/module/devicemodule.h"
#include "platform/com.h"
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"

using namespace platform::com;
using platform::reg::Hive;
using platform::reg::Registry;

namespace {

// Every registry text is filled. writesCategoryDescription is set, so the category description is
// written and, since the descriptor is the category's only class, removed again.
constexpr TDeviceModuleTable_ kModule{
    .controlClsid = makeGuid("{2A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"),
    .controlProgId = u"TEST.TestCtrl.1",
    .userTypeName = u"Test Control",
    .propertyPageClsid = makeGuid("{3A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"),
    .propertyPageProgId = u"TEST.TestPropPage.1",
    .propertyPageName = u"Test Property Page",
    .descriptorClsid = makeGuid("{4A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"),
    .descriptorProgId = u"Test.DeviceDescriptor.1",
    .descriptorVersionIndependentProgId = u"Test.DeviceDescriptor",
    .descriptorRegistryText = u"DeviceDescriptor Class",
    .libid = makeGuid("{5A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"),
    .typeLibHelpString = u"Test module",
    .appId = makeGuid("{6A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"),
    .appIdName = u"TestComponent",
    .moduleFileName = u"TestComponent.DLL",
    .deviceTitle = u"Test",
    .eepromImageSize = 8,
    .writesCategoryDescription = true,
};

// A key name may not hold a control character: the registry refuses it.
constexpr TDeviceModuleTable_ withControlProgId(TDeviceModuleTable_ t)
{
    t.controlProgId = u"TEST.Bad\u0001Ctrl.1";
    return t;
}
constexpr TDeviceModuleTable_ withPageProgId(TDeviceModuleTable_ t)
{
    t.propertyPageProgId = u"TEST.Bad\u0001Page.1";
    return t;
}
constexpr TDeviceModuleTable_ withDescriptorProgId(TDeviceModuleTable_ t)
{
    // A bad descriptor ProgID fails the descriptor step, which answers the registry's
    // REGDB_E_WRITEREGDB rather than a SELFREG code.
    t.descriptorProgId = u"Test.Bad\u0001Descriptor.1";
    return t;
}

// The keys that are never removed exist beforehand, as in any registry.
void createParentKeys()
{
    // These keys are never removed, so they must exist before the snapshot. Otherwise the file
    // after a full round trip could not equal it.
    for (const char* key : {"CLSID", "AppID", "TypeLib", "Component Categories"})
        ASSERT_TRUE(Registry::instance().createKey(Hive::ClassesRoot, key));
}

// An unreadable file gives an empty string.
std::string fileText(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

TEST(DeviceModuleRegistration, RegistersAndUnregistersToTheSameRegistry)
{
    platform::reg::ScopedTestRegistry registry;
    createParentKeys();
    const std::string before = fileText(registry.path());
    const QString path = QStringLiteral("/opt/test/libTestComponent.so");
    ASSERT_EQ(DeviceModuleRegisterServer(kModule, path), S_OK);
    // Only the descriptor is placed in the category, not the control or the page.
    EXPECT_EQ(classesOfCategory(CATID_DeviceComponents), std::vector<CLSID>{kModule.descriptorClsid});
    EXPECT_TRUE(CategoryHasClasses(CATID_DeviceComponents));
    ASSERT_EQ(DeviceModuleRegisterServer(kModule, path), S_OK);  // again: the same entries
    ASSERT_EQ(DeviceModuleUnregisterServer(kModule), S_OK);
    EXPECT_FALSE(CategoryHasClasses(CATID_DeviceComponents));
    EXPECT_EQ(fileText(registry.path()), before);
    EXPECT_EQ(DeviceModuleUnregisterServer(kModule), S_OK);  // nothing left to remove
}

TEST(DeviceModuleRegistration, AFailedStepAnswersItsCodeAndLeavesNothingBehind)
{
    // An empty module path fails only at the control and page step, with SELFREG_E_CLASS. By then
    // the AppID, descriptor and type library are already written, so the unchanged file shows they
    // were all removed.
    const struct {
        const char* name;
        TDeviceModuleTable_ table;
        QString path;
        HRESULT code;
    } cases[] = {
        {"control class", withControlProgId(kModule), QStringLiteral("/opt/test/lib.so"), SELFREG_E_CLASS},
        {"page class", withPageProgId(kModule), QStringLiteral("/opt/test/lib.so"), SELFREG_E_CLASS},
        {"descriptor class", withDescriptorProgId(kModule), QStringLiteral("/opt/test/lib.so"), REGDB_E_WRITEREGDB},
        {"no module path", kModule, QString(), SELFREG_E_CLASS},
    };
    for (const auto& c : cases) {
        // A fresh registry each case, so one case's leftovers cannot hide another's.
        platform::reg::ScopedTestRegistry registry;
        createParentKeys();
        const std::string before = fileText(registry.path());
        EXPECT_EQ(DeviceModuleRegisterServer(c.table, c.path), c.code) << c.name;
        EXPECT_EQ(fileText(registry.path()), before) << c.name;
    }
}

}  // namespace
