/*
 * Makes one descriptor class per radio model by passing that model's signature test as a template
 * argument. RecognizeSignature calls the test on the image, and everything else comes from
 * CDeviceDescriptorBase_.
 */
#pragma once
// The descriptors of the five radio transmitters: the common descriptor with the model's
// signature test.
#include <cstdint>
#include <span>

#include "common/components/module/devicedescriptor.h"
#include "radiomodels.h"

namespace radio {

template <bool (*Signature)(std::span<const std::uint8_t>)>
class TRadioDescriptor_ final : public CDeviceDescriptorBase_ {
public:
    using CDeviceDescriptorBase_::CDeviceDescriptorBase_;

protected:
    // The span's size is not checked here; each signature test indexes the image directly.
    bool RecognizeSignature(std::span<const std::uint8_t> image) const override { return Signature(image); }
};

}  // namespace radio

using CPindrelSADescriptor_ = radio::TRadioDescriptor_<radio::IsStandAloneImage>;
using CPindrelVDescriptor_ = radio::TRadioDescriptor_<radio::IsPindrelVImage>;
using CPindrelUDescriptor_ = radio::TRadioDescriptor_<radio::IsPindrelUImage>;
using CPindrelDescriptor_ = radio::TRadioDescriptor_<radio::IsPindrelImage>;
using CNeoTransmitterDescriptor_ = radio::TRadioDescriptor_<radio::IsNeoTransmitterImage>;
