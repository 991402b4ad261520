#pragma once
// The skeleton every device module reuses: its three classes (descriptor, control, stock property
// page), their class factories, and the registration of all of it. A module fills its
// TDeviceModuleTable_, writes its control, its descriptor (on CDeviceDescriptorBase_) and the
// dialog of its stock page, and writes once, in one source file:
//
//   TARSELSA_DEVICE_MODULE(kMyTable, CMyCtrl_, CMyPropPage_, CMyDescriptor_)
//
// which defines the four exported entry points of the module. The descriptor and the page classes
// are constructed from (const TDeviceModuleTable_&, platform::com::ModuleCount*).
#include <QPointer>
#include <QString>

#include "common/components/devicecontrolfactory.h"
#include "common/components/module/devicedescriptor.h"
#include "common/components/module/devicemoduletable.h"
#include "common/components/module/guarded.h"
#include "interfaces/devicecomponent.h"
#include "platform/com/runtime.h"
#include "platform/com/unknown.h"

class QWidget;

// The stock property page of a control: a COM object holding the module's page dialog, shown
// with the page caption. It owns the dialog as IControlWidget_ describes for a control.
class TStockPropertyPageBase_ : public platform::com::ComObject<IControlWidget_> {
public:
    QWidget* Widget() override;
    platform::com::HRESULT SetParentWidget(QWidget* parent) override;

protected:
    TStockPropertyPageBase_(QWidget* dialog, const TDeviceModuleTable_& table, platform::com::ModuleCount* count);
    ~TStockPropertyPageBase_() override;

private:
    QPointer<QWidget> m_dialog;
    platform::com::ModuleCount* m_count;
};

template <class TDialog>
class TStockPropertyPage_ : public TStockPropertyPageBase_ {
public:
    TStockPropertyPage_(const TDeviceModuleTable_& table, platform::com::ModuleCount* count)
        : TStockPropertyPageBase_(new TDialog, table, count)
    {
    }
};

// The class-key entries of the module's classes and of its type library.
platform::com::ClassRegistration DeviceDescriptorRegistration(const TDeviceModuleTable_& table);
platform::com::ClassRegistration DeviceControlClassRegistration(const TDeviceModuleTable_& table);
platform::com::ClassRegistration DevicePropertyPageRegistration(const TDeviceModuleTable_& table);
platform::com::TypeLibRegistration DeviceTypeLibRegistration(const TDeviceModuleTable_& table);

// Registration in this order: the AppID; the descriptor class in CATID_DeviceComponents (and the
// category description when the table says so); the type library (SELFREG_E_TYPELIB on failure);
// the control and page classes (SELFREG_E_CLASS on failure). A failed registration removes what
// it wrote. S_OK on success.
platform::com::HRESULT DeviceModuleRegisterServer(const TDeviceModuleTable_& table, const QString& modulePath);
// Removes the same entries (AppID, descriptor class, category description when no registered
// class implements the category any more, type library, control and page classes); every step
// runs, the first failure is answered.
platform::com::HRESULT DeviceModuleUnregisterServer(const TDeviceModuleTable_& table);

// True when some registered class lists `category` among its implemented categories.
bool CategoryHasClasses(const platform::com::CATID& category);

// The class factory of one of the module's classes; CLASS_E_CLASSNOTAVAILABLE for another CLSID.
template <class TControl, class TPropPage, class TDescriptor>
platform::com::HRESULT DeviceModuleGetClassObject(const TDeviceModuleTable_& table, platform::com::ModuleCount& count,
                                                  const platform::com::CLSID& clsid, const platform::com::IID& id,
                                                  void** out)
{
    using namespace platform::com;
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return devicemodule::guarded([&]() -> HRESULT {
        ComPtr<IClassFactory> factory;
        const TDeviceModuleTable_* t = &table;
        ModuleCount* c = &count;
        if (clsid == table.descriptorClsid) {
            factory = makeComObject<ClassFactory>(
                [t, c](const IID& i, void** o) { return makeComObject<TDescriptor>(*t, c)->QueryInterface(i, o); }, c);
        } else if (clsid == table.controlClsid) {
            factory = MakeDeviceControlFactory<TControl>(c);
        } else if (clsid == table.propertyPageClsid) {
            factory = makeComObject<ClassFactory>(
                [t, c](const IID& i, void** o) {
                    if (!DeviceControlWidgetsAvailable())
                        return E_UNEXPECTED;
                    return makeComObject<TPropPage>(*t, c)->QueryInterface(i, o);
                },
                c);
        } else {
            return CLASS_E_CLASSNOTAVAILABLE;
        }
        return factory->QueryInterface(id, out);
    });
}

#define TARSELSA_DEVICE_MODULE(table, ControlClass, PropPageClass, DescriptorClass)                               \
    namespace {                                                                                                    \
    ::platform::com::ModuleCount g_tarselsaDeviceModuleCount;                                                      \
    }                                                                                                              \
    TARSELSA_MODULE_EXPORT ::platform::com::HRESULT ModuleGetClassObject(                                          \
        const ::platform::com::CLSID& clsid, const ::platform::com::IID& id, void** out)                          \
    {                                                                                                              \
        return ::DeviceModuleGetClassObject<ControlClass, PropPageClass, DescriptorClass>(                        \
            table, g_tarselsaDeviceModuleCount, clsid, id, out);                                                   \
    }                                                                                                              \
    TARSELSA_MODULE_EXPORT ::platform::com::HRESULT ModuleCanUnloadNow()                                           \
    {                                                                                                              \
        return g_tarselsaDeviceModuleCount.value() == 0 ? ::platform::com::S_OK : ::platform::com::S_FALSE;       \
    }                                                                                                              \
    TARSELSA_MODULE_EXPORT ::platform::com::HRESULT ModuleRegisterServer()                                         \
    {                                                                                                              \
        return ::devicemodule::guarded([&] {                                                                       \
            return ::DeviceModuleRegisterServer(                                                                   \
                table, ::platform::com::modulePathOf(reinterpret_cast<const void*>(&ModuleRegisterServer)));       \
        });                                                                                                        \
    }                                                                                                              \
    TARSELSA_MODULE_EXPORT ::platform::com::HRESULT ModuleUnregisterServer()                                       \
    {                                                                                                              \
        return ::DeviceModuleUnregisterServer(table);                                                              \
    }
