#pragma once
// Helpers of the library's tests.
#include <optional>

#include <QString>

#include "common/components/hexcode.h"

namespace aptest {

// The message of the conversion error `f` throws, or none when it throws nothing.
template <class F>
std::optional<QString> conversionErrorOf(F&& f)
{
    try {
        f();
        return std::nullopt;
    } catch (const IHEXCode_::THEXCodeConversionError_& e) {
        return e.Message();
    }
}

}  // namespace aptest
