/*
 * Implements the device descriptor from a module's table. The constructor builds the late-bound
 * dispatch table and a byte array holding the default image. That array stays locked for the
 * object's life and is unlocked and destroyed in the destructor, and the module count rises and
 * falls with the object. Late-bound calls reach the same accessors through Invoke, and a failed
 * accessor there becomes a thrown DispatchError.
 */
#include "common/components/module/devicedescriptor.h"
#include "common/components/module/guarded.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "interfaces/paramvault.h"

using namespace platform::com;
using devicemodule::guarded;
using devicemodule::text;

namespace {

// A failed accessor fails the late-bound call with its own code.
HRESULT checked(HRESULT h)
{
    // Throws a DispatchError carrying the accessor's failure code and an empty text; success
    // codes, S_FALSE included, are returned unchanged.
    if (FAILED(h))
        throw DispatchError{h, QString()};
    return h;
}

}  // namespace

CDeviceDescriptorBase_::CDeviceDescriptorBase_(const TDeviceModuleTable_& table, ModuleCount* count)
    : m_table(table), m_count(count)
{
    buildDispatch();
    // A zero or negative size is refused before the unsigned cast below could turn it into a huge
    // array size.
    if (m_table.eepromImageSize <= 0)
        throw std::runtime_error("device descriptor: no image size");
    const auto size = static_cast<std::uint32_t>(m_table.eepromImageSize);
    SafeArray* array = nullptr;
    const HRESULT created = safeArrayCreate(VT_UI1, 0, size, &array);
    // Out of memory becomes std::bad_alloc; every other creation failure becomes
    // std::runtime_error.
    if (created == E_OUTOFMEMORY)
        throw std::bad_alloc();
    if (FAILED(created) || !array)
        throw std::runtime_error("device descriptor: the default image cannot be created");
    std::int32_t lower = 0;
    std::int32_t upper = -1;
    // The lock keeps the data pointer valid, and the bounds must span exactly eepromImageSize
    // elements: lower 0 and upper 255 for a size of 256.
    if (FAILED(safeArrayLock(array)) || FAILED(safeArrayGetLBound(array, 1, &lower)) ||
        FAILED(safeArrayGetUBound(array, 1, &upper)) || upper - lower + 1 != m_table.eepromImageSize) {
        // A lock taken before a failed bounds check is released before the array is destroyed.
        if (array->locks)
            safeArrayUnlock(array);
        safeArrayDestroy(array);
        throw std::runtime_error("device descriptor: the bounds of the default image cannot be read");
    }
    auto* bytes = static_cast<std::uint8_t*>(array->data);
    // The array is zero-filled, then the table's image is copied up to the array size. A 4-byte
    // default image in a 16-byte array leaves bytes 4 to 15 zero, and a longer image is cut at 16.
    std::memset(bytes, 0, size);
    std::copy_n(m_table.defaultImage.begin(), std::min<std::size_t>(m_table.defaultImage.size(), size), bytes);
    m_defaultImage = array;
    // The count rises only after every step has succeeded, so a constructor that throws never
    // changes it.
    if (m_count)
        m_count->increment();
}

CDeviceDescriptorBase_::~CDeviceDescriptorBase_()
{
    // Releases the lock taken in the constructor before destroying the array.
    safeArrayUnlock(m_defaultImage);
    safeArrayDestroy(m_defaultImage);
    if (m_count)
        m_count->decrement();
}

void CDeviceDescriptorBase_::buildDispatch()
{
    // Each entry forwards to the early-bound accessor, so both paths answer alike; property gets
    // take no argument, and the two methods take one VARIANT.
    m_dispatch.add(DISPID_DeviceDescriptor_DeviceTitle, DISPATCH_PROPERTYGET, {}, [this](auto&, Variant* r) {
        BStr s;
        checked(get_DeviceTitle(&s));
        *r = Variant(std::move(s));
        return S_OK;
    });
    m_dispatch.add(DISPID_DeviceDescriptor_DeviceCLSID, DISPATCH_PROPERTYGET, {}, [this](auto&, Variant* r) {
        BStr s;
        checked(get_DeviceCLSID(&s));
        *r = Variant(std::move(s));
        return S_OK;
    });
    m_dispatch.add(DISPID_DeviceDescriptor_EepromImageSize, DISPATCH_PROPERTYGET, {}, [this](auto&, Variant* r) {
        std::int32_t size = 0;
        checked(get_EepromImageSize(&size));
        *r = Variant(size);
        return S_OK;
    });
    m_dispatch.add(DISPID_DeviceDescriptor_DefaultMemoryMap, DISPATCH_PROPERTYGET, {},
                   [this](auto&, Variant* r) { return checked(get_DefaultMemoryMap(r)); });
    m_dispatch.add(DISPID_DeviceDescriptor_RecognizeDump, DISPATCH_METHOD, {VT_VARIANT},
                   [this](std::vector<Variant>& a, Variant* r) {
                       VARIANT_BOOL answer = VARIANT_FALSE;
                       // Any VARIANT_BOOL other than VARIANT_FALSE becomes a true boolean Variant.
                       checked(RecognizeDump(a[0], &answer));
                       *r = Variant::fromBool(answer != VARIANT_FALSE);
                       return S_OK;
                   });
    m_dispatch.add(DISPID_DeviceDescriptor_RecognizeParamVault, DISPATCH_METHOD, {VT_VARIANT},
                   [this](std::vector<Variant>& a, Variant* r) {
                       VARIANT_BOOL answer = VARIANT_FALSE;
                       // The VARIANT argument is converted by devicemodule::parameterSetArgument
                       // into the set handed to RecognizeParamVault.
                       checked(RecognizeParamVault(devicemodule::parameterSetArgument(a[0]), &answer));
                       *r = Variant::fromBool(answer != VARIANT_FALSE);
                       return S_OK;
                   });
    m_dispatch.add(DISPID_DeviceDescriptor_DeviceFlags, DISPATCH_PROPERTYGET, {}, [this](auto&, Variant* r) {
        std::uint32_t flags = 0;
        checked(get_DeviceFlags(&flags));
        *r = Variant(flags);
        return S_OK;
    });
}

HRESULT CDeviceDescriptorBase_::Invoke(DISPID id, std::uint16_t flags, std::vector<Variant>& args, Variant* result,
                                       ExcepInfo* excep)
{
    ComPtr<CDeviceDescriptorBase_> keepAlive(this);
    // The source text is made before the table's own guard takes over.
    return guarded([&] { return m_dispatch.invoke(id, flags, args, result, excep, text(m_table.descriptorProgId)); });
}

HRESULT CDeviceDescriptorBase_::get_DeviceTitle(BStr* title)
{
    if (!title)
        return E_POINTER;
    return guarded([&] {
        *title = BStr(std::u16string(m_table.deviceTitle));
        return S_OK;
    });
}

HRESULT CDeviceDescriptorBase_::get_DeviceCLSID(BStr* clsid)
{
    if (!clsid)
        return E_POINTER;
    return guarded([&] {
        *clsid = BStr::fromUtf8(m_table.controlClsid.toString());
        return S_OK;
    });
}

HRESULT CDeviceDescriptorBase_::get_EepromImageSize(std::int32_t* size)
{
    if (!size)
        return E_POINTER;
    *size = m_table.eepromImageSize;
    return S_OK;
}

HRESULT CDeviceDescriptorBase_::get_DefaultMemoryMap(Variant* image)
{
    if (!image)
        return E_POINTER;
    *image = Variant::sharingArray(m_defaultImage);
    return S_OK;
}

HRESULT CDeviceDescriptorBase_::RecognizeDump(const Variant& image, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    if (!image.isByteArray())
        return DISP_E_TYPEMISMATCH;
    const SafeArray* a = image.array();
    // A null array passes this check and answers false below; more than one dimension or any
    // element type other than single bytes is a type mismatch.
    if (a && (a->dimensions != 1 || a->vt != VT_UI1 || a->elementSize != 1))
        return DISP_E_TYPEMISMATCH;
    // A short image is not an error: 200 bytes for a 256-byte model answers false with S_OK.
    if (!a || !a->data || a->count < static_cast<std::uint32_t>(m_table.eepromImageSize))
        return S_OK;
    return guarded([&] {
        // The span covers all count bytes, not just eepromImageSize, so the signature test sees
        // any extra bytes too.
        const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(a->data), a->count);
        *result = RecognizeSignature(bytes) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

bool CDeviceDescriptorBase_::RecognizeSignature(std::span<const std::uint8_t>) const
{
    // The base accepts every image long enough; a model overrides this to test its own signature.
    return true;
}

HRESULT CDeviceDescriptorBase_::RecognizeParamVault(IUnknown* set, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    // A table without a tag key never recognizes a set.
    if (!set || m_table.tagKey.empty())
        return S_OK;
    return guarded([&] {
        ComPtr<IParamVault_> vault;
        // A set without IParamVault_ answers false with S_OK rather than an error.
        if (FAILED(set->QueryInterface(IParamVault_::iid, vault.putVoid())) || !vault)
            return S_OK;
        BStr value;
        // A failed read or a null value also answers false.
        if (SUCCEEDED(vault->get_ParameterValue(BStr(std::u16string(m_table.tagKey)), &value)) && !value.isNull() &&
            IsDeviceTag(m_table, value.view()))
            *result = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT CDeviceDescriptorBase_::get_DeviceFlags(std::uint32_t* flags)
{
    if (!flags)
        return E_POINTER;
    *flags = m_table.deviceFlags;
    return S_OK;
}

HRESULT CDeviceDescriptorBase_::InterfaceSupportsErrorInfo(const IID& id)
{
    // Only IDeviceDescriptor_ reports rich error info; every other interface answers S_FALSE.
    return id == IDeviceDescriptor_::iid ? S_OK : S_FALSE;
}
