// The test module: one control class, registered and created through the component runtime.
#include "common/components/devicecontrolfactory.h"
#include "platform/com/runtime.h"
#include "testcontrol.h"

using namespace platform::com;

namespace {

// Handed to each factory made below; ModuleCanUnloadNow reports S_OK only while it reads zero.
ModuleCount g_count;

ClassRegistration registration()
{
    return DeviceControlRegistration(CLSID_TestComponentCtrl, QStringLiteral("ComponentCommon.TestCtrl.1"),
                                     QStringLiteral("ComponentCommon Test Control"), std::nullopt);
}

}  // namespace

TARSELSA_MODULE_EXPORT HRESULT ModuleGetClassObject(const CLSID& clsid, const IID& id, void** out)
{
    // out is cleared first, so every failure after this leaves it null.
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // Only the test control's class id is served; any other gets CLASS_E_CLASSNOTAVAILABLE.
    if (clsid != CLSID_TestComponentCtrl)
        return CLASS_E_CLASSNOTAVAILABLE;
    // Each call makes a new factory and asks it for the requested interface.
    return MakeDeviceControlFactory<CTestComponentCtrl_>(&g_count)->QueryInterface(id, out);
}

TARSELSA_MODULE_EXPORT HRESULT ModuleCanUnloadNow()
{
    return g_count.value() == 0 ? S_OK : S_FALSE;
}

TARSELSA_MODULE_EXPORT HRESULT ModuleRegisterServer()
{
    // The module's path is found from the address of a function it exports.
    return registerClass(registration(), modulePathOf(reinterpret_cast<const void*>(&ModuleRegisterServer)));
}

TARSELSA_MODULE_EXPORT HRESULT ModuleUnregisterServer()
{
    return unregisterClass(registration());
}
