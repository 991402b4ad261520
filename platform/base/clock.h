#pragma once
// Monotonic millisecond clock; never wraps. Tests may replace it.
#include <cstdint>
#include <functional>

namespace platform {

std::uint64_t monotonicMilliseconds();

// An empty function restores the real clock.
void setClockForTests(std::function<std::uint64_t()> clock);

// The computer's local date and time (month 1..12, day 1..31, hour 0..23). Tests may replace it.
struct LocalDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
LocalDateTime localDateTime();
// An empty function restores the real clock.
void setLocalDateTimeForTests(std::function<LocalDateTime()> clock);

}  // namespace platform
