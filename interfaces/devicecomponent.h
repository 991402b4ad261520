#pragma once
// What crosses between the host and a device component: the control's dispatch contract, the
// descriptor interface, the component category, the destinations of a formed image, the descriptor
// flags and the widget side of a control.
//
// The image crosses as a Variant of VT_ARRAY|VT_UI1 that shares the image object's array (lower
// bound 0, one element per image byte); the control keeps the array until its next bind and never
// frees, resizes or unlocks it. The parameter set crosses as an IUnknown pointer that answers
// IParamVault_; nobody keeps a reference to it beyond one call.
#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/com/vartype.h"

class QWidget;

// Dispatch interface of every device control and its (empty) event interface.
inline constexpr platform::com::IID IID__DDeviceComponent =
    platform::com::makeGuid("{E86B1C07-EF24-4629-845A-691EBCE4C23D}");
inline constexpr platform::com::IID IID__DDeviceComponentEvents =
    platform::com::makeGuid("{A080BBBF-9FC5-451B-9B71-DE0D1403E42F}");

// Category every descriptor class registers in; the host enumerates it.
inline constexpr platform::com::CATID CATID_DeviceComponents =
    platform::com::makeGuid("{6DE417D2-BF71-43E6-A480-807F710EF22A}");
// The category's description, stored under the locale name "400".
inline constexpr const char* kDeviceComponentsCategoryLocale = "400";
inline constexpr const char16_t* kDeviceComponentsCategoryDescription =
    u"Компоненты устройств, программируемых программатором Tarsel-SA";

// Members of _DDeviceComponent. 1 to 4 are methods answering a VT_BOOL; 5 is a put-only byte.
enum : platform::com::DISPID {
    DISPID_DeviceComponent_LoadFromMemoryMap = 1,  // (VARIANT image)
    DISPID_DeviceComponent_SaveToMemoryMap = 2,    // (VARIANT image, VT_UI1 destination)
    DISPID_DeviceComponent_LoadFromParamVault = 3, // (VT_UNKNOWN parameter set)
    DISPID_DeviceComponent_SaveToParamVault = 4,   // (VT_UNKNOWN parameter set)
    DISPID_DeviceComponent_Format = 5,             // put 1: ZMF default event codes, 2: NewZMF ones
};

// Members of IDeviceDescriptor_ for late-bound calls.
enum : platform::com::DISPID {
    DISPID_DeviceDescriptor_DeviceTitle = 1,
    DISPID_DeviceDescriptor_DeviceCLSID = 2,
    DISPID_DeviceDescriptor_EepromImageSize = 3,
    DISPID_DeviceDescriptor_DefaultMemoryMap = 4,
    DISPID_DeviceDescriptor_RecognizeDump = 5,
    DISPID_DeviceDescriptor_RecognizeParamVault = 6,
    DISPID_DeviceDescriptor_DeviceFlags = 7,
};

// Where a formed image goes.
enum EDestination_ : std::uint8_t {
    dstFile = 0,
    dstProgrammator = 1,  // the programmer's own memory, for deferred programming
    dstDevice = 2,
};

// Bits of IDeviceDescriptor_::get_DeviceFlags; the other bits are 0.
inline constexpr std::uint32_t DeviceFlag_EventCodeFormats = 1u;  // ZMF and NewZMF default-code commands
inline constexpr std::uint32_t DeviceFlag_MeNotesKey = 2u;        // notes under "meNotes", not "NotesText"

// The descriptor of a device model. Every member returns an HRESULT; Invoke answers the same
// members by the DISPID_DeviceDescriptor_ numbers.
struct IDeviceDescriptor_ : platform::com::IDispatch {
    static constexpr platform::com::IID iid = platform::com::makeGuid("{B4651937-D742-4F11-B9ED-CDD1932C4346}");
    using Base = platform::com::IDispatch;

    virtual platform::com::HRESULT get_DeviceTitle(platform::com::BStr* title) = 0;
    // The control's CLSID in the registry form, upper case, in braces.
    virtual platform::com::HRESULT get_DeviceCLSID(platform::com::BStr* clsid) = 0;
    virtual platform::com::HRESULT get_EepromImageSize(std::int32_t* size) = 0;
    // Shares the descriptor's own array (lives as long as the descriptor): copy it, never free it.
    virtual platform::com::HRESULT get_DefaultMemoryMap(platform::com::Variant* image) = 0;
    // Not VT_ARRAY|VT_UI1: DISP_E_TYPEMISMATCH. Shorter than the image size: VARIANT_FALSE.
    virtual platform::com::HRESULT RecognizeDump(const platform::com::Variant& image,
                                                 platform::com::VARIANT_BOOL* result) = 0;
    // A null set: VARIANT_FALSE.
    virtual platform::com::HRESULT RecognizeParamVault(platform::com::IUnknown* set,
                                                       platform::com::VARIANT_BOOL* result) = 0;
    virtual platform::com::HRESULT get_DeviceFlags(std::uint32_t* flags) = 0;
};

// The widget side of a device control.
//
// A control is a QWidget made by its module's class factory, together with a COM object that
// answers IDispatch (_DDeviceComponent) and this interface. Create it with
// createInstance(controlClsid, ComPtr<IControlWidget_>) (or ask IDispatch and query this), then
// SetParentWidget(view), size and show Widget(). The control sends its window messages
// (WM_DEVICE_MODIFIED, WM_EVENT_FORMAT_CHANGED, WM_GET_SERIAL_PORT) to that parent.
//
// Lifetime: the widget lives until its parent widget is destroyed or the last reference to the
// COM object is released, whichever comes first. Releasing the last reference deletes the widget
// (also when it has a parent); destroying the parent deletes the widget and leaves the COM object
// alive but empty: Widget() answers null and every dispatch call fails with E_UNEXPECTED. So the
// host may destroy its view and release its pointer in either order.
struct IControlWidget_ : platform::com::IUnknown {
    static constexpr platform::com::IID iid = platform::com::makeGuid("{5511EABF-A97D-45E2-B651-07B9CABDA7B2}");
    using Base = platform::com::IUnknown;

    // The control's widget; null once it has been destroyed.
    virtual QWidget* Widget() = 0;
    // Parents the widget (null: no parent). E_UNEXPECTED once the widget is gone.
    virtual platform::com::HRESULT SetParentWidget(QWidget* parent) = 0;
};
