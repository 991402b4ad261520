/*
 * Implements the exception, the reliability base and the frequency-pair classes. A pair built from
 * two frequencies alone finds its raster step inside the constructor, so that construction either
 * gives a pair whose two frequencies are both multiples of the stored step or throws, and no pair
 * object exists.
 */
#include "common/transmitters/afterthoughts.h"

#include "common/transmitters/strings.h"

namespace NAfterThoughts_ {

TInvalidValueException_::TInvalidValueException_(const QString& message) : m_message(message) {}

// A null pointer gives an empty message rather than being read.
TInvalidValueException_::TInvalidValueException_(const char* message)
    : m_message(QString::fromUtf8(message ? message : ""))
{
}

TInvalidValueException_::~TInvalidValueException_() = default;

IHEXCode_::~IHEXCode_() = default;

THEXCodeBase_::~THEXCodeBase_() = default;

TCoupledFrequencies_::TCoupledFrequencies_(std::int32_t firstFrequency, std::int32_t secondFrequency)
    : m_firstFrequency(firstFrequency), m_secondFrequency(secondFrequency)
{
}

TCoupledFrequencies_::~TCoupledFrequencies_() = default;

TCoupledByRasterFrequencies_::TCoupledByRasterFrequencies_(std::int32_t firstFrequency, std::int32_t secondFrequency)
    : TCoupledFrequencies_(firstFrequency, secondFrequency),
      m_rasterFrequency(CalculateRasterFrequency(firstFrequency, secondFrequency))
{
}

TCoupledByRasterFrequencies_::TCoupledByRasterFrequencies_(ERasterFrequency_ raster, std::int32_t firstFrequency,
                                                           std::int32_t secondFrequency)
    : TCoupledFrequencies_(firstFrequency, secondFrequency), m_rasterFrequency(raster)
{
}

TCoupledByRasterFrequencies_::~TCoupledByRasterFrequencies_() = default;

QString TCoupledByRasterFrequencies_::GetRasterFrequencyCalculationFailedErrorMessage()
{
    return TransmitterCommonString(IDS_RasterFrequencyCalculationFailed);
}

TCoupledByRasterFrequencies_::ERasterFrequency_ TCoupledByRasterFrequencies_::CalculateRasterFrequency(
    std::int32_t firstFrequency, std::int32_t secondFrequency)
{
    // The test is applied to the pair at once: for 10000 and 25000, 10000 % 6250 is 3750, so 6250
    // fails and 5000 is tried.
    const auto fits = [&](std::int32_t step) { return firstFrequency % step == 0 && secondFrequency % step == 0; };
    if (fits(rf6250Hz))
        return rf6250Hz;
    // For 10000 and 25000 both remainders by 5000 are 0, so the step is 5000.
    if (fits(rf5000Hz))
        return rf5000Hz;
    // For 7000 and 25000, 7000 leaves a remainder by both steps, so the pair is refused.
    throw TInvalidValueException_(GetRasterFrequencyCalculationFailedErrorMessage());
}

}  // namespace NAfterThoughts_
