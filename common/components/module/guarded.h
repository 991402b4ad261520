#pragma once
// Helpers of the module skeleton's sources.
#include <new>
#include <string_view>

#include <QString>

#include "platform/com/dispatch.h"
#include "platform/com/hresult.h"

namespace devicemodule {

// Runs a member body and keeps every exception inside: E_OUTOFMEMORY or E_FAIL.
template <class F>
platform::com::HRESULT guarded(F&& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return platform::com::E_OUTOFMEMORY;
    } catch (...) {
        return platform::com::E_FAIL;
    }
}

inline QString text(std::u16string_view s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// The parameter-set argument of a late-bound call: an IUnknown, or nothing for a null set;
// any other type fails the call with a type mismatch.
inline platform::com::IUnknown* parameterSetArgument(const platform::com::Variant& v)
{
    using namespace platform::com;
    if (v.vt() == VT_UNKNOWN)
        return v.unknown();
    if (v.vt() == VT_EMPTY || v.vt() == VT_NULL)
        return nullptr;
    throw DispatchError{DISP_E_TYPEMISMATCH, QString()};
}

}  // namespace devicemodule
