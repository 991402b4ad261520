// The Helvo in-process server: the coclass PindrelFrequencyHEXCode (CPindrelFrequencyHEXCode_) over the
// frequency-code core, and the module's entry points.
#include <algorithm>

#include "helvo/frequencycode.h"
#include "helvo/helvo.h"
#include "platform/com.h"

using namespace platform::com;
using namespace HelvoLib;

namespace {

// Counts live objects: each constructor increments it, each destructor decrements it, and the
// module macro at the end is handed it.
ModuleCount g_count;

const QString kNotByteArray = QStringLiteral("HEX-код должен быть байтовым массивом.");
const QString kNullArray = QStringLiteral("HEX-код содержит нулевой указатель.");
// The %1 is filled with helvo::kCodeLength when a byte array of another length is put.
const QString kWrongLength = QStringLiteral("HEX-код должен состоять из %1 байтов.");
const QString kBadText = QStringLiteral("Строковое представление HEX-кода должно иметь вид %1, где X - шестнадцатиричная "
                                        "цифра.");

// Returns the ProgID the registry holds for the class, or kProgId when that lookup comes back
// empty.
QString errorSource()
{
    const QString registered = progIdFromClsid(CLSID_PindrelFrequencyHEXCode);
    return registered.isEmpty() ? QString::fromLatin1(kProgId) : registered;
}

// Every rejection goes through here, so the error object names the same source that Invoke passes
// for dispatch errors.
HRESULT fail(HRESULT code, const QString& description) { return reportError(code, description, errorSource()); }

// Copies the code into a new VT_UI1 array with lower bound 0, wrapped in a Variant that owns it; a
// failed allocation throws std::bad_alloc.
Variant byteArray(const helvo::TCode_& code)
{
    SafeArray* array = nullptr;
    if (FAILED(safeArrayCreate(VT_UI1, 0, std::uint32_t(code.size()), &array))) throw std::bad_alloc();
    std::copy(code.begin(), code.end(), static_cast<std::uint8_t*>(array->data));
    return Variant::owningArray(array);
}

class CPindrelFrequencyHEXCode_ final : public ComObject<IFrequencyHEXCode2_, ISupportErrorInfo> {
public:
    // The default 146 MHz is looked up first, and then each DISPID is bound to the typed method
    // for its get or put.
    CPindrelFrequencyHEXCode_()
    {
        g_count.increment();
        if (auto code = helvo::CodeOfFrequency(m_frequency)) m_code = *code;
        m_dispatch.add(DISPID_HexCode, DISPATCH_PROPERTYGET, {}, [this](std::vector<Variant>&, Variant* r) {
            return dispatchResult(get_HexCode(r));
        });
        m_dispatch.add(DISPID_HexCode, DISPATCH_PROPERTYPUT, {VT_VARIANT}, [this](std::vector<Variant>& a, Variant*) {
            return dispatchResult(put_HexCode(a[0]));
        });
        // The text is moved into the result even when the call failed, so the caller then receives
        // a default-constructed BStr.
        m_dispatch.add(DISPID_StringRepresentation, DISPATCH_PROPERTYGET, {}, [this](std::vector<Variant>&, Variant* r) {
            BStr text;
            const HRESULT h = dispatchResult(get_StringRepresentation(&text));
            *r = Variant(std::move(text));
            return h;
        });
        m_dispatch.add(DISPID_StringRepresentation, DISPATCH_PROPERTYPUT, {VT_BSTR},
                       [this](std::vector<Variant>& a, Variant*) { return dispatchResult(put_StringRepresentation(a[0].bstr())); });
        m_dispatch.add(DISPID_Frequency, DISPATCH_PROPERTYGET, {}, [this](std::vector<Variant>&, Variant* r) {
            std::int32_t frequency = 0;
            const HRESULT h = dispatchResult(get_Frequency(&frequency));
            *r = Variant(frequency);
            return h;
        });
        m_dispatch.add(DISPID_Frequency, DISPATCH_PROPERTYPUT, {VT_I4},
                       [this](std::vector<Variant>& a, Variant*) { return dispatchResult(put_Frequency(a[0].i4())); });
        m_dispatch.add(DISPID_RetrainingNeeded, DISPATCH_PROPERTYGET, {}, [this](std::vector<Variant>&, Variant* r) {
            VARIANT_BOOL needed = VARIANT_FALSE;
            const HRESULT h = dispatchResult(get_RetrainingNeeded(&needed));
            *r = Variant::fromBool(needed != VARIANT_FALSE);
            return h;
        });
    }
    ~CPindrelFrequencyHEXCode_() override { g_count.decrement(); }

    HRESULT get_HexCode(Variant* pVal) override
    {
        // A null out-pointer is refused with E_POINTER before the guarded body runs, and fail is
        // not called.
        if (!pVal) return E_POINTER;
        return guardedMember([&] {
            *pVal = byteArray(m_code);
            return S_OK;
        });
    }

    HRESULT put_HexCode(const Variant& newVal) override
    {
        return guardedMember([&] {
            const SafeArray* array = newVal.array();
            // Checks run in order: type, then null data, then length, then checksum. The first
            // failure returns and leaves m_code and m_frequency unchanged.
            if (!newVal.isByteArray() || (array && array->vt != VT_UI1)) return fail(E_INVALIDARG, kNotByteArray);
            if (!array || (array->count && !array->data)) return fail(E_INVALIDARG, kNullArray);
            if (array->count != helvo::kCodeLength)
                return fail(E_INVALIDARG, kWrongLength.arg(helvo::kCodeLength));
            helvo::TCode_ code;
            std::copy_n(static_cast<const std::uint8_t*>(array->data), code.size(), code.begin());
            if (!helvo::ChecksumMatches(code)) return fail(E_INVALIDARG, helvo::ChecksumMismatchMessage());
            m_code = code;
            // The new code's frequency is not looked up here; -1 marks it unknown until
            // get_Frequency finds it in the table.
            m_frequency = -1;
            return S_OK;
        });
    }

    HRESULT get_StringRepresentation(BStr* pVal) override
    {
        if (!pVal) return E_POINTER;
        return guardedMember([&] {
            *pVal = BStr::fromQString(helvo::StringRepresentation(m_code));
            return S_OK;
        });
    }

    HRESULT put_StringRepresentation(const BStr& newVal) override
    {
        return guardedMember([&] {
            const auto code = helvo::ParseStringRepresentation(newVal.toQString());
            if (!code) return fail(E_INVALIDARG, kBadText.arg(QStringLiteral("XX-XX-XX-XX-XX")));
            // Parsed bytes go back through put_HexCode, so well-formed text with a wrong checksum
            // fails there with the checksum message.
            return put_HexCode(byteArray(*code));
        });
    }

    HRESULT get_Frequency(std::int32_t* pVal) override
    {
        if (!pVal) return E_POINTER;
        return guardedMember([&] {
            // The reverse lookup runs on every read, so a code with a valid checksum that
            // put_HexCode accepted but the table lacks fails here with E_FAIL.
            const auto frequency = helvo::FrequencyOfCode(m_code);
            if (!frequency) return fail(E_FAIL, helvo::FrequencyNotFoundMessage());
            m_frequency = *frequency;
            *pVal = m_frequency;
            return S_OK;
        });
    }

    HRESULT put_Frequency(std::int32_t newVal) override
    {
        return guardedMember([&] {
            // Only frequencies present in the table are accepted, e.g. 146000000; a value between
            // grid points fails with E_INVALIDARG and a message naming it.
            const auto code = helvo::CodeOfFrequency(newVal);
            if (!code) return fail(E_INVALIDARG, helvo::CodeNotGeneratedMessage(newVal));
            m_code = *code;
            m_frequency = newVal;
            return S_OK;
        });
    }

    HRESULT get_RetrainingNeeded(VARIANT_BOOL* pVal) override
    {
        if (!pVal) return E_POINTER;
        return guardedMember([&] {
            // A code outside the table needs retuning, and the failed lookup leaves its error object set.
            const int r = ((m_code[0] << 8) | m_code[1]) >> 2;
            std::int32_t frequency = 0;
            // An R of zero returns false with no lookup. Otherwise a failed get_Frequency counts
            // as needing retraining, and a successful one also caches the frequency in
            // m_frequency.
            const bool needed = r != 0 && (FAILED(get_Frequency(&frequency)) || helvo::RetrainingNeeded(m_code));
            *pVal = needed ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        });
    }

    HRESULT Invoke(DISPID id, std::uint16_t flags, std::vector<Variant>& args, Variant* result,
                   ExcepInfo* excep) override
    {
        return guardedMember([&] { return m_dispatch.invoke(id, flags, args, result, excep, errorSource()); });
    }

    // Every interface of the chain reports through the error object.
    HRESULT InterfaceSupportsErrorInfo(const IID& id) override
    {
        // Only these three IIDs answer S_OK; any other IID gets S_FALSE.
        return id == IHEXCode_::iid || id == IFrequencyHEXCode_::iid || id == IFrequencyHEXCode2_::iid ? S_OK
                                                                                                      : S_FALSE;
    }

private:
    DispatchTable m_dispatch;
    // The constructor body reads this after the initializer has run, to pick the starting code.
    std::int32_t m_frequency = 146'000'000;  // -1 when not known
    helvo::TCode_ m_code{};
};

ServerRegistration serverRegistration()
{
    return oneClassServer(CLSID_PindrelFrequencyHEXCode, QStringLiteral("PindrelFrequencyHEXCode"), kProgId,
                          kVersionIndependentProgId, APPID_Helvo, QStringLiteral("Helvo"), LIBID_HelvoLib,
                          QStringLiteral("1.2"));
}

}  // namespace

TARSELSA_SERVER_MODULE(CLSID_PindrelFrequencyHEXCode, CPindrelFrequencyHEXCode_, g_count, serverRegistration)
