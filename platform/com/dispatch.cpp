/*
 * Implements the dispatch table's call path and the two bridges between error objects and
 * late-bound exceptions. invoke finds the entry and checks the argument count. It then coerces or
 * moves the arguments into a private vector and runs the handler, turning every exception into
 * DISP_E_EXCEPTION with filled exception information. dispatchResult lets a handler rethrow a
 * member's error object as DispatchError so that invoke reports it. dispatchCall is the client
 * side: it unwraps the member's own code from that information.
 */
#include "platform/com/dispatch.h"

#include <exception>
#include <new>

#include "platform/com/errorinfo.h"

namespace platform::com {

HRESULT DispatchTable::invoke(DISPID id, std::uint16_t flags, std::vector<Variant>& args, Variant* result,
                              ExcepInfo* excep, const QString& source) const
{
    const Entry* entry = nullptr;
    // Kinds are tried in the fixed order method, get, put; with flags 3 (method and get), a method
    // registered under the same number wins over its property get.
    for (std::uint16_t kind : {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT}) {
        if (!(flags & kind)) continue;
        if (auto it = entries_.find({id, kind}); it != entries_.end()) {
            entry = &it->second;
            break;
        }
    }
    if (!entry) return DISP_E_MEMBERNOTFOUND;
    if (args.size() != entry->params.size()) return DISP_E_BADPARAMCOUNT;

    auto fail = [&](HRESULT code, const QString& description) {
        if (excep) *excep = ExcepInfo{code, source, description};
        return DISP_E_EXCEPTION;
    };
    try {
        // Values passed as they are (VT_VARIANT parameters, arrays) keep their identity: an array
        // shared by the caller stays shared; they go back to the caller after the call.
        auto passedAsIs = [&](std::size_t i) {
            return entry->params[i] == VT_VARIANT || (args[i].vt() & VT_ARRAY) != 0;
        };
        // Coerced values go into a fresh vector, so args stay untouched when a later coercion
        // fails. An array argument must match a non-variant declared type exactly, or the call
        // answers DISP_E_TYPEMISMATCH.
        std::vector<Variant> coerced(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (!passedAsIs(i)) {
                if (FAILED(changeType(coerced[i], args[i], entry->params[i]))) return DISP_E_TYPEMISMATCH;
            } else if (entry->params[i] != VT_VARIANT && args[i].vt() != entry->params[i]) {
                return DISP_E_TYPEMISMATCH;
            }
        }
        std::vector<bool> moved(args.size());
        for (std::size_t i = 0; i < args.size(); ++i)
            if ((moved[i] = passedAsIs(i))) coerced[i] = std::move(args[i]);
        // The destructor moves the values back, so this also happens when the handler throws and a
        // catch clause below takes over.
        struct Restore {
            std::vector<Variant>& args;
            std::vector<Variant>& coerced;
            std::vector<bool>& moved;
            ~Restore()
            {
                for (std::size_t i = 0; i < args.size(); ++i)
                    if (moved[i]) args[i] = std::move(coerced[i]);
            }
        } restore{args, coerced, moved};
        Variant local;
        // Without a caller result slot the handler still gets a place to write, and what it writes
        // there is discarded.
        return entry->handler(coerced, result ? result : &local);
    } catch (const DispatchError& e) {
        return fail(e.code, e.description);
    } catch (const std::bad_alloc&) {
        return fail(E_OUTOFMEMORY, QStringLiteral("Недостаточно памяти."));
    } catch (const std::exception& e) {
        // Nothing may leave: a description that cannot be made stays empty.
        QString what;
        try {
            what = QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
        return fail(E_FAIL, what);
    } catch (...) {
        return fail(E_FAIL, QStringLiteral("Непредвиденная ошибка."));
    }
}

HRESULT dispatchResult(HRESULT h)
{
    if (FAILED(h)) {
        if (auto info = takeErrorInfo()) throw DispatchError{h, info->description};
    }
    return h;
}

HRESULT dispatchCall(IDispatch* target, DISPID id, std::uint16_t flags, std::vector<Variant> args, Variant* result,
                     ExcepInfo* excep)
{
    if (!target) return E_POINTER;
    ExcepInfo info;
    const HRESULT h = target->Invoke(id, flags, args, result, &info);
    if (excep) *excep = info;
    if (h == DISP_E_EXCEPTION && FAILED(info.code)) return info.code;
    return h;
}

}  // namespace platform::com
