/*
 * Stopwatch on the platform monotonic clock; elapsed time reads zero if the clock is behind the
 * start.
 */
#include "eepromimage/timer.h"

#include "platform/base/clock.h"

void TTimer_::Reset()
{
    m_start = platform::monotonicMilliseconds();
}

std::uint64_t TTimer_::GetMilliseconds() const
{
    const std::uint64_t now = platform::monotonicMilliseconds();
    return now >= m_start ? now - m_start : 0;
}
