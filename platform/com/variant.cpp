/*
 * Copies, moves and clears Variant values, and coerces scalars between types through changeType.
 * Each member is released or duplicated according to what the value owns. An interface pointer
 * gains a reference on copy and loses one on clear. An owned array is deep-copied through
 * safeArrayCopy and destroyed on clear, while a shared array is passed along untouched.
 */
#include "platform/com/variant.h"

#include <limits>

namespace platform::com {

Variant Variant::owningArray(SafeArray* a) { return arrayValue(a, true); }

Variant Variant::sharingArray(SafeArray* a) { return arrayValue(a, false); }

Variant Variant::arrayValue(SafeArray* a, bool owns)
{
    Variant v;
    // The type is VT_ARRAY joined to the element type; a null array is tagged as a byte array.
    v.vt_ = static_cast<VARTYPE>(VT_ARRAY | (a ? a->vt : VARTYPE(VT_UI1)));
    v.array_ = a;
    v.owns_ = owns;
    return v;
}

Variant::Variant(const Variant& o) : vt_(o.vt_), i_(o.i_), s_(o.s_), unk_(o.unk_)
{
    if (unk_) unk_->AddRef();
    // A failed array copy throws std::bad_alloc, because a constructor cannot return a result
    // code.
    if (o.array_ && !o.owns_) {
        array_ = o.array_;  // a shared array stays shared
    } else if (o.array_) {
        SafeArray* copy = nullptr;
        if (FAILED(safeArrayCopy(o.array_, &copy))) throw std::bad_alloc();
        array_ = copy;
        owns_ = true;
    }
}

Variant::Variant(Variant&& o) noexcept
    : vt_(o.vt_), i_(o.i_), s_(std::move(o.s_)), unk_(std::exchange(o.unk_, nullptr)),
      array_(std::exchange(o.array_, nullptr)), owns_(std::exchange(o.owns_, false))
{
    o.vt_ = VT_EMPTY;
    o.i_ = 0;
}

Variant& Variant::operator=(const Variant& o)
{
    if (this != &o) {
        // The copy is made into a temporary first, so a failing array copy throws before this
        // value is cleared.
        Variant tmp(o);
        *this = std::move(tmp);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& o) noexcept
{
    if (this != &o) {
        clear();
        vt_ = std::exchange(o.vt_, VT_EMPTY);
        i_ = std::exchange(o.i_, 0);
        s_ = std::move(o.s_);
        o.s_.clear();
        unk_ = std::exchange(o.unk_, nullptr);
        array_ = std::exchange(o.array_, nullptr);
        owns_ = std::exchange(o.owns_, false);
    }
    return *this;
}

void Variant::clear()
{
    if (unk_) std::exchange(unk_, nullptr)->Release();
    // A sharing value only forgets its array pointer.
    if (array_ && owns_) safeArrayDestroy(array_);
    array_ = nullptr;
    owns_ = false;
    s_.clear();
    i_ = 0;
    vt_ = VT_EMPTY;
}

namespace {

bool integral(VARTYPE vt)
{
    return vt == VT_UI1 || vt == VT_I2 || vt == VT_I4 || vt == VT_UI4 || vt == VT_BOOL;
}

}  // namespace

HRESULT changeType(Variant& out, const Variant& in, VARTYPE vt)
{
    if (vt == VT_VARIANT || vt == in.vt()) {
        out = in;
        return S_OK;
    }
    std::int64_t value = 0;
    // Every source is first widened to 64 bits and then range-checked against the target. A
    // VT_BOOL source gives -1 for true, so converting true to VT_UI1 fails with DISP_E_OVERFLOW.
    if (integral(in.vt())) {
        switch (in.vt()) {
        case VT_UI1: value = in.ui1(); break;
        case VT_I2: value = in.i2(); break;
        case VT_I4: value = in.i4(); break;
        case VT_UI4: value = in.ui4(); break;
        case VT_BOOL: value = in.boolVal(); break;
        }
    } else if (in.vt() == VT_BSTR && vt != VT_BSTR) {
        bool ok = false;
        // Surrounding whitespace is ignored: " 42 " gives 42, while "4x" gives
        // DISP_E_TYPEMISMATCH.
        value = in.bstr().toQString().trimmed().toLongLong(&ok);
        if (!ok) return DISP_E_TYPEMISMATCH;
    } else if (in.vt() == VT_EMPTY && vt != VT_BSTR) {
        value = 0;
    } else {
        return DISP_E_TYPEMISMATCH;
    }
    auto inRange = [value](std::int64_t lo, std::int64_t hi) { return value >= lo && value <= hi; };
    switch (vt) {
    case VT_UI1:
        if (!inRange(0, 255)) return DISP_E_OVERFLOW;
        out = Variant(static_cast<std::uint8_t>(value));
        return S_OK;
    case VT_I2:
        if (!inRange(INT16_MIN, INT16_MAX)) return DISP_E_OVERFLOW;
        out = Variant(static_cast<std::int16_t>(value));
        return S_OK;
    case VT_I4:
        if (!inRange(INT32_MIN, INT32_MAX)) return DISP_E_OVERFLOW;
        out = Variant(static_cast<std::int32_t>(value));
        return S_OK;
    case VT_UI4:
        if (!inRange(0, UINT32_MAX)) return DISP_E_OVERFLOW;
        out = Variant(static_cast<std::uint32_t>(value));
        return S_OK;
    case VT_BOOL:
        // Any nonzero value becomes VARIANT_TRUE.
        out = Variant::fromBool(value != 0);
        return S_OK;
    case VT_BSTR:
        out = Variant(BStr::fromQString(QString::number(value)));
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

}  // namespace platform::com
