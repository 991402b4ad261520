#pragma once
// The descriptor of the placeholder device: every image is its image, no parameter set is its set.
#include "common/components/module/devicedescriptor.h"

class CBlankUnitDescriptor_ final : public CDeviceDescriptorBase_ {
public:
    using CDeviceDescriptorBase_::CDeviceDescriptorBase_;

    // True for any argument, without looking at it.
    platform::com::HRESULT RecognizeDump(const platform::com::Variant& image,
                                         platform::com::VARIANT_BOOL* result) override;
};
