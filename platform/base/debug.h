#pragma once
// Debug output channel. Silent unless TARSELSA_DEBUG is set to a non-empty value other than "0";
// then every piece goes to standard error. Never written to a file: image dumps hold access codes.
#include <functional>
#include <string_view>

namespace platform {

void debugOutput(std::string_view text);
// Whether pieces go anywhere (a sink or the environment). Whoever formats a large text asks first.
bool debugEnabled();

// Tests capture the channel; an empty function restores the default.
using DebugSink = std::function<void(std::string_view)>;
void setDebugSink(DebugSink sink);

}  // namespace platform
