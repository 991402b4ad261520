/*
 * Normalizes the fixed bits and bytes of a bound image, and recognizes an image by its size and
 * model code.
 */
#include "morlitmemorymap.h"

namespace NMorlit_ {

void AdjustMemoryMap(std::span<std::uint8_t> image)
{
    image[SecondFrequencyFlags] &= 0x7F;
    image[Hour24Flags] &= AllZoneBits;
    image[ExitDelayFlags] &= AllZoneBits;
    // Example: 0xFF becomes 0x1F, with bit 3 always on.
    image[InitialStates] = static_cast<std::uint8_t>((image[InitialStates] & 0x1F) | NoZoneBit);
    for (std::size_t at : ClearedBytes)
        image[at] = 0;
    image[ModelCodeOffset] = ModelCode;
}

bool RecognizeImage(std::span<const std::uint8_t> image)
{
    return image.size() >= ImageSize && image[ModelCodeOffset] == ModelCode;
}

}  // namespace NMorlit_
