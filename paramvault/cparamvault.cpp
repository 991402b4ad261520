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

// The duplicate-name and cannot-open descriptions go into the error object unchanged, and the
// tests compare them character for character, so changing either text changes what every caller
// sees.
const QString kDuplicateName = QStringLiteral("Значение параметру может быть задано лишь однажды!!!");
const QString kCannotOpenFile = QStringLiteral("Не удалось открыть файл!!!");

// Number of live objects in the module; the constructor increments it, the destructor decrements
// it, and it is handed to the module macro at the end, which is how the unload check can tell
// whether an object still lives.
ModuleCount g_count;

// Source text for every error object: the ProgID the registry maps to the class, or the built-in
// versioned ProgID when that lookup returns an empty string.
QString errorSource()
{
    const QString registered = progIdFromClsid(CLSID_ParamVault);
    return registered.isEmpty() ? QString::fromLatin1(kParamVaultProgId) : registered;
}

// Every failure goes through here so that each error object carries the same source;
// put_ParameterValue passes E_INVALIDARG, and all other callers use the E_FAIL default.
HRESULT fail(const QString& description, HRESULT code = E_FAIL)
{
    return reportError(code, description, errorSource());
}

QString pathOf(const BStr& path) { return path.toQString(); }

// The set lives only in m_map as Windows-1251 byte strings, with conversion at each member's
// boundary. Late-bound calls go through m_dispatch, whose entries unpack arguments in the listed
// order and call the same members as early-bound callers, so both paths share one behaviour.
class CParamVault_ final : public ComObject<IParamVault_, ISupportErrorInfo> {
public:
    CParamVault_()
    {
        g_count.increment();
        // The lambdas capture this, and the table is a member of the same object, so no entry can
        // outlive the object it calls into.
        m_dispatch.add(DISPID_ParamVault_LoadFromFile, DISPATCH_METHOD, {VT_BSTR, VT_BOOL},
                       [this](std::vector<Variant>& a, Variant*) {
                           return dispatchResult(LoadFromFile(a[0].bstr(), a[1].boolVal()));
                       });
        m_dispatch.add(DISPID_ParamVault_SaveToFile, DISPATCH_METHOD, {VT_BSTR},
                       [this](std::vector<Variant>& a, Variant*) { return dispatchResult(SaveToFile(a[0].bstr())); });
        // The get and put of ParameterValue share one DISPID and are told apart only by the
        // dispatch flag.
        m_dispatch.add(DISPID_ParamVault_ParameterValue, DISPATCH_PROPERTYGET, {VT_BSTR},
                       [this](std::vector<Variant>& a, Variant* r) {
                           BStr value;
                           // The result variant is filled even on failure; get_ParameterValue
                           // resets the text to null before anything else, so a failed get yields
                           // a null text.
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

    // loadTslFile adds pairs straight into m_map, so pairs read before a repeated name stay in the
    // set. A duplicate is always reported with an error object, whatever the silent flag says.
    HRESULT LoadFromFile(const BStr& str_file_path, VARIANT_BOOL flag_silent_mode) override
    {
        return guardedMember([&] {
            std::string duplicate;
            switch (paramvault::loadTslFile(pathOf(str_file_path), m_map, &duplicate)) {
            case paramvault::TslLoadStatus::Ok:
                return S_OK;
            case paramvault::TslLoadStatus::Duplicate:
                return fail(kDuplicateName);
            case paramvault::TslLoadStatus::ReadError:
                break;
            }
            // The silent flag matters only for an unreadable file; it clears any older error
            // object so the caller finds none, yet the result is still E_FAIL.
            if (flag_silent_mode != VARIANT_FALSE) {
                clearErrorInfo();
                return E_FAIL;
            }
            return fail(kCannotOpenFile);
        });
    }

    HRESULT SaveToFile(const BStr& str_file_path) override
    {
        return guardedMember([&] {
            // Every kind of save failure (a missing folder, a folder at the path, a null path)
            // reports the same cannot-open description.
            if (!paramvault::saveTslFile(pathOf(str_file_path), m_map)) return fail(kCannotOpenFile);
            return S_OK;
        });
    }

    HRESULT get_ParameterValue(const BStr& str_parameter_name, BStr* pVal) override
    {
        // Checked before the guard so that a null out-pointer gives E_POINTER and nothing is
        // written.
        if (!pVal) return E_POINTER;
        return guardedMember([&] {
            *pVal = BStr();
            // A name the code page cannot hold is never in the set.
            const auto name = paramvault::encodeWindows1251(str_parameter_name.view());
            // Not found and not encodable both end with S_OK and the null text set above.
            if (!name) return S_OK;
            // A name stored with "" decodes to an empty but non-null text, which is how callers
            // tell an empty value from a missing name.
            if (auto it = m_map.find(*name); it != m_map.end())
                *pVal = BStr(paramvault::decodeWindows1251(it->second));
            return S_OK;
        });
    }

    HRESULT put_ParameterValue(const BStr& str_parameter_name, const BStr& value) override
    {
        return guardedMember([&] {
            // Receives the code point that encoding refused; codePointText turns it into the text
            // shown in the message.
            char32_t refused = 0;
            const auto name = paramvault::encodeWindows1251(str_parameter_name.view(), &refused);
            if (!name)
                return fail(QStringLiteral("Имя параметра содержит символ %1, которого нет в кодировке Windows-1251.")
                                .arg(QString::fromLatin1(paramvault::codePointText(refused))),
                            E_INVALIDARG);
            // Checks run in order: name encoding, name storability, value encoding, value
            // storability. m_map changes only after all four pass, so a refused put leaves any
            // older value of the name in place.
            if (!paramvault::isStorableName(*name))
                return fail(name->find('=') != std::string::npos
                                ? QStringLiteral("Имя параметра не может содержать знак \"=\".")
                                : QStringLiteral("Имя параметра не может содержать пустую строку."),
                            E_INVALIDARG);
            const auto text = paramvault::encodeWindows1251(value.view(), &refused);
            if (!text)
                return fail(QStringLiteral("Значение параметра \"%1\" содержит символ %2, которого нет в кодировке "
                                           "Windows-1251.")
                                .arg(str_parameter_name.toQString(),
                                     QString::fromLatin1(paramvault::codePointText(refused))),
                            E_INVALIDARG);
            if (!paramvault::isStorableValue(*text))
                return fail(QStringLiteral("Значение параметра \"%1\" не может содержать перевод строки.")
                                .arg(str_parameter_name.toQString()),
                            E_INVALIDARG);
            // An existing name gets its value replaced; a new one is added.
            m_map.insert_or_assign(*name, *text);
            return S_OK;
        });
    }

    HRESULT Clear() override
    {
        // Runs without the guard, and it always succeeds.
        m_map.clear();
        return S_OK;
    }

    HRESULT Invoke(DISPID id, std::uint16_t flags, std::vector<Variant>& args, Variant* result,
                   ExcepInfo* excep) override
    {
        // The source text is made before the table's own guard takes over.
        return guardedMember([&] { return m_dispatch.invoke(id, flags, args, result, excep, errorSource()); });
    }

    // S_OK only for IParamVault_; asking about IDispatch or any other interface answers S_FALSE.
    HRESULT InterfaceSupportsErrorInfo(const IID& id) override { return id == IParamVault_::iid ? S_OK : S_FALSE; }

private:
    DispatchTable m_dispatch;
    paramvault::ParamMap m_map;
};

// Identity data that the module macro uses when regsvr registers or unregisters the server; the
// registration test checks every key it produces.
ServerRegistration serverRegistration()
{
    return oneClassServer(CLSID_ParamVault, QStringLiteral("ParamVault"), kParamVaultProgId,
                          kParamVaultVersionIndependentProgId, APPID_ParamVault, QStringLiteral("ParamVault"),
                          LIBID_ParamVaultLib, QStringLiteral("1.0"));
}

}  // namespace

// Binds the coclass, the live-object count and the registration data into the module's exported
// entry points.
TARSELSA_SERVER_MODULE(CLSID_ParamVault, CParamVault_, g_count, serverRegistration)
