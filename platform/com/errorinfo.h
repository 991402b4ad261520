#pragma once
// The per-thread current error object that servers set before returning a failure code.
#include <optional>

#include <QString>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

namespace platform::com {

struct ErrorInfo {
    QString description;
    QString source;
    IID iid;
};

void setErrorInfo(ErrorInfo info);
// Takes the current error object away (the next call answers nothing).
std::optional<ErrorInfo> takeErrorInfo();
void clearErrorInfo();

// Sets the error object and answers `code`.
inline HRESULT reportError(HRESULT code, const QString& description, const QString& source, const IID& iid = {})
{
    setErrorInfo({description, source, iid});
    return code;
}

struct ISupportErrorInfo : IUnknown {
    static constexpr IID iid = makeGuid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
    using Base = IUnknown;
    // S_OK when the interface reports through the error object, S_FALSE otherwise.
    virtual HRESULT InterfaceSupportsErrorInfo(const IID& id) = 0;
};

}  // namespace platform::com
