/*
 * Keeps one error object per thread; each set replaces the previous one, and taking it leaves the
 * slot empty.
 */
#include "platform/com/errorinfo.h"

namespace platform::com {
namespace {
thread_local std::optional<ErrorInfo> t_error;
}

void setErrorInfo(ErrorInfo info) { t_error = std::move(info); }

std::optional<ErrorInfo> takeErrorInfo()
{
    auto e = std::move(t_error);
    t_error.reset();
    return e;
}

void clearErrorInfo() { t_error.reset(); }

}  // namespace platform::com
