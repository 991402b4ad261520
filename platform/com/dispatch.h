#pragma once
// Late-bound calls by member number. Arguments are passed first to last. A member that fails with a
// description answers DISP_E_EXCEPTION and fills ExcepInfo (its `code` is the member's own code).
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QString>

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace platform::com {

using DISPID = std::int32_t;

enum : std::uint16_t {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
    DISPATCH_PROPERTYPUT = 4,
};

struct ExcepInfo {
    HRESULT code = S_OK;
    QString source;
    QString description;
};

struct IDispatch : IUnknown {
    static constexpr IID iid = makeGuid("{00020400-0000-0000-C000-000000000046}");
    using Base = IUnknown;
    virtual HRESULT Invoke(DISPID id, std::uint16_t flags, std::vector<Variant>& args, Variant* result,
                           ExcepInfo* excep) = 0;
};

// Thrown by a dispatch member to fail with a code and a description.
struct DispatchError {
    HRESULT code;
    QString description;
};

// A table of members by number and call kind, with the declared argument types. Invoke coerces
// every argument (a long to a byte, for instance) and keeps every exception inside.
class DispatchTable {
public:
    using Handler = std::function<HRESULT(std::vector<Variant>& args, Variant* result)>;

    void add(DISPID id, std::uint16_t kind, std::vector<VARTYPE> params, Handler handler)
    {
        entries_[{id, kind}] = Entry{std::move(params), std::move(handler)};
    }

    HRESULT invoke(DISPID id, std::uint16_t flags, std::vector<Variant>& args, Variant* result, ExcepInfo* excep,
                   const QString& source = {}) const;

private:
    struct Entry {
        std::vector<VARTYPE> params;
        Handler handler;
    };
    std::map<std::pair<DISPID, std::uint16_t>, Entry> entries_;
};

// Runs a server member's body and keeps every exception inside: E_OUTOFMEMORY or E_FAIL.
template <class F>
HRESULT guardedMember(F&& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// For a DispatchTable handler that calls a member of its object: a failure that set the error object
// becomes the late-bound call's exception information (thrown as DispatchError); else `h` itself.
HRESULT dispatchResult(HRESULT h);

// Client side: calls a member and, when it failed with exception information, answers that
// information's code (the description lands in `excep` when given).
HRESULT dispatchCall(IDispatch* target, DISPID id, std::uint16_t flags, std::vector<Variant> args,
                     Variant* result = nullptr, ExcepInfo* excep = nullptr);

}  // namespace platform::com
