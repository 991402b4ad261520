#pragma once
// Helpers of the Morlit-2M tests.
#include <array>

#include <QString>

#include "morlit2mtouchmemorykeys.h"

namespace morlit2mtest {

// The text of the conversion error that `f` throws; empty when it throws none.
template <class F>
QString errorOf(F&& f)
{
    try {
        f();
    } catch (const IHEXCode_::THEXCodeConversionError_& e) {
        return e.Message();
    }
    return QString();
}

// The slot text of a key whose ROM code starts with these seven bytes (family code first).
inline QString keyText(std::array<std::uint8_t, 7> rom)
{
    std::uint8_t slot[8] = {0, rom[6], rom[5], rom[4], rom[3], rom[2], rom[1], rom[0]};
    slot[0] = TMorlit2MTouchMemoryKeysHEXCode_::KeyChecksum(slot);
    return TMorlit2MTouchMemoryKeysHEXCode_::KeyText(slot);
}

}  // namespace morlit2mtest
