#pragma once
// One-dimensional automation arrays of numbers, with bounds, element type, a lock count and a
// fixed-size flag. The functions answer the failure codes callers expect:
// E_INVALIDARG (null or bad argument, unsupported type, fixed-size redimension), E_OUTOFMEMORY,
// DISP_E_ARRAYISLOCKED (resize or destroy while locked), DISP_E_BADINDEX (dimension other than 1),
// E_UNEXPECTED (unlock without a lock).
#include <cstdint>

#include "platform/com/hresult.h"
#include "platform/com/vartype.h"

namespace platform::com {

inline constexpr std::uint16_t FADF_FIXEDSIZE = 0x0010;

struct SafeArray {
    std::uint16_t dimensions = 1;
    std::uint16_t features = 0;
    std::uint32_t elementSize = 0;
    std::uint32_t locks = 0;
    void* data = nullptr;
    std::uint32_t count = 0;       // elements
    std::int32_t lowerBound = 0;
    VARTYPE vt = VT_EMPTY;         // element type
};

// Element types: VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4.
HRESULT safeArrayCreate(VARTYPE vt, std::int32_t lowerBound, std::uint32_t count, SafeArray** out);
HRESULT safeArrayDestroy(SafeArray* array);  // null: S_OK
HRESULT safeArrayRedim(SafeArray* array, std::int32_t lowerBound, std::uint32_t count);
HRESULT safeArrayCopy(const SafeArray* source, SafeArray** out);
HRESULT safeArrayLock(SafeArray* array);
HRESULT safeArrayUnlock(SafeArray* array);
HRESULT safeArrayGetVartype(const SafeArray* array, VARTYPE* vt);
HRESULT safeArrayGetLBound(const SafeArray* array, unsigned dimension, std::int32_t* bound);
HRESULT safeArrayGetUBound(const SafeArray* array, unsigned dimension, std::int32_t* bound);
// Element count, 0 for null.
inline std::uint32_t safeArrayCount(const SafeArray* a) { return a ? a->count : 0; }

}  // namespace platform::com
