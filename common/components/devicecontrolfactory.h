#pragma once
// Making device controls through the component runtime. A module writes its control class and
// hands MakeDeviceControlFactory<TControl>(&moduleCount) to its class-object entry point for the
// control's CLSID; DeviceControlRegistration gives the class key entries of a control.
#include <memory>
#include <optional>

#include <QString>

#include "common/components/devicecomponentctrlbase.h"
#include "platform/com/runtime.h"
#include "platform/com/unknown.h"

// Runs the control's Create() and wraps it in its COM object (IDispatch for _DDeviceComponent,
// IControlWidget_), which then owns the widget as IControlWidget_ describes. E_FAIL when Create()
// fails (the control is destroyed); E_UNEXPECTED without a widget application.
platform::com::HRESULT CreateDeviceControlObject(std::unique_ptr<CDeviceComponentCtrlBase_> control,
                                                 const platform::com::IID& id, void** out,
                                                 platform::com::ModuleCount* count = nullptr);

// True when widgets can be made (a QApplication exists on this thread).
bool DeviceControlWidgetsAvailable();

template <class TControl>
platform::com::HRESULT CreateDeviceControl(const platform::com::IID& id, void** out,
                                           platform::com::ModuleCount* count = nullptr)
{
    if (!out)
        return platform::com::E_POINTER;
    *out = nullptr;
    if (!DeviceControlWidgetsAvailable())
        return platform::com::E_UNEXPECTED;
    return CreateDeviceControlObject(std::make_unique<TControl>(), id, out, count);
}

template <class TControl>
platform::com::ComPtr<platform::com::IClassFactory> MakeDeviceControlFactory(platform::com::ModuleCount* count = nullptr)
{
    return platform::com::makeComObject<platform::com::ClassFactory>(
        [count](const platform::com::IID& id, void** out) { return CreateDeviceControl<TControl>(id, out, count); },
        count);
}

// Registration of a control class: Control and Programmable keys, apartment threading, the
// miscellaneous status in decimal, the type library with version 1.0.
platform::com::ClassRegistration DeviceControlRegistration(const platform::com::CLSID& clsid, const QString& progId,
                                                           const QString& userTypeName,
                                                           const std::optional<platform::com::Guid>& typeLib,
                                                           std::uint32_t miscStatus = 0x20191);
