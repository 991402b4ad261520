#pragma once
// The Morlit-2M descriptor: at least 256 bytes starting with "Mor-2Mv100"; a parameter set whose
// "DeviceType" is "Morlit-2M" exactly.
#include "common/components/module/devicedescriptor.h"

class CMorlit2MDescriptor_ final : public CDeviceDescriptorBase_ {
public:
    using CDeviceDescriptorBase_::CDeviceDescriptorBase_;

protected:
    bool RecognizeSignature(std::span<const std::uint8_t> image) const override;
};
