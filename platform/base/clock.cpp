#include "platform/base/clock.h"

#include <chrono>
#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
std::function<std::uint64_t()> g_clock;
}  // namespace

std::uint64_t monotonicMilliseconds()
{
    {
        std::lock_guard lock(g_mutex);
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

}  // namespace platform
