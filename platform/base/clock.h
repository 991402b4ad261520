#pragma once
// Monotonic millisecond clock; never wraps. Tests may replace it.
#include <cstdint>
#include <functional>

namespace platform {

std::uint64_t monotonicMilliseconds();

// An empty function restores the real clock.
void setClockForTests(std::function<std::uint64_t()> clock);

}  // namespace platform
