#pragma once
// Stopwatch in milliseconds on the monotonic clock; it never wraps.
#include <cstdint>

class TTimer_ {
public:
    TTimer_() { Reset(); }
    void Reset();
    // Milliseconds since the last reset.
    std::uint64_t GetMilliseconds() const;

private:
    std::uint64_t m_start = 0;
};
