#pragma once
// The Helvo server's identity and interfaces, for clients that create PindrelFrequencyHEXCode by
// class id or ProgID. These are automation interfaces; they are not the HEX-code classes of the
// component libraries that share their names.
#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"
#include "platform/com/vartype.h"

namespace HelvoLib {

using platform::com::makeGuid;

// "HEX-код частоты для радиопередатчика Pindrel-H."
inline constexpr platform::com::CLSID CLSID_PindrelFrequencyHEXCode = makeGuid("{39268925-A012-43AA-954F-B86ECAB9E16F}");
inline constexpr platform::com::Guid LIBID_HelvoLib = makeGuid("{01ADD166-91A5-4D09-BE9D-2227F9BB68C4}");
inline constexpr platform::com::Guid APPID_Helvo = makeGuid("{7F59D403-67E4-445E-A683-3C8A3BEEDC9A}");
inline constexpr const char* kProgId = "Brondal.Helvo.PindrelFrequencyHEXCode.1";
inline constexpr const char* kVersionIndependentProgId = "Brondal.Helvo.PindrelFrequencyHEXCode";

enum : platform::com::DISPID {
    DISPID_HexCode = 1,
    DISPID_StringRepresentation = 2,
    DISPID_Frequency = 3,
    DISPID_RetrainingNeeded = 4,
};

// "HEX-код."
struct IHEXCode_ : platform::com::IDispatch {
    static constexpr platform::com::IID iid = makeGuid("{F5297263-DCC6-4207-A80E-3C7F64DACE15}");
    using Base = platform::com::IDispatch;
    // "Возвращает массив байтов, представляющий собою HEX-код." A copy, VT_ARRAY | VT_UI1.
    virtual platform::com::HRESULT get_HexCode(platform::com::Variant* pVal) = 0;
    // "Устанавливает массив байтов, представляющий собою HEX-код." Five bytes, the fifth the checksum.
    virtual platform::com::HRESULT put_HexCode(const platform::com::Variant& newVal) = 0;
    // "Возвращает строковое представление HEX-кода в виде XX-XX-...-XX, где X - шестнадцатиричная
    // цифра." Lower-case hex.
    virtual platform::com::HRESULT get_StringRepresentation(platform::com::BStr* pVal) = 0;
    // "Устанавливает строковое представление HEX-кода в виде XX-XX-...-XX, где X - шестнадцатиричная
    // цифра." One or two hex digits of either case per byte, hyphens between, nothing else.
    virtual platform::com::HRESULT put_StringRepresentation(const platform::com::BStr& newVal) = 0;
};

// "HEX-код частоты."
struct IFrequencyHEXCode_ : IHEXCode_ {
    static constexpr platform::com::IID iid = makeGuid("{86957358-277E-46A5-8020-5F519714D791}");
    using Base = IHEXCode_;
    // "Возвращает значение частоты в Гц." The code's reference-table entry; E_FAIL when it has none.
    virtual platform::com::HRESULT get_Frequency(std::int32_t* pVal) = 0;
    // "Устанавливает значение частоты в Гц." A frequency of the reference table; E_INVALIDARG for others.
    virtual platform::com::HRESULT put_Frequency(std::int32_t newVal) = 0;
};

// "HEX-код частоты." (the default interface)
struct IFrequencyHEXCode2_ : IFrequencyHEXCode_ {
    static constexpr platform::com::IID iid = makeGuid("{29413331-5C88-4E77-9F9E-262E5F566120}");
    using Base = IFrequencyHEXCode_;
    // Whether the transmitter needs manual retuning to work at the code's frequency.
    virtual platform::com::HRESULT get_RetrainingNeeded(platform::com::VARIANT_BOOL* pVal) = 0;
};

}  // namespace HelvoLib
