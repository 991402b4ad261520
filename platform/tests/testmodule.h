#pragma once
// A tiny in-process server used by the runtime tests.
#include "platform/com.h"

namespace testmodule {
using namespace platform::com;

inline constexpr CLSID kClsid = makeGuid("{5A0C1E2B-7D44-4F0A-9E61-3B2C8D9F0A11}");
inline constexpr CATID kCategory = makeGuid("{5A0C1E2B-7D44-4F0A-9E61-3B2C8D9F0A12}");
inline constexpr Guid kAppId = makeGuid("{5A0C1E2B-7D44-4F0A-9E61-3B2C8D9F0A13}");
inline constexpr Guid kLibId = makeGuid("{5A0C1E2B-7D44-4F0A-9E61-3B2C8D9F0A14}");
inline constexpr const char* kProgId = "TarselSATest.Greeter.1";
inline constexpr const char* kIndependentProgId = "TarselSATest.Greeter";

struct IGreeter : IDispatch {
    static constexpr IID iid = makeGuid("{5A0C1E2B-7D44-4F0A-9E61-3B2C8D9F0A15}");
    using Base = IDispatch;
    virtual HRESULT Greet(const BStr& name, BStr* text) = 0;
};

// Dispatch ids of IGreeter: 1 Greet (method), 2 Level (byte property).
}  // namespace testmodule
