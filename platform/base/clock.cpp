/*
 * Gives a monotonic millisecond count and the local calendar time, each replaceable by a test
 * function kept under one mutex. An empty function falls back to the system clocks.
 */
#include "platform/base/clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
std::function<std::uint64_t()> g_clock;
std::function<LocalDateTime()> g_localClock;
}  // namespace

std::uint64_t monotonicMilliseconds()
{
    {
        std::lock_guard lock(g_mutex);
        // The test function runs with the lock held, so it must not call these functions or the
        // setters; std::mutex is not recursive.
        if (g_clock)
            return g_clock();
    }
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void setClockForTests(std::function<std::uint64_t()> clock)
{
    std::lock_guard lock(g_mutex);
    g_clock = std::move(clock);
}

LocalDateTime localDateTime()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_localClock)
            return g_localClock();
    }
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    // If the time cannot be split into local fields, a value-initialized LocalDateTime is
    // returned.
    if (!localtime_r(&now, &t))
        return {};
    // std::tm counts years from 1900 and months from 0, so tm_mon 0 becomes month 1.
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

void setLocalDateTimeForTests(std::function<LocalDateTime()> clock)
{
    std::lock_guard lock(g_mutex);
    g_localClock = std::move(clock);
}

}  // namespace platform
