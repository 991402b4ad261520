#pragma once
// The descriptor of a device model: the accessors every model answers the same way, its own
// default image, and the recognition of an image or a parameter set with a per-model signature
// test. Plain logic: it never makes a window.
#include <cstdint>
#include <span>

#include "common/components/module/devicemoduletable.h"
#include "interfaces/devicecomponent.h"
#include "platform/com/dispatch.h"
#include "platform/com/errorinfo.h"
#include "platform/com/safearray.h"
#include "platform/com/unknown.h"

class CDeviceDescriptorBase_
    : public platform::com::ComObject<IDeviceDescriptor_, platform::com::ISupportErrorInfo> {
public:
    // Creates and locks the default image (zero bytes or the table's image). Throws
    // std::bad_alloc or std::runtime_error when the array cannot be made; the class factory turns
    // that into a failed creation.
    CDeviceDescriptorBase_(const TDeviceModuleTable_& table, platform::com::ModuleCount* count);

    platform::com::HRESULT Invoke(platform::com::DISPID id, std::uint16_t flags,
                                  std::vector<platform::com::Variant>& args, platform::com::Variant* result,
                                  platform::com::ExcepInfo* excep) override;

    platform::com::HRESULT get_DeviceTitle(platform::com::BStr* title) override;
    platform::com::HRESULT get_DeviceCLSID(platform::com::BStr* clsid) override;
    platform::com::HRESULT get_EepromImageSize(std::int32_t* size) override;
    platform::com::HRESULT get_DefaultMemoryMap(platform::com::Variant* image) override;
    // Not a byte array: DISP_E_TYPEMISMATCH; fewer than EepromImageSize bytes: false; else the
    // model's signature test on the bytes in place.
    platform::com::HRESULT RecognizeDump(const platform::com::Variant& image,
                                         platform::com::VARIANT_BOOL* result) override;
    // Null set, no tag key, no IParamVault_ or no value: false; else the value compared exactly
    // with the tag or the tag set (IsDeviceTag).
    platform::com::HRESULT RecognizeParamVault(platform::com::IUnknown* set,
                                               platform::com::VARIANT_BOOL* result) override;
    platform::com::HRESULT get_DeviceFlags(std::uint32_t* flags) override;

    platform::com::HRESULT InterfaceSupportsErrorInfo(const platform::com::IID& id) override;

    const TDeviceModuleTable_& Table() const { return m_table; }

protected:
    ~CDeviceDescriptorBase_() override;

    // The model's signature test; `image` holds at least EepromImageSize bytes. Default: true.
    virtual bool RecognizeSignature(std::span<const std::uint8_t> image) const;

private:
    void buildDispatch();

    const TDeviceModuleTable_& m_table;
    platform::com::ModuleCount* m_count;
    platform::com::SafeArray* m_defaultImage = nullptr;
    platform::com::DispatchTable m_dispatch;
};
