#pragma once
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "com/guid.hpp"

namespace com {

using HResult = std::int32_t;
inline constexpr HResult kOk = 0;
inline constexpr HResult kFalseResult = 1;
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002u);
inline constexpr HResult kPointer = static_cast<HResult>(0x80004003u);
inline constexpr HResult kFail = static_cast<HResult>(0x80004005u);
inline constexpr HResult kNoAggregation = static_cast<HResult>(0x80040110u);
inline constexpr HResult kClassNotAvailable = static_cast<HResult>(0x80040111u);
inline constexpr HResult kUnknownName = static_cast<HResult>(0x80020006u);
inline constexpr HResult kMemberNotFound = static_cast<HResult>(0x80020003u);
inline constexpr HResult kException = static_cast<HResult>(0x80020009u);
inline constexpr HResult kBadParamCount = static_cast<HResult>(0x8002000Eu);
inline constexpr HResult kTypeMismatch = static_cast<HResult>(0x80020005u);

inline bool succeeded(HResult hr) { return hr >= 0; }

// The root of every interface: reference counting and interface discovery.
// Each interface names its identifier (iid) and its base interface (Base), so that
// an implementation answers QueryInterface for the whole chain.
struct Unknown {
    static constexpr Guid iid = Guid::parse("{00000000-0000-0000-C000-000000000046}");
    using Base = void;

    virtual HResult QueryInterface(const Guid& iid, void** out) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~Unknown() = default;
};

// Intrusive counted reference to an interface.
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    explicit Ptr(T* p, bool addRef = true) : p_(p) { if (p_ && addRef) p_->AddRef(); }
    Ptr(const Ptr& o) : p_(o.p_) { if (p_) p_->AddRef(); }
    Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(const Ptr<U>& o) : p_(o.get()) { if (p_) p_->AddRef(); }
    ~Ptr() { reset(); }

    Ptr& operator=(Ptr o) noexcept { std::swap(p_, o.p_); return *this; }

    void reset() { if (p_) std::exchange(p_, nullptr)->Release(); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ptr& o) const { return p_ == o.p_; }

    // Takes over a reference that was already counted (as QueryInterface hands it out).
    static Ptr adopt(T* p) { return Ptr(p, false); }
    T* detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

namespace detail {
template <class I>
bool inChain(const Guid& iid) {
    if (iid == I::iid) return true;
    if constexpr (!std::is_void_v<typename I::Base>) return inChain<typename I::Base>(iid);
    else return false;
}
}  // namespace detail

// Asks an object for another of its interfaces; empty when it has none.
template <class T, class U>
Ptr<T> query(U* p) {
    if (!p) return {};
    void* out = nullptr;
    if (!succeeded(p->QueryInterface(T::iid, &out)) || !out) return {};
    return Ptr<T>::adopt(static_cast<T*>(out));
}
template <class T, class U>
Ptr<T> query(const Ptr<U>& p) { return query<T>(p.get()); }

// Implements Unknown for a class that implements the listed interfaces (each with its
// own chain down to Unknown). Create with makeObject, which hands out a counted Ptr.
template <class First, class... Rest>
class Object : public First, public Rest... {
public:
    HResult QueryInterface(const Guid& iid, void** out) override {
        if (!out) return kPointer;
        *out = nullptr;
        if (iid == Unknown::iid || detail::inChain<First>(iid)) *out = static_cast<First*>(this);
        else ((*out == nullptr && detail::inChain<Rest>(iid) ? (void)(*out = static_cast<Rest*>(this)) : (void)0), ...);
        if (!*out) return kNoInterface;
        AddRef();
        return kOk;
    }
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override {
        const std::uint32_t n = --refs_;
        if (n == 0) delete this;
        return n;
    }

protected:
    Object() = default;
    ~Object() override = default;

private:
    std::atomic<std::uint32_t> refs_{0};
};

template <class T, class... Args>
Ptr<T> makeObject(Args&&... args) {
    return Ptr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace com
