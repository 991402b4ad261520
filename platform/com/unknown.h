#pragma once
// The object contract: QueryInterface and reference counts, a smart pointer, a reference-counted
// implementation base and class factories.
#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

namespace platform::com {

struct IUnknown {
    static constexpr IID iid = makeGuid("{00000000-0000-0000-C000-000000000046}");
    virtual HRESULT QueryInterface(const IID& id, void** out) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    static constexpr IID iid = makeGuid("{00000001-0000-0000-C000-000000000046}");
    using Base = IUnknown;
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& id, void** out) = 0;
    virtual HRESULT LockServer(bool lock) = 0;
};

// Owning interface pointer.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    explicit ComPtr(T* p, bool addRef = true) : p_(p)
    {
        if (p_ && addRef) p_->AddRef();
    }
    ComPtr(const ComPtr& o) : p_(o.p_)
    {
        if (p_) p_->AddRef();
    }
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
        requires std::derived_from<U, T>
    ComPtr(const ComPtr<U>& o) : p_(o.get())
    {
        if (p_) p_->AddRef();
    }
    ~ComPtr() { reset(); }

    ComPtr& operator=(const ComPtr& o)
    {
        ComPtr(o).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& o) noexcept
    {
        ComPtr(std::move(o)).swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    void reset()
    {
        if (auto* p = std::exchange(p_, nullptr)) p->Release();
    }
    // Takes over a pointer that already carries a reference.
    void attach(T* p)
    {
        reset();
        p_ = p;
    }
    T* detach() { return std::exchange(p_, nullptr); }
    void swap(ComPtr& o) noexcept { std::swap(p_, o.p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Out-parameter form: releases what is held and gives the slot.
    T** put()
    {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

    // QueryInterface into another pointer type.
    template <class U>
    HRESULT as(ComPtr<U>& out) const
    {
        if (!p_) return E_POINTER;
        return p_->QueryInterface(U::iid, out.putVoid());
    }
    template <class U>
    ComPtr<U> as() const
    {
        ComPtr<U> out;
        as(out);
        return out;
    }

private:
    T* p_ = nullptr;
};

template <class T>
bool operator==(const ComPtr<T>& a, std::nullptr_t) { return !a; }

namespace detail {
template <class I>
bool interfaceMatches(const IID& id)
{
    if (id == I::iid) return true;
    if constexpr (requires { typename I::Base; })
        return interfaceMatches<typename I::Base>(id);
    else
        return false;
}

template <class First, class...>
struct FirstOf {
    using type = First;
};
}  // namespace detail

// Reference-counted implementation of one or more interfaces. An interface that derives from another
// declares `using Base = ...;` so that QueryInterface answers the base's IID too. Starts with no
// reference: hand it to a ComPtr (makeComObject does).
template <class... Interfaces>
class ComObject : public Interfaces... {
public:
    HRESULT QueryInterface(const IID& id, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (id == IUnknown::iid) {
            *out = static_cast<IUnknown*>(static_cast<typename detail::FirstOf<Interfaces...>::type*>(this));
        } else {
            ((detail::interfaceMatches<Interfaces>(id) ? (*out = static_cast<Interfaces*>(this), true) : false) || ...);
        }
        if (!*out) *out = queryExtra(id);
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override
    {
        const std::uint32_t r = --refs_;
        if (r == 0) delete this;
        return r;
    }
    std::uint32_t referenceCount() const { return refs_; }

protected:
    ~ComObject() override = default;
    // Lets a class answer further interfaces (for example those of a member); no AddRef here.
    virtual void* queryExtra(const IID&) { return nullptr; }

private:
    std::atomic<std::uint32_t> refs_{0};
};

template <class T, class... Args>
ComPtr<T> makeComObject(Args&&... args)
{
    return ComPtr<T>(new T(std::forward<Args>(args)...));
}

// Counts live objects and server locks of one module, for its can-unload entry point.
class ModuleCount {
public:
    void increment() { ++count_; }
    void decrement() { --count_; }
    long value() const { return count_; }

private:
    std::atomic<long> count_{0};
};

// A class factory that makes objects with a function; aggregation is refused.
class ClassFactory final : public ComObject<IClassFactory> {
public:
    using Creator = std::function<HRESULT(const IID&, void**)>;
    ClassFactory(Creator creator, ModuleCount* count = nullptr) : creator_(std::move(creator)), count_(count) {}

    HRESULT CreateInstance(IUnknown* outer, const IID& id, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        try {
            return creator_(id, out);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }
    HRESULT LockServer(bool lock) override
    {
        if (count_) lock ? count_->increment() : count_->decrement();
        return S_OK;
    }

private:
    Creator creator_;
    ModuleCount* count_;
};

// Creator for a ComObject class T with a default constructor.
template <class T>
HRESULT createAndQuery(const IID& id, void** out)
{
    ComPtr<T> obj = makeComObject<T>();
    return obj->QueryInterface(id, out);
}

}  // namespace platform::com
