#pragma once
// Automation value. A VT_ARRAY|VT_UI1 value either owns its array or shares one owned elsewhere
// (the image crosses that way: no copy). Copying a value that owns its array copies the array; a copy
// of a sharing value shares the same array. Clearing releases only what the value owns.
#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "platform/com/unknown.h"
#include "platform/com/vartype.h"

namespace platform::com {

class Variant {
public:
    Variant() = default;
    explicit Variant(std::uint8_t v) : vt_(VT_UI1), i_(v) {}
    explicit Variant(std::int16_t v) : vt_(VT_I2), i_(v) {}
    explicit Variant(std::int32_t v) : vt_(VT_I4), i_(v) {}
    explicit Variant(std::uint32_t v) : vt_(VT_UI4), i_(v) {}
    explicit Variant(BStr s) : vt_(VT_BSTR), s_(std::move(s)) {}
    explicit Variant(IUnknown* p) : vt_(VT_UNKNOWN), unk_(p) { if (unk_) unk_->AddRef(); }
    static Variant fromBool(bool b) { Variant v; v.vt_ = VT_BOOL; v.i_ = b ? VARIANT_TRUE : VARIANT_FALSE; return v; }
    // Takes ownership of the array (destroyed on clear).
    static Variant owningArray(SafeArray* a);
    // Refers to an array owned elsewhere; never destroyed by the value.
    static Variant sharingArray(SafeArray* a);

    Variant(const Variant& o);
    Variant(Variant&& o) noexcept;
    Variant& operator=(const Variant& o);
    Variant& operator=(Variant&& o) noexcept;
    ~Variant() { clear(); }

    void clear();
    VARTYPE vt() const { return vt_; }
    bool isByteArray() const { return vt_ == (VT_ARRAY | VT_UI1); }
    bool ownsArray() const { return owns_; }

    std::uint8_t ui1() const { return static_cast<std::uint8_t>(i_); }
    std::int16_t i2() const { return static_cast<std::int16_t>(i_); }
    std::int32_t i4() const { return static_cast<std::int32_t>(i_); }
    std::uint32_t ui4() const { return static_cast<std::uint32_t>(i_); }
    VARIANT_BOOL boolVal() const { return static_cast<VARIANT_BOOL>(i_); }
    const BStr& bstr() const { return s_; }
    IUnknown* unknown() const { return unk_; }
    SafeArray* array() const { return array_; }

private:
    static Variant arrayValue(SafeArray* a, bool owns);

    VARTYPE vt_ = VT_EMPTY;
    std::int64_t i_ = 0;
    BStr s_;
    IUnknown* unk_ = nullptr;
    SafeArray* array_ = nullptr;
    bool owns_ = false;
};

// Coerces a value to a scalar type (VT_UI1, VT_I2, VT_I4, VT_UI4, VT_BOOL, VT_BSTR from text types);
// VT_VARIANT leaves it as it is. Out of range: DISP_E_OVERFLOW; no coercion: DISP_E_TYPEMISMATCH.
HRESULT changeType(Variant& out, const Variant& in, VARTYPE vt);

}  // namespace platform::com
