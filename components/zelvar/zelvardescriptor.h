#pragma once
// The descriptors of the Zelvar panels: a zero default image (binding a zero image gives the
// control's built-in default), recognition by the model and configuration bytes.
#include "common/components/module/devicedescriptor.h"
#include "components/zelvar/zelvarmodel.h"

template <zelvar::EVariant_ Variant>
class TZelvarDeviceDescriptor_ final : public CDeviceDescriptorBase_ {
public:
    using CDeviceDescriptorBase_::CDeviceDescriptorBase_;

protected:
    bool RecognizeSignature(std::span<const std::uint8_t> image) const override
    {
        return zelvar::RecognizeImage(Variant, image);
    }
};

using CZelvar20DeviceDescriptor = TZelvarDeviceDescriptor_<zelvar::EVariant_::Zelvar20>;
using CZelvar15DeviceDescriptor = TZelvarDeviceDescriptor_<zelvar::EVariant_::Zelvar15>;
