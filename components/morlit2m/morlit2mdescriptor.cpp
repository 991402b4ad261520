/*
 * Recognizes a Morlit-2M image through NMorlit2M_::RecognizeImage.
 */
#include "morlit2mdescriptor.h"

#include "morlit2mmemorymap.h"

bool CMorlit2MDescriptor_::RecognizeSignature(std::span<const std::uint8_t> image) const
{
    return NMorlit2M_::RecognizeImage(image);
}
