/*
 * Forces the signature and a cleared key window onto an image, and recognizes an image by its
 * signature; images shorter than ImageSize are left unchanged or refused.
 */
#include "morlit2mmemorymap.h"

#include <algorithm>
#include <cstring>

namespace NMorlit2M_ {

void AdjustMemoryMap(std::span<std::uint8_t> image)
{
    if (image.size() < ImageSize)
        return;
    std::memcpy(image.data(), Signature, SignatureSize);
    std::fill(image.begin() + KeyWindow, image.begin() + ImageSize, std::uint8_t(0xFF));
}

bool RecognizeImage(std::span<const std::uint8_t> image)
{
    return image.size() >= ImageSize && std::memcmp(image.data(), Signature, SignatureSize) == 0;
}

}  // namespace NMorlit2M_
