#pragma once
// The base Morlit descriptor: at least 256 bytes with the model code 3 in byte 123; a parameter set
// whose "Transmitter" is "Pindrel Morlit" exactly.
#include "common/components/module/devicedescriptor.h"

class CMorlitDescriptor_ final : public CDeviceDescriptorBase_ {
public:
    using CDeviceDescriptorBase_::CDeviceDescriptorBase_;

protected:
    bool RecognizeSignature(std::span<const std::uint8_t> image) const override;
};
