/*
 * Implements one in-process class, Greeter, and the four exported entry points that the runtime
 * and regsvr call. ModuleGetClassObject hands out a class factory for kClsid that builds Greeters.
 * Each live Greeter adds to g_count, which ModuleCanUnloadNow reads and which the factory is also
 * given. Greeter serves IGreeter both directly and through Invoke, which sends dispatch ids to
 * lambdas stored in its DispatchTable by the constructor. ModuleRegisterServer writes the app id,
 * class, category and type library in that order and stops at the first failure;
 * ModuleUnregisterServer calls the matching removals.
 */
#include "testmodule.h"

#include <QFileInfo>

using namespace testmodule;

namespace {

ModuleCount g_count;

class Greeter final : public ComObject<IGreeter, ISupportErrorInfo> {
public:
    Greeter()
    {
        g_count.increment();
        // Dispatch id 1 takes one BSTR argument. The result is set from text whatever Greet
        // returned, and Greet's HRESULT is passed back unchanged.
        table_.add(1, DISPATCH_METHOD, {VT_BSTR}, [this](std::vector<Variant>& a, Variant* r) {
            BStr text;
            const HRESULT h = Greet(a[0].bstr(), &text);
            *r = Variant(text);
            return h;
        });
        table_.add(2, DISPATCH_PROPERTYPUT, {VT_UI1}, [this](std::vector<Variant>& a, Variant*) {
            // The put accepts 0 to 100. For example, 101 throws DispatchError with E_INVALIDARG
            // and leaves level_ as it was.
            if (a[0].ui1() > 100) throw DispatchError{E_INVALIDARG, QStringLiteral("Level too high")};
            level_ = a[0].ui1();
            return S_OK;
        });
        // Get and put share dispatch id 2, and the flags select which lambda runs.
        table_.add(2, DISPATCH_PROPERTYGET, {}, [this](std::vector<Variant>&, Variant* r) {
            *r = Variant(level_);
            return S_OK;
        });
    }
    ~Greeter() override { g_count.decrement(); }

    HRESULT Greet(const BStr& name, BStr* text) override
    {
        if (!text) return E_POINTER;
        // A null name sets error info under the prog id and IGreeter's iid.
        // InterfaceSupportsErrorInfo answers S_OK for exactly that iid.
        if (name.isNull()) return reportError(E_INVALIDARG, QStringLiteral("No name"), QString(kProgId), IGreeter::iid);
        *text = BStr::fromQString(QStringLiteral("Hello, ") + name.toQString());
        return S_OK;
    }
    HRESULT Invoke(DISPID id, std::uint16_t flags, std::vector<Variant>& args, Variant* result,
                   ExcepInfo* excep) override
    {
        return table_.invoke(id, flags, args, result, excep, QString(kProgId));
    }
    HRESULT InterfaceSupportsErrorInfo(const IID& id) override { return id == IGreeter::iid ? S_OK : S_FALSE; }

private:
    DispatchTable table_;
    std::uint8_t level_ = 0;
};

ClassRegistration registration()
{
    ClassRegistration r;
    r.clsid = kClsid;
    r.description = QStringLiteral("Greeter Class");
    r.progId = kProgId;
    r.versionIndependentProgId = kIndependentProgId;
    r.appId = kAppId;
    r.typeLib = kLibId;
    r.implementedCategories = {kCategory};
    r.programmable = true;
    return r;
}

// The address of a function inside this library gives the path of the loaded module file, which is
// what gets registered.
QString selfPath() { return modulePathOf(reinterpret_cast<const void*>(&registration)); }

}  // namespace

TARSELSA_MODULE_EXPORT HRESULT ModuleGetClassObject(const CLSID& clsid, const IID& id, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (clsid != kClsid) return CLASS_E_CLASSNOTAVAILABLE;
    // A fresh factory is made on each call. It builds Greeters through createAndQuery and shares
    // g_count with them.
    auto factory = makeComObject<ClassFactory>(createAndQuery<Greeter>, &g_count);
    return factory->QueryInterface(id, out);
}

// Unloading is allowed only while no counted object is alive.
TARSELSA_MODULE_EXPORT HRESULT ModuleCanUnloadNow() { return g_count.value() == 0 ? S_OK : S_FALSE; }

TARSELSA_MODULE_EXPORT HRESULT ModuleRegisterServer()
{
    const QString path = selfPath();
    // Any failure in the app id, class or category step returns SELFREG_E_CLASS. Only the type
    // library's own HRESULT is returned as it is. Steps already written are not undone here.
    if (FAILED(registerAppId(kAppId, QStringLiteral("TestModule"), QFileInfo(path).fileName()))) return SELFREG_E_CLASS;
    if (FAILED(registerClass(registration(), path))) return SELFREG_E_CLASS;
    if (FAILED(registerCategory(kCategory, QStringLiteral("400"), QStringLiteral("Тестовые компоненты"))))
        return SELFREG_E_CLASS;
    return registerTypeLib({kLibId, QStringLiteral("1.0"), QStringLiteral("Test 1.0 Type Library")}, path);
}

TARSELSA_MODULE_EXPORT HRESULT ModuleUnregisterServer()
{
    // The result of unregisterAppId is not checked. A class or category failure gives
    // SELFREG_E_CLASS, otherwise the type library's result is returned.
    unregisterAppId(kAppId, QFileInfo(selfPath()).fileName());
    if (FAILED(unregisterClass(registration())) || FAILED(unregisterCategory(kCategory))) return SELFREG_E_CLASS;
    return unregisterTypeLib({kLibId, QStringLiteral("1.0"), {}});
}
