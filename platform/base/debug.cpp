/*
 * Serializes debug text under one mutex. An installed sink takes every piece. Without a sink, text
 * reaches standard error only while the environment switch is on, and that switch is read once per
 * process.
 */
#include "platform/base/debug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
DebugSink g_sink;

bool enabledByEnvironment()
{
    // The variable is read on first use only, so setting it later has no effect; an empty value or
    // "0" keeps output off.
    static const bool enabled = [] {
        const char* v = std::getenv("TARSELSA_DEBUG");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return enabled;
}
}  // namespace

void debugOutput(std::string_view text)
{
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        g_sink(text);
        return;
    }
    if (enabledByEnvironment()) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
}

bool debugEnabled()
{
    std::lock_guard lock(g_mutex);
    return g_sink || enabledByEnvironment();
}

void setDebugSink(DebugSink sink)
{
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

}  // namespace platform
