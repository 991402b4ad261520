#pragma once
// The event-code template window object: created by class id, shown with Show (dispid 1).
#include "platform/com/dispatch.h"
#include "platform/com/guid.h"

inline constexpr platform::com::CLSID CLSID_EventCodeAtlas =
    platform::com::makeGuid("{F0116216-007F-41F7-974F-A30FA9463454}");

struct IEventCodeAtlas_ : platform::com::IDispatch {
    static constexpr platform::com::IID iid = platform::com::makeGuid("{510863CB-A00D-43F2-A9FD-F9B8EBE27ED0}");
    using Base = platform::com::IDispatch;
    static constexpr platform::com::DISPID DISPID_Show = 1;
    virtual platform::com::HRESULT Show() = 0;
};
