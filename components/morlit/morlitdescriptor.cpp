/*
 * Recognizes a Morlit image by deferring to NMorlit_::RecognizeImage.
 */
#include "morlitdescriptor.h"

#include "morlitmemorymap.h"

bool CMorlitDescriptor_::RecognizeSignature(std::span<const std::uint8_t> image) const
{
    return NMorlit_::RecognizeImage(image);
}
