/*
 * Implements in-process activation over the registry's classes hive and the dynamic loader.
 * getClassObject reads the module path under the class key and checks that it names an absolute
 * regular file. It then loads the module once through a process-wide cache and calls its
 * class-object entry point; createInstance asks the returned factory for the wanted interface. The
 * registration functions write or remove class, ProgID, AppID, type-library and category keys,
 * each group inside one registry transaction. registerServer chains three such transactions and
 * removes all of them if any one fails.
 */
#include "platform/com/runtime.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <new>

#include "platform/registry/registry.h"

namespace platform::com {
namespace {

using reg::Hive;
using reg::Registry;

std::string u8(const QString& s) { return s.toStdString(); }
std::string guidText(const Guid& g) { return g.toString(); }

// The lock is held from the cache lookup through dlopen to the insert, so two threads cannot both
// load and record the same path.
std::mutex g_modulesMutex;
std::map<std::string, LoadedModule> g_modules;

std::string classKey(const CLSID& clsid) { return "CLSID\\" + guidText(clsid); }

// A registered module path names a module only when it is an absolute path to a regular file: a
// bare name would be looked up on the library path, and opening a pipe or a device could block.
bool isModuleFile(const std::string& path)
{
    // The embedded-NUL check matters because c_str would end the path at that byte and stat a
    // different file.
    struct stat st {};
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos &&
           ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

QString clsidKeyPath(const CLSID& clsid) { return QString::fromStdString(classKey(clsid)); }

std::optional<LoadedModule> loadModule(const QString& path, QString* error)
{
    const std::string file = u8(path);
    std::lock_guard lock(g_modulesMutex);
    if (auto it = g_modules.find(file); it != g_modules.end()) return it->second;
    // RTLD_NOW resolves every symbol at load, so a module with a missing dependency fails here
    // rather than at a later call; RTLD_LOCAL keeps its symbols out of the global namespace.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) *error = QString::fromLocal8Bit(dlerror());
        return std::nullopt;
    }
    LoadedModule m;
    m.handle = handle;
    // An entry point the module lacks stays null; getClassObject checks for that and answers
    // CO_E_ERRORINDLL.
    m.getClassObject = reinterpret_cast<ModuleGetClassObjectFn>(dlsym(handle, kModuleGetClassObject));
    m.canUnloadNow = reinterpret_cast<ModuleCanUnloadNowFn>(dlsym(handle, kModuleCanUnloadNow));
    m.registerServer = reinterpret_cast<ModuleRegisterServerFn>(dlsym(handle, kModuleRegisterServer));
    m.unregisterServer = reinterpret_cast<ModuleUnregisterServerFn>(dlsym(handle, kModuleUnregisterServer));
    // Modules stay loaded for the life of the process: their objects may outlive any caller's view.
    g_modules.emplace(file, m);
    return m;
}

QString modulePathOf(const void* address)
{
    Dl_info info{};
    // Empty when the address lies in no loaded object or the loader gives no file name for it.
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

HRESULT getClassObject(const CLSID& clsid, const IID& id, void** out)
{
    // The caller's pointer is cleared before any lookup, so each early failure leaves it null.
    if (!out) return E_POINTER;
    *out = nullptr;
    // The module path is the default value of the class's InprocServer32 subkey; a missing or
    // empty value means the class is not registered.
    const auto path = Registry::instance().getString(Hive::ClassesRoot, classKey(clsid) + "\\InprocServer32", "");
    if (!path || path->empty()) return REGDB_E_CLASSNOTREG;
    if (!isModuleFile(*path)) return CO_E_DLLNOTFOUND;
    const auto module = loadModule(QString::fromStdString(*path));
    if (!module) return CO_E_DLLNOTFOUND;
    if (!module->getClassObject) return CO_E_ERRORINDLL;
    return module->getClassObject(clsid, id, out);
}

HRESULT createInstance(const CLSID& clsid, const IID& id, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IClassFactory> factory;
    // The module is asked for IClassFactory, not for the wanted interface; the factory then makes
    // the object.
    if (HRESULT h = getClassObject(clsid, IClassFactory::iid, factory.putVoid()); FAILED(h)) return h;
    // Covers a module that answers success but hands back no factory.
    if (!factory) return E_UNEXPECTED;
    return factory->CreateInstance(nullptr, id, out);
}

HRESULT clsidFromProgId(const QString& progId, CLSID* out)
{
    if (!out) return E_POINTER;
    if (progId.isEmpty()) return CO_E_CLASSSTRING;
    auto& r = Registry::instance();
    std::string id = u8(progId);
    // A version-independent ProgID names its current version.
    if (auto cur = r.getString(Hive::ClassesRoot, id + "\\CurVer", ""); cur && !cur->empty()) id = *cur;
    const auto text = r.getString(Hive::ClassesRoot, id + "\\CLSID", "");
    // A missing CLSID value and an unparsable one both answer CO_E_CLASSSTRING; out is written
    // only on success.
    if (!text) return CO_E_CLASSSTRING;
    const auto guid = Guid::parse(*text);
    if (!guid) return CO_E_CLASSSTRING;
    *out = *guid;
    return S_OK;
}

QString progIdFromClsid(const CLSID& clsid)
{
    const auto p = Registry::instance().getString(Hive::ClassesRoot, classKey(clsid) + "\\ProgID", "");
    return p ? QString::fromStdString(*p) : QString();
}

std::vector<CLSID> classesOfCategory(const CATID& category)
{
    std::vector<CLSID> result;
    auto& r = Registry::instance();
    // Scans every registered class key; subkey names that are not GUID texts are skipped.
    const auto keys = r.subKeys(Hive::ClassesRoot, "CLSID");
    if (!keys) return result;
    const std::string cat = guidText(category);
    for (const auto& name : *keys) {
        const auto clsid = Guid::parse(name);
        if (!clsid) continue;
        const std::string base = "CLSID\\" + name;
        // A class qualifies only if it lists the category under Implemented Categories and has no
        // entries under Required Categories; an empty Required Categories key does not exclude it.
        if (!r.keyExists(Hive::ClassesRoot, base + "\\Implemented Categories\\" + cat)) continue;
        const auto required = r.subKeys(Hive::ClassesRoot, base + "\\Required Categories");
        if (required && !required->empty()) continue;
        result.push_back(*clsid);
    }
    return result;
}

HRESULT registerCategory(const CATID& category, const QString& localeName, const QString& description)
{
    // The description is stored as a value named by the locale under the category key, so several
    // locales share one key.
    return Registry::instance().setString(Hive::ClassesRoot, "Component Categories\\" + guidText(category),
                                          u8(localeName), u8(description))
               ? S_OK
               : REGDB_E_WRITEREGDB;
}

HRESULT unregisterCategory(const CATID& category)
{
    auto& r = Registry::instance();
    const std::string key = "Component Categories\\" + guidText(category);
    // Removing an absent category counts as success.
    if (!r.keyExists(Hive::ClassesRoot, key)) return S_OK;
    return r.deleteKey(Hive::ClassesRoot, key) ? S_OK : REGDB_E_WRITEREGDB;
}

QString categoryDescription(const CATID& category, const QString& localeName)
{
    const auto d = Registry::instance().getString(Hive::ClassesRoot, "Component Categories\\" + guidText(category),
                                                  u8(localeName));
    return d ? QString::fromStdString(*d) : QString();
}

HRESULT registerClass(const ClassRegistration& reg, const QString& modulePath)
{
    // All class keys are written in one transaction; good latches false at the first failed write,
    // and the && skips every write after it.
    const bool ok = Registry::instance().transaction([&](reg::Tree& t) {
        const std::string key = classKey(reg.clsid);
        const std::string clsidText = guidText(reg.clsid);
        bool good = t.setString(Hive::ClassesRoot, key, "", u8(reg.description));
        good = good && t.setString(Hive::ClassesRoot, key + "\\InprocServer32", "", u8(modulePath));
        good = good && t.setString(Hive::ClassesRoot, key + "\\InprocServer32", "ThreadingModel", u8(reg.threadingModel));
        if (reg.appId) good = good && t.setString(Hive::ClassesRoot, key, "AppID", guidText(*reg.appId));
        if (reg.typeLib) good = good && t.setString(Hive::ClassesRoot, key + "\\TypeLib", "", guidText(*reg.typeLib));
        if (reg.programmable) good = good && t.createKey(Hive::ClassesRoot, key + "\\Programmable");
        if (reg.control) good = good && t.createKey(Hive::ClassesRoot, key + "\\Control");
        if (!reg.miscStatus.isEmpty()) good = good && t.setString(Hive::ClassesRoot, key + "\\MiscStatus", "", u8(reg.miscStatus));
        if (!reg.version.isEmpty()) good = good && t.setString(Hive::ClassesRoot, key + "\\Version", "", u8(reg.version));
        for (const auto& cat : reg.implementedCategories)
            good = good && t.createKey(Hive::ClassesRoot, key + "\\Implemented Categories\\" + guidText(cat));
        // The ProgID key points back at the class, which is the path clsidFromProgId follows.
        if (!reg.progId.isEmpty()) {
            const std::string p = u8(reg.progId);
            good = good && t.setString(Hive::ClassesRoot, key + "\\ProgID", "", p);
            good = good && t.setString(Hive::ClassesRoot, p, "", u8(reg.description));
            good = good && t.setString(Hive::ClassesRoot, p + "\\CLSID", "", clsidText);
        }
        if (!reg.versionIndependentProgId.isEmpty()) {
            const std::string v = u8(reg.versionIndependentProgId);
            good = good && t.setString(Hive::ClassesRoot, key + "\\VersionIndependentProgID", "", v);
            good = good && t.setString(Hive::ClassesRoot, v, "", u8(reg.description));
            good = good && t.setString(Hive::ClassesRoot, v + "\\CLSID", "", clsidText);
            // CurVer is written only when a versioned ProgID exists, so the independent one
            // resolves to it.
            if (!reg.progId.isEmpty()) good = good && t.setString(Hive::ClassesRoot, v + "\\CurVer", "", u8(reg.progId));
        }
        return good;
    });
    return ok ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT unregisterClass(const ClassRegistration& reg)
{
    const bool ok = Registry::instance().transaction([&](reg::Tree& t) {
        const std::string clsidText = guidText(reg.clsid);
        // A ProgID key is deleted only when its CLSID value parses to this class, so a ProgID that
        // now names another class is left alone.
        for (const QString& id : {reg.progId, reg.versionIndependentProgId}) {
            if (id.isEmpty()) continue;
            const std::string p = u8(id);
            const auto owner = t.getString(Hive::ClassesRoot, p + "\\CLSID", "");
            const auto ownerGuid = owner ? Guid::parse(*owner) : std::nullopt;
            if (ownerGuid && *ownerGuid == reg.clsid) t.deleteKey(Hive::ClassesRoot, p);
        }
        // A missing class key is success, so unregistering twice answers S_OK.
        if (t.keyExists(Hive::ClassesRoot, classKey(reg.clsid))) return t.deleteKey(Hive::ClassesRoot, classKey(reg.clsid));
        return true;
    });
    return ok ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT registerTypeLib(const TypeLibRegistration& reg, const QString& modulePath)
{
    const bool ok = Registry::instance().transaction([&](reg::Tree& t) {
        // Example: with the default version "1.0" and locale "0", the module path lands under
        // TypeLib\{libid}\1.0\0\linux.
        const std::string key = "TypeLib\\" + guidText(reg.libid) + "\\" + u8(reg.version);
        return t.setString(Hive::ClassesRoot, key, "", u8(reg.helpString)) &&
               t.setString(Hive::ClassesRoot, key + "\\" + u8(reg.locale) + "\\linux", "", u8(modulePath)) &&
               t.setString(Hive::ClassesRoot, key + "\\FLAGS", "", "0");
    });
    return ok ? S_OK : SELFREG_E_TYPELIB;
}

HRESULT unregisterTypeLib(const TypeLibRegistration& reg)
{
    const bool ok = Registry::instance().transaction([&](reg::Tree& t) {
        const std::string lib = "TypeLib\\" + guidText(reg.libid);
        if (!t.keyExists(Hive::ClassesRoot, lib)) return true;
        if (!t.deleteKey(Hive::ClassesRoot, lib + "\\" + u8(reg.version))) return false;
        const auto rest = t.subKeys(Hive::ClassesRoot, lib);
        // The library key itself goes only when no other version is left below it; a failed
        // subKeys read is treated as empty, and the key is deleted.
        return rest && !rest->empty() ? true : t.deleteKey(Hive::ClassesRoot, lib);
    });
    return ok ? S_OK : SELFREG_E_TYPELIB;
}

HRESULT registerAppId(const Guid& appId, const QString& name, const QString& moduleFileName)
{
    const bool ok = Registry::instance().transaction([&](reg::Tree& t) {
        return t.setString(Hive::ClassesRoot, "AppID\\" + guidText(appId), "", u8(name)) &&
               t.setString(Hive::ClassesRoot, "AppID\\" + u8(moduleFileName), "AppID", guidText(appId));
    });
    return ok ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT unregisterAppId(const Guid& appId, const QString& moduleFileName)
{
    const bool ok = Registry::instance().transaction([&](reg::Tree& t) {
        for (const std::string& key : {"AppID\\" + guidText(appId), "AppID\\" + u8(moduleFileName)})
            if (t.keyExists(Hive::ClassesRoot, key) && !t.deleteKey(Hive::ClassesRoot, key)) return false;
        return true;
    });
    return ok ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT unregisterServer(const ServerRegistration& reg)
{
    // All three removals run even after a failure, so as much as possible is cleaned; the class
    // failure is preferred over the AppID one.
    const HRESULT a = unregisterClass(reg.cls);
    const HRESULT b = reg.cls.appId ? unregisterAppId(*reg.cls.appId, reg.moduleFileName) : S_OK;
    const HRESULT c = unregisterTypeLib(reg.typeLib);
    return FAILED(a) ? a : FAILED(b) ? b : c;
}

HRESULT getServerClassObject(const CLSID& served, ClassFactory::Creator creator, ModuleCount* count,
                             const CLSID& clsid, const IID& id, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only the served class is handed out; any other CLSID answers CLASS_E_CLASSNOTAVAILABLE
    // before a factory is made.
    if (clsid != served) return CLASS_E_CLASSNOTAVAILABLE;
    try {
        auto factory = makeComObject<ClassFactory>(std::move(creator), count);
        return factory->QueryInterface(id, out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

ServerRegistration oneClassServer(const CLSID& clsid, const QString& className, const char* progId,
                                  const char* versionIndependentProgId, const Guid& appId, const QString& app,
                                  const Guid& libid, const QString& libVersion)
{
    ServerRegistration r;
    r.cls.clsid = clsid;
    // Example: className "Vault", app "PV" and libVersion "1.0" give the description "Vault
    // Class", the module file "PV.DLL" and the help string "PV 1.0 Type Library".
    r.cls.description = className + QStringLiteral(" Class");
    r.cls.progId = QString::fromLatin1(progId);
    r.cls.versionIndependentProgId = QString::fromLatin1(versionIndependentProgId);
    r.cls.appId = appId;
    r.cls.typeLib = libid;
    r.cls.programmable = true;
    r.appIdName = app;
    r.moduleFileName = app + QStringLiteral(".DLL");
    r.typeLib.libid = libid;
    r.typeLib.version = libVersion;
    r.typeLib.helpString = app + QLatin1Char(' ') + libVersion + QStringLiteral(" Type Library");
    return r;
}

HRESULT registerServer(const ServerRegistration& reg, const QString& modulePath)
{
    // An empty module path fails before any write, since the class key would record no module.
    if (modulePath.isEmpty()) return SELFREG_E_CLASS;
    // The steps run in the order AppID, class, type library, and each runs only if the previous
    // one succeeded.
    HRESULT h = reg.cls.appId ? registerAppId(*reg.cls.appId, reg.appIdName, reg.moduleFileName) : S_OK;
    if (SUCCEEDED(h)) h = registerClass(reg.cls, modulePath);
    if (SUCCEEDED(h)) h = registerTypeLib(reg.typeLib, modulePath);
    // On failure all three groups are removed, including ones never written; the removals treat
    // absent keys as success, and the first error code is the one returned.
    if (FAILED(h)) unregisterServer(reg);
    return h;
}

}  // namespace platform::com
