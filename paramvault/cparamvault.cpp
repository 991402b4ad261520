// The ParamVault in-process server: the coclass ParamVault (CParamVault_) and the module's entry
// points.
#include <exception>
#include <new>

#include "interfaces/paramvault.h"
#include "paramvault/tslfile.h"
#include "paramvault/windows1251.h"
#include "platform/com.h"

using namespace platform::com;

namespace {

const QString kDuplicateName = QStringLiteral("Значение параметру может быть задано лишь однажды!!!");
const QString kCannotOpenFile = QStringLiteral("Не удалось открыть файл!!!");

ModuleCount g_count;

QString errorSource()
{
    const QString registered = progIdFromClsid(CLSID_ParamVault);
    return registered.isEmpty() ? QString::fromLatin1(kParamVaultProgId) : registered;
}

HRESULT fail(const QString& description, HRESULT code = E_FAIL)
{
    return reportError(code, description, errorSource());
}

QString codePointText(char32_t c)
{
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString pathOf(const BStr& path) { return path.toQString(); }

// Runs a member body and keeps every exception inside.
template <class F>
HRESULT guarded(F&& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

class CParamVault_ final : public ComObject<IParamVault_, ISupportErrorInfo> {
public:
    CParamVault_()
    {
        g_count.increment();
        m_dispatch.add(DISPID_ParamVault_LoadFromFile, DISPATCH_METHOD, {VT_BSTR, VT_BOOL},
                       [this](std::vector<Variant>& a, Variant*) {
                           return dispatchResult(LoadFromFile(a[0].bstr(), a[1].boolVal()));
                       });
        m_dispatch.add(DISPID_ParamVault_SaveToFile, DISPATCH_METHOD, {VT_BSTR},
                       [this](std::vector<Variant>& a, Variant*) { return dispatchResult(SaveToFile(a[0].bstr())); });
        m_dispatch.add(DISPID_ParamVault_ParameterValue, DISPATCH_PROPERTYGET, {VT_BSTR},
                       [this](std::vector<Variant>& a, Variant* r) {
                           BStr value;
                           const HRESULT h = dispatchResult(get_ParameterValue(a[0].bstr(), &value));
                           *r = Variant(std::move(value));
                           return h;
                       });
        m_dispatch.add(DISPID_ParamVault_ParameterValue, DISPATCH_PROPERTYPUT, {VT_BSTR, VT_BSTR},
                       [this](std::vector<Variant>& a, Variant*) {
                           return dispatchResult(put_ParameterValue(a[0].bstr(), a[1].bstr()));
                       });
        m_dispatch.add(DISPID_ParamVault_Clear, DISPATCH_METHOD, {},
                       [this](std::vector<Variant>&, Variant*) { return dispatchResult(Clear()); });
    }
    ~CParamVault_() override { g_count.decrement(); }

    HRESULT LoadFromFile(const BStr& str_file_path, VARIANT_BOOL flag_silent_mode) override
    {
        return guarded([&] {
            std::string duplicate;
            switch (paramvault::loadTslFile(pathOf(str_file_path), m_map, &duplicate)) {
            case paramvault::TslLoadStatus::Ok:
                return S_OK;
            case paramvault::TslLoadStatus::Duplicate:
                return fail(kDuplicateName);
            case paramvault::TslLoadStatus::ReadError:
                break;
            }
            if (flag_silent_mode != VARIANT_FALSE) {
                clearErrorInfo();
                return E_FAIL;
            }
            return fail(kCannotOpenFile);
        });
    }

    HRESULT SaveToFile(const BStr& str_file_path) override
    {
        return guarded([&] {
            if (!paramvault::saveTslFile(pathOf(str_file_path), m_map)) return fail(kCannotOpenFile);
            return S_OK;
        });
    }

    HRESULT get_ParameterValue(const BStr& str_parameter_name, BStr* pVal) override
    {
        if (!pVal) return E_POINTER;
        return guarded([&] {
            *pVal = BStr();
            // A name the code page cannot hold is never in the set.
            const auto name = paramvault::encodeWindows1251(str_parameter_name.view());
            if (!name) return S_OK;
            if (auto it = m_map.find(*name); it != m_map.end())
                *pVal = BStr(paramvault::decodeWindows1251(it->second));
            return S_OK;
        });
    }

    HRESULT put_ParameterValue(const BStr& str_parameter_name, const BStr& value) override
    {
        return guarded([&] {
            char32_t refused = 0;
            const auto name = paramvault::encodeWindows1251(str_parameter_name.view(), &refused);
            if (!name)
                return fail(QStringLiteral("Имя параметра содержит символ %1, которого нет в кодировке Windows-1251.")
                                .arg(codePointText(refused)),
                            E_INVALIDARG);
            if (!paramvault::isStorableName(*name))
                return fail(QStringLiteral("Имя параметра не может содержать знак \"=\"."), E_INVALIDARG);
            const auto text = paramvault::encodeWindows1251(value.view(), &refused);
            if (!text)
                return fail(QStringLiteral("Значение параметра \"%1\" содержит символ %2, которого нет в кодировке "
                                           "Windows-1251.")
                                .arg(str_parameter_name.toQString(), codePointText(refused)),
                            E_INVALIDARG);
            if (!paramvault::isStorableValue(*text))
                return fail(QStringLiteral("Значение параметра \"%1\" не может содержать перевод строки.")
                                .arg(str_parameter_name.toQString()),
                            E_INVALIDARG);
            m_map.insert_or_assign(*name, *text);
            return S_OK;
        });
    }

    HRESULT Clear() override
    {
        m_map.clear();
        return S_OK;
    }

    HRESULT Invoke(DISPID id, std::uint16_t flags, std::vector<Variant>& args, Variant* result,
                   ExcepInfo* excep) override
    {
        // The source text is made before the table's own guard takes over.
        return guarded([&] { return m_dispatch.invoke(id, flags, args, result, excep, errorSource()); });
    }

    HRESULT InterfaceSupportsErrorInfo(const IID& id) override { return id == IParamVault_::iid ? S_OK : S_FALSE; }

private:
    // A failure that set the error object becomes the call's exception information.
    static HRESULT dispatchResult(HRESULT h)
    {
        if (FAILED(h)) {
            if (auto info = takeErrorInfo()) throw DispatchError{h, info->description};
        }
        return h;
    }

    DispatchTable m_dispatch;
    paramvault::ParamMap m_map;
};

ClassRegistration classRegistration()
{
    ClassRegistration r;
    r.clsid = CLSID_ParamVault;
    r.description = QStringLiteral("ParamVault Class");
    r.progId = QString::fromLatin1(kParamVaultProgId);
    r.versionIndependentProgId = QString::fromLatin1(kParamVaultVersionIndependentProgId);
    r.threadingModel = QStringLiteral("Apartment");
    r.appId = APPID_ParamVault;
    r.typeLib = LIBID_ParamVaultLib;
    r.programmable = true;
    return r;
}

TypeLibRegistration typeLibRegistration()
{
    TypeLibRegistration t;
    t.libid = LIBID_ParamVaultLib;
    t.version = QStringLiteral("1.0");
    t.helpString = QStringLiteral("ParamVault 1.0 Type Library");
    return t;
}

const QString kAppIdName = QStringLiteral("ParamVault");
const QString kModuleKey = QStringLiteral("ParamVault.DLL");

QString selfPath() { return modulePathOf(reinterpret_cast<const void*>(&classRegistration)); }

}  // namespace

TARSELSA_MODULE_EXPORT HRESULT ModuleGetClassObject(const CLSID& clsid, const IID& id, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_ParamVault) return CLASS_E_CLASSNOTAVAILABLE;
    return guarded([&] {
        auto factory = makeComObject<ClassFactory>(createAndQuery<CParamVault_>, &g_count);
        return factory->QueryInterface(id, out);
    });
}

TARSELSA_MODULE_EXPORT HRESULT ModuleCanUnloadNow() { return g_count.value() == 0 ? S_OK : S_FALSE; }

TARSELSA_MODULE_EXPORT HRESULT ModuleUnregisterServer()
{
    return guarded([] {
        const HRESULT a = unregisterClass(classRegistration());
        const HRESULT b = unregisterAppId(APPID_ParamVault, kModuleKey);
        const HRESULT c = unregisterTypeLib(typeLibRegistration());
        return FAILED(a) ? a : FAILED(b) ? b : c;
    });
}

TARSELSA_MODULE_EXPORT HRESULT ModuleRegisterServer()
{
    return guarded([] {
        const QString path = selfPath();
        if (path.isEmpty()) return SELFREG_E_CLASS;
        HRESULT h = registerAppId(APPID_ParamVault, kAppIdName, kModuleKey);
        if (SUCCEEDED(h)) h = registerClass(classRegistration(), path);
        if (SUCCEEDED(h)) h = registerTypeLib(typeLibRegistration(), path);
        if (FAILED(h)) ModuleUnregisterServer();
        return h;
    });
}
