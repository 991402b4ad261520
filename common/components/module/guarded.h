#pragma once
// Helpers of the module skeleton's sources.
#include <new>
#include <string_view>

#include <QString>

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

}  // namespace devicemodule
