/*
 * Registers and unregisters a device module from its table, and gives the stock property page its
 * dialog. Registration writes the application id, the descriptor class, optionally the category
 * description, the type library, the control class with its toolbox bitmap and the property page
 * class. It skips the remaining steps after the first failure and then removes everything.
 * Unregistration tries every step and answers the first failure. The table builders feed both
 * paths, so they address the same keys.
 */
#include "common/components/module/devicemodule.h"
#include "common/components/module/guarded.h"

#include <QWidget>

#include "platform/registry/registry.h"

using namespace platform::com;
using devicemodule::guarded;
using devicemodule::text;
using platform::reg::Hive;
using platform::reg::Registry;

namespace {

// One type library version and locale serve both registration and unregistration, so both address
// the same entry.
const QString kTypeLibVersion = QStringLiteral("1.0");
const QString kTypeLibLocale = QStringLiteral("409");

// "ToolboxBitmap32" of a control class: the module and the bitmap number 1.
HRESULT registerToolboxBitmap(const CLSID& clsid, const QString& modulePath)
{
    // The module path "m.dll" is written as "m.dll, 1", the default value of the key.
    const std::string key = clsidKeyPath(clsid).toStdString() + "\\ToolboxBitmap32";
    return Registry::instance().setString(Hive::ClassesRoot, key, "", (modulePath + QStringLiteral(", 1")).toStdString())
               ? S_OK
               : REGDB_E_WRITEREGDB;
}

}  // namespace

TStockPropertyPageBase_::TStockPropertyPageBase_(QWidget* dialog, const TDeviceModuleTable_& table,
                                                 ModuleCount* count)
    : m_dialog(dialog), m_count(count)
{
    // The dialog must not be null here; the title comes from the table's caption.
    m_dialog->setWindowTitle(text(table.propertyPageCaption));
    if (m_count)
        m_count->increment();
}

TStockPropertyPageBase_::~TStockPropertyPageBase_()
{
    // The page owns the dialog; since the QPointer is null once the dialog is destroyed elsewhere,
    // the delete then does nothing.
    delete m_dialog.data();
    if (m_count)
        m_count->decrement();
}

QWidget* TStockPropertyPageBase_::Widget()
{
    return m_dialog.data();
}

HRESULT TStockPropertyPageBase_::SetParentWidget(QWidget* parent)
{
    // Once the dialog is gone, reparenting fails with E_UNEXPECTED.
    if (!m_dialog)
        return E_UNEXPECTED;
    return guarded([&] {
        m_dialog->setParent(parent);
        return S_OK;
    });
}

ClassRegistration DeviceDescriptorRegistration(const TDeviceModuleTable_& table)
{
    ClassRegistration r;
    r.clsid = table.descriptorClsid;
    r.description = text(table.descriptorRegistryText);
    r.progId = text(table.descriptorProgId);
    r.versionIndependentProgId = text(table.descriptorVersionIndependentProgId);
    r.threadingModel = QStringLiteral("Apartment");
    r.appId = table.appId;
    r.typeLib = table.libid;
    // The descriptor is listed under the device components category, which CategoryHasClasses
    // searches during unregistration.
    r.implementedCategories = {CATID_DeviceComponents};
    return r;
}

ClassRegistration DeviceControlClassRegistration(const TDeviceModuleTable_& table)
{
    return DeviceControlRegistration(table.controlClsid, text(table.controlProgId), text(table.userTypeName),
                                     table.libid, table.miscStatus);
}

ClassRegistration DevicePropertyPageRegistration(const TDeviceModuleTable_& table)
{
    ClassRegistration r;
    r.clsid = table.propertyPageClsid;
    r.description = text(table.propertyPageName);
    r.progId = text(table.propertyPageProgId);
    // The property page gets no version-independent ProgID, application id or type library.
    r.threadingModel = QStringLiteral("Apartment");
    return r;
}

TypeLibRegistration DeviceTypeLibRegistration(const TDeviceModuleTable_& table)
{
    TypeLibRegistration r;
    r.libid = table.libid;
    r.version = kTypeLibVersion;
    r.helpString = text(table.typeLibHelpString);
    r.locale = kTypeLibLocale;
    return r;
}

bool CategoryHasClasses(const CATID& category)
{
    auto& registry = Registry::instance();
    const auto classes = registry.subKeys(Hive::ClassesRoot, "CLSID");
    if (!classes)
        return false;
    // Looks for "CLSID\<name>\Implemented Categories\<category>" under each class; the first hit
    // answers true, and an unreadable CLSID key answers false.
    const std::string tail = "\\Implemented Categories\\" + category.toString();
    for (const auto& name : *classes)
        if (registry.keyExists(Hive::ClassesRoot, "CLSID\\" + name + tail))
            return true;
    return false;
}

HRESULT DeviceModuleRegisterServer(const TDeviceModuleTable_& table, const QString& modulePath)
{
    return guarded([&] {
        // An empty path fails with SELFREG_E_CLASS before any key is written.
        if (modulePath.isEmpty())
            return SELFREG_E_CLASS;
        HRESULT h = registerAppId(table.appId, text(table.appIdName), text(table.moduleFileName));
        if (SUCCEEDED(h))
            h = registerClass(DeviceDescriptorRegistration(table), modulePath);
        if (SUCCEEDED(h) && table.writesCategoryDescription)
            h = registerCategory(CATID_DeviceComponents, QString::fromLatin1(kDeviceComponentsCategoryLocale),
                                 QString::fromUtf16(kDeviceComponentsCategoryDescription));
        // Any type library failure is reported as SELFREG_E_TYPELIB, and any failure among the
        // three class steps after it as SELFREG_E_CLASS, whatever code the call itself gave.
        if (SUCCEEDED(h) && FAILED(registerTypeLib(DeviceTypeLibRegistration(table), modulePath)))
            h = SELFREG_E_TYPELIB;
        if (SUCCEEDED(h) && (FAILED(registerClass(DeviceControlClassRegistration(table), modulePath)) ||
                             FAILED(registerToolboxBitmap(table.controlClsid, modulePath)) ||
                             FAILED(registerClass(DevicePropertyPageRegistration(table), modulePath))))
            h = SELFREG_E_CLASS;
        // On failure, everything written so far is removed through the unregister path, and the
        // first failure code is still the one returned.
        if (FAILED(h))
            DeviceModuleUnregisterServer(table);
        return h;
    });
}

HRESULT DeviceModuleUnregisterServer(const TDeviceModuleTable_& table)
{
    return guarded([&] {
        HRESULT first = S_OK;
        // Keeps only the first failure while later steps still run, so one missing key does not
        // leave the others behind.
        auto step = [&first](HRESULT h, HRESULT failure) {
            if (FAILED(h) && SUCCEEDED(first))
                first = failure;
        };
        HRESULT h = unregisterAppId(table.appId, text(table.moduleFileName));
        // The application id and descriptor class steps report their own codes.
        step(h, h);
        h = unregisterClass(DeviceDescriptorRegistration(table));
        step(h, h);
        // Another module may write the same description: it goes only with the category's last class.
        if (table.writesCategoryDescription && !CategoryHasClasses(CATID_DeviceComponents)) {
            h = unregisterCategory(CATID_DeviceComponents);
            step(h, h);
        }
        step(unregisterTypeLib(DeviceTypeLibRegistration(table)), SELFREG_E_TYPELIB);
        step(unregisterClass(DeviceControlClassRegistration(table)), SELFREG_E_CLASS);
        step(unregisterClass(DevicePropertyPageRegistration(table)), SELFREG_E_CLASS);
        return first;
    });
}
