/*
 * Gives a control widget its COM object. CreateDeviceControlObject runs the control's Create,
 * hands the widget to a TDeviceControlObject_ and answers the requested interface. The object's
 * dispatch table maps each _DDeviceComponent member to the control's private members and turns
 * TException_ into E_FAIL dispatch errors. The object follows the widget through a QPointer: once
 * the widget is destroyed, for instance with its parent, Invoke and SetParentWidget return
 * E_UNEXPECTED. When the object's last reference goes, it deletes the widget if it still exists. A
 * module count, when given, rises for the object's lifetime.
 */
#include "common/components/devicecontrolfactory.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include "common/components/exceptions.h"
#include "common/components/module/guarded.h"
#include "platform/com/dispatch.h"

using namespace platform::com;

namespace {

// Runs a dispatch member with the system's own exceptions turned into dispatch errors.
template <class F>
HRESULT guarded(F&& f)
{
    try {
        // Only TException_ is converted, and its message is kept. Any other exception passes on
        // unchanged.
        return f();
    } catch (const TException_& e) {
        throw DispatchError{E_FAIL, e.Message()};
    }
}

}  // namespace

// The COM face of a control widget.
class TDeviceControlObject_ final : public ComObject<IDispatch, IControlWidget_> {
public:
    TDeviceControlObject_(CDeviceComponentCtrlBase_* control, ModuleCount* count) : m_control(control), m_count(count)
    {
        // A null count is allowed and is simply not tracked.
        if (m_count)
            m_count->increment();
        buildTable();
    }

    HRESULT Invoke(DISPID id, std::uint16_t flags, std::vector<Variant>& args, Variant* result,
                   ExcepInfo* excep) override
    {
        // The widget has already been destroyed, for example together with its parent.
        if (!m_control)
            return E_UNEXPECTED;
        // A reference is held for the whole call, so the object and its widget survive it even if
        // every outside reference is released while a member runs.
        ComPtr<TDeviceControlObject_> keepAlive(this);
        return m_table.invoke(id, flags, args, result, excep, QStringLiteral("DeviceComponent"));
    }

    QWidget* Widget() override { return m_control.data(); }

    HRESULT SetParentWidget(QWidget* parent) override
    {
        if (!m_control)
            return E_UNEXPECTED;
        // The control's own handlers of the parent change run inside this call.
        return devicemodule::guarded([&] {
            m_control->setParent(parent);
            return S_OK;
        });
    }

protected:
    ~TDeviceControlObject_() override
    {
        // Deleting the null pointer of an already destroyed widget does nothing. The module count
        // falls only after the widget is gone.
        delete m_control.data();
        if (m_count)
            m_count->decrement();
    }

    void* queryExtra(const IID& id) override
    {
        // _DDeviceComponent is answered with the object's IDispatch face.
        if (id == IID__DDeviceComponent)
            return static_cast<IDispatch*>(this);
        return nullptr;
    }

private:
    // This dereference is not checked; Invoke has already returned E_UNEXPECTED for a destroyed
    // widget before any table entry runs.
    CDeviceComponentCtrlBase_& control() { return *m_control; }

    void buildTable()
    {
        m_table.add(DISPID_DeviceComponent_LoadFromMemoryMap, DISPATCH_METHOD, {VT_VARIANT},
                    [this](std::vector<Variant>& a, Variant* r) {
                        return guarded([&] {
                            *r = Variant::fromBool(control().LoadFromMemoryMap(a[0]));
                            return S_OK;
                        });
                    });
        m_table.add(DISPID_DeviceComponent_SaveToMemoryMap, DISPATCH_METHOD, {VT_VARIANT, VT_UI1},
                    [this](std::vector<Variant>& a, Variant* r) {
                        return guarded([&] {
                            *r = Variant::fromBool(control().SaveToMemoryMap(a[0], a[1].ui1()));
                            return S_OK;
                        });
                    });
        m_table.add(DISPID_DeviceComponent_LoadFromParamVault, DISPATCH_METHOD, {VT_VARIANT},
                    [this](std::vector<Variant>& a, Variant* r) {
                        return guarded([&] {
                            *r = Variant::fromBool(control().CallLoadFromParamVault(devicemodule::parameterSetArgument(a[0])));
                            return S_OK;
                        });
                    });
        m_table.add(DISPID_DeviceComponent_SaveToParamVault, DISPATCH_METHOD, {VT_VARIANT},
                    [this](std::vector<Variant>& a, Variant* r) {
                        return guarded([&] {
                            *r = Variant::fromBool(control().CallSaveToParamVault(devicemodule::parameterSetArgument(a[0])));
                            return S_OK;
                        });
                    });
        m_table.add(DISPID_DeviceComponent_Format, DISPATCH_PROPERTYPUT, {VT_UI1},
                    [this](std::vector<Variant>& a, Variant*) {
                        return guarded([&] {
                            control().SetFormat(a[0].ui1());
                            return S_OK;
                        });
                    });
        // The getter is not wrapped in guarded, because GetFormat always throws its own
        // DispatchError.
        m_table.add(DISPID_DeviceComponent_Format, DISPATCH_PROPERTYGET, {},
                    [this](std::vector<Variant>&, Variant* r) {
                        *r = Variant(control().GetFormat());
                        return S_OK;
                    });
    }

    QPointer<CDeviceComponentCtrlBase_> m_control;
    ModuleCount* m_count;
    DispatchTable m_table;
};

bool DeviceControlWidgetsAvailable()
{
    // Widgets can be made only when the application is a QApplication and the call runs on its
    // thread.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

HRESULT CreateDeviceControlObject(std::unique_ptr<CDeviceComponentCtrlBase_> control, const IID& id, void** out,
                                  ModuleCount* count)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!control)
        return E_INVALIDARG;
    // On failure the unique_ptr still owns the control and destroys it.
    if (!control->Create())
        return E_FAIL;
    // From here on the object owns the widget and deletes it with itself.
    ComPtr<TDeviceControlObject_> object = makeComObject<TDeviceControlObject_>(control.release(), count);
    // If the query adds no reference, the local ComPtr releases the new object on return, and the
    // widget goes with it.
    return object->QueryInterface(id, out);
}

ClassRegistration DeviceControlRegistration(const CLSID& clsid, const QString& progId, const QString& userTypeName,
                                            const std::optional<Guid>& typeLib, std::uint32_t miscStatus)
{
    ClassRegistration reg;
    reg.clsid = clsid;
    reg.description = userTypeName;
    reg.progId = progId;
    reg.typeLib = typeLib;
    reg.control = true;
    reg.programmable = true;
    // The misc status is stored as decimal text, and every control registers as version 1.0.
    reg.miscStatus = QString::number(miscStatus);
    reg.version = QStringLiteral("1.0");
    return reg;
}
