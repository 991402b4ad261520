#pragma once
// The descriptor of a GSM transmitter: a 512-byte image is the model's when bytes 510 and 511 hold
// 0xAA and the model byte.
#include "common/components/module/devicedescriptor.h"
#include "components/gsm/gsmmodel.h"
#include "components/gsm/gsmmodules.h"

template <gsm::EGsmModel_ Model>
class TPindrelGsmDeviceDescriptor_ final : public CDeviceDescriptorBase_ {
public:
    using CDeviceDescriptorBase_::CDeviceDescriptorBase_;

protected:
    bool RecognizeSignature(std::span<const std::uint8_t> image) const override
    {
        return gsm::HasSignature(Model, image);
    }
};

using CPindrelGsm30DeviceDescriptor = TPindrelGsmDeviceDescriptor_<gsm::EGsmModel_::Gsm30>;
using CPindrelGsm20DeviceDescriptor = TPindrelGsmDeviceDescriptor_<gsm::EGsmModel_::Gsm20>;
using CPindrelGsm12DeviceDescriptor = TPindrelGsmDeviceDescriptor_<gsm::EGsmModel_::Gsm12>;
using CPindrelGsm11DeviceDescriptor = TPindrelGsmDeviceDescriptor_<gsm::EGsmModel_::Gsm11>;
using CPindrelGSM10Descriptor = TPindrelGsmDeviceDescriptor_<gsm::EGsmModel_::Gsm10>;
