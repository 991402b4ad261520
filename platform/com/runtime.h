#pragma once
// In-process servers: a module is a shared object exporting four C entry points; objects are created
// by CLSID (or ProgID) through the module path registered under the class key. Also: component
// categories and the registration helpers that modules use from their register entry points.
#include <optional>
#include <vector>

#include <QString>

#include "platform/com/dispatch.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

// Entry points every module exports with C linkage.
extern "C" {
using ModuleGetClassObjectFn = platform::com::HRESULT (*)(const platform::com::CLSID&, const platform::com::IID&,
                                                          void**);
using ModuleCanUnloadNowFn = platform::com::HRESULT (*)();
using ModuleRegisterServerFn = platform::com::HRESULT (*)();
using ModuleUnregisterServerFn = platform::com::HRESULT (*)();
}
#define TARSELSA_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
inline constexpr const char* kModuleGetClassObject = "ModuleGetClassObject";
inline constexpr const char* kModuleCanUnloadNow = "ModuleCanUnloadNow";
inline constexpr const char* kModuleRegisterServer = "ModuleRegisterServer";
inline constexpr const char* kModuleUnregisterServer = "ModuleUnregisterServer";

namespace platform::com {

// Class key layout in the classes hive.
QString clsidKeyPath(const CLSID& clsid);  // "CLSID\{...}"

HRESULT getClassObject(const CLSID& clsid, const IID& id, void** out);
// REGDB_E_CLASSNOTREG when the class has no module; CO_E_DLLNOTFOUND when its path is not the
// absolute path of a regular file or it does not load;
// CO_E_ERRORINDLL when it lacks the entry point; else what the factory answers.
HRESULT createInstance(const CLSID& clsid, const IID& id, void** out);
template <class T>
HRESULT createInstance(const CLSID& clsid, ComPtr<T>& out)
{
    return createInstance(clsid, T::iid, out.putVoid());
}
// ProgID -> CLSID through "<ProgID>\CLSID"; a version-independent ProgID follows "CurVer".
HRESULT clsidFromProgId(const QString& progId, CLSID* out);
// The ProgID registered under the class key (empty when none).
QString progIdFromClsid(const CLSID& clsid);

// Loaded module of a path (loaded once per process, never unloaded); the error text on failure.
struct LoadedModule {
    void* handle = nullptr;
    ModuleGetClassObjectFn getClassObject = nullptr;
    ModuleCanUnloadNowFn canUnloadNow = nullptr;
    ModuleRegisterServerFn registerServer = nullptr;
    ModuleUnregisterServerFn unregisterServer = nullptr;
};
std::optional<LoadedModule> loadModule(const QString& path, QString* error = nullptr);

// Path of the shared object that holds `address` (a module finds its own file this way).
QString modulePathOf(const void* address);

// --- component categories ---
// Classes that implement `category` and require no category.
std::vector<CLSID> classesOfCategory(const CATID& category);
HRESULT registerCategory(const CATID& category, const QString& localeName, const QString& description);
HRESULT unregisterCategory(const CATID& category);
QString categoryDescription(const CATID& category, const QString& localeName);

// --- registration helpers for modules ---
struct ClassRegistration {
    CLSID clsid;
    QString description;                 // default value of the class and ProgID keys
    QString progId;                      // may be empty
    QString versionIndependentProgId;    // may be empty
    QString threadingModel = QStringLiteral("Apartment");
    std::optional<Guid> appId;
    std::optional<Guid> typeLib;
    std::vector<CATID> implementedCategories;
    bool control = false;                // writes the "Control" key
    bool programmable = false;           // writes the "Programmable" key
    QString miscStatus;                  // "MiscStatus" default value when not empty
    QString version;                     // "Version" default value when not empty
};
HRESULT registerClass(const ClassRegistration& reg, const QString& modulePath);
// Removes the class key and its ProgID keys (only those that point at this class).
HRESULT unregisterClass(const ClassRegistration& reg);

struct TypeLibRegistration {
    Guid libid;
    QString version = QStringLiteral("1.0");
    QString helpString;
    QString locale = QStringLiteral("0");
};
HRESULT registerTypeLib(const TypeLibRegistration& reg, const QString& modulePath);
HRESULT unregisterTypeLib(const TypeLibRegistration& reg);

// AppID key with its name, and the module-file key that points at it.
HRESULT registerAppId(const Guid& appId, const QString& name, const QString& moduleFileName);
HRESULT unregisterAppId(const Guid& appId, const QString& moduleFileName);

// A server module with one class: the AppID (named, with its module-file key), the class, whose
// `appId` names the AppID, and the type library.
struct ServerRegistration {
    ClassRegistration cls;
    QString appIdName;
    QString moduleFileName;  // e.g. "ParamVault.DLL"
    TypeLibRegistration typeLib;
};
// A programmable apartment class `className` ("<className> Class") served alone by the module of
// the application `app` ("<app>.DLL"), with the type library "<app> <libVersion> Type Library".
ServerRegistration oneClassServer(const CLSID& clsid, const QString& className, const char* progId,
                                  const char* versionIndependentProgId, const Guid& appId, const QString& app,
                                  const Guid& libid, const QString& libVersion);
// Writes the AppID, the class with `modulePath` and the type library; on a failure removes them again.
HRESULT registerServer(const ServerRegistration& reg, const QString& modulePath);
// Removes all three; the first failure is answered.
HRESULT unregisterServer(const ServerRegistration& reg);
// The class-object entry point of a module that serves only `served`, made by `creator`.
HRESULT getServerClassObject(const CLSID& served, ClassFactory::Creator creator, ModuleCount* count,
                             const CLSID& clsid, const IID& id, void** out);

}  // namespace platform::com

// The four entry points of a one-class server module: `Class` is served under `clsid`, `count`
// (a ModuleCount) counts its live objects and `registration()` answers its ServerRegistration.
#define TARSELSA_SERVER_MODULE(clsid, Class, count, registration)                                          \
    TARSELSA_MODULE_EXPORT platform::com::HRESULT ModuleGetClassObject(const platform::com::Guid& c,      \
                                                                       const platform::com::Guid& id,     \
                                                                       void** out)                        \
    {                                                                                                      \
        return platform::com::getServerClassObject(clsid, platform::com::createAndQuery<Class>, &(count), \
                                                   c, id, out);                                            \
    }                                                                                                      \
    TARSELSA_MODULE_EXPORT platform::com::HRESULT ModuleCanUnloadNow()                                     \
    {                                                                                                      \
        return (count).value() == 0 ? platform::com::S_OK : platform::com::S_FALSE;                      \
    }                                                                                                      \
    TARSELSA_MODULE_EXPORT platform::com::HRESULT ModuleUnregisterServer()                                 \
    {                                                                                                      \
        return platform::com::guardedMember([] { return platform::com::unregisterServer(registration()); }); \
    }                                                                                                      \
    TARSELSA_MODULE_EXPORT platform::com::HRESULT ModuleRegisterServer()                                   \
    {                                                                                                      \
        return platform::com::guardedMember([] {                                                           \
            return platform::com::registerServer(                                                          \
                registration(), platform::com::modulePathOf(reinterpret_cast<const void*>(&registration))); \
        });                                                                                                \
    }
