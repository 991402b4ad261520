/*
 * Manages one-dimensional numeric arrays on the heap. Creation checks the element type and bounds
 * and zero-fills the buffer. Resizing and destruction are refused while the lock count is above
 * zero. A copy gets the source's type, bounds and bytes in a new array. The element size chosen at
 * creation fixes every later byte count, as count times elementSize.
 */
#include "platform/com/safearray.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform::com {
namespace {

// Returns the byte width of a supported element type; 0 marks every other type, which
// safeArrayCreate treats as unsupported.
std::uint32_t elementSizeOf(VARTYPE vt)
{
    switch (vt) {
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2: return 2;
    case VT_I4:
    case VT_UI4: return 4;
    default: return 0;
    }
}

// Example: lowerBound INT32_MAX with count 1 passes, since the upper bound is INT32_MAX, while
// count 2 fails; the sum is taken in 64 bits so it cannot wrap. With count 0 the upper bound is
// lowerBound - 1.
bool validBounds(std::int32_t lowerBound, std::uint32_t count)
{
    // The upper bound must be representable.
    return std::int64_t(lowerBound) + std::int64_t(count) - 1 <= INT32_MAX;
}

}  // namespace

HRESULT safeArrayCreate(VARTYPE vt, std::int32_t lowerBound, std::uint32_t count, SafeArray** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    const std::uint32_t size = elementSizeOf(vt);
    if (size == 0 || !validBounds(lowerBound, count)) return E_INVALIDARG;
    auto* a = new (std::nothrow) SafeArray;
    if (!a) return E_OUTOFMEMORY;
    a->elementSize = size;
    a->vt = vt;
    a->count = count;
    a->lowerBound = lowerBound;
    // An empty array keeps data null; calloc zero-fills, so new elements read as 0.
    if (count) {
        a->data = std::calloc(count, size);
        if (!a->data) {
            delete a;
            return E_OUTOFMEMORY;
        }
    }
    *out = a;
    return S_OK;
}

HRESULT safeArrayDestroy(SafeArray* a)
{
    if (!a) return S_OK;
    if (a->locks) return DISP_E_ARRAYISLOCKED;
    std::free(a->data);
    delete a;
    return S_OK;
}

HRESULT safeArrayRedim(SafeArray* a, std::int32_t lowerBound, std::uint32_t count)
{
    // Arguments are checked before the lock, so a locked fixed-size array answers E_INVALIDARG
    // rather than DISP_E_ARRAYISLOCKED.
    if (!a || (a->features & FADF_FIXEDSIZE) || !validBounds(lowerBound, count)) return E_INVALIDARG;
    if (a->locks) return DISP_E_ARRAYISLOCKED;
    if (count == a->count) {
        a->lowerBound = lowerBound;
        return S_OK;
    }
    void* data = nullptr;
    // Growing keeps the old elements and leaves the tail zeroed; shrinking keeps the first count
    // elements; count 0 ends with data null. Example: going from 3 elements to 5 copies 3 and adds
    // two zeros.
    if (count) {
        data = std::calloc(count, a->elementSize);
        if (!data) return E_OUTOFMEMORY;
        if (a->data)
            std::memcpy(data, a->data, std::size_t(std::min(count, a->count)) * a->elementSize);
    }
    std::free(a->data);
    a->data = data;
    a->count = count;
    a->lowerBound = lowerBound;
    return S_OK;
}

HRESULT safeArrayCopy(const SafeArray* source, SafeArray** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!source) return S_OK;
    SafeArray* a = nullptr;
    if (HRESULT h = safeArrayCreate(source->vt, source->lowerBound, source->count, &a); FAILED(h)) return h;
    if (source->count) std::memcpy(a->data, source->data, std::size_t(source->count) * source->elementSize);
    *out = a;
    return S_OK;
}

HRESULT safeArrayLock(SafeArray* a)
{
    if (!a) return E_INVALIDARG;
    ++a->locks;
    return S_OK;
}

HRESULT safeArrayUnlock(SafeArray* a)
{
    if (!a) return E_INVALIDARG;
    if (a->locks == 0) return E_UNEXPECTED;
    --a->locks;
    return S_OK;
}

HRESULT safeArrayGetVartype(const SafeArray* a, VARTYPE* vt)
{
    if (!a || !vt) return E_INVALIDARG;
    *vt = a->vt;
    return S_OK;
}

HRESULT safeArrayGetLBound(const SafeArray* a, unsigned dimension, std::int32_t* bound)
{
    if (!a || !bound) return E_INVALIDARG;
    if (dimension != 1) return DISP_E_BADINDEX;
    *bound = a->lowerBound;
    return S_OK;
}

HRESULT safeArrayGetUBound(const SafeArray* a, unsigned dimension, std::int32_t* bound)
{
    if (!a || !bound) return E_INVALIDARG;
    if (dimension != 1) return DISP_E_BADINDEX;
    *bound = static_cast<std::int32_t>(std::int64_t(a->lowerBound) + std::int64_t(a->count) - 1);
    return S_OK;
}

}  // namespace platform::com
