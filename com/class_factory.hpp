#pragma once
#include <atomic>

#include "com/unknown.hpp"

namespace com {

// Makes instances of one class of a server.
struct ClassFactory : Unknown {
    static constexpr Guid iid = Guid::parse("{00000001-0000-0000-C000-000000000046}");
    using Base = Unknown;

    virtual HResult CreateInstance(Unknown* outer, const Guid& iid, void** out) = 0;
    virtual HResult LockServer(bool lock) = 0;
};

// The counts that tell whether a server library may be unloaded: live objects and
// server locks. Each server keeps its own (see the server's module source).
struct ServerCounts {
    std::atomic<long> objects{0};
    std::atomic<long> locks{0};
    bool idle() const { return objects.load() == 0 && locks.load() == 0; }
};

// Class factory of an implementation class T, which must be default-constructible and
// take part in the server's object count (T's constructor and destructor adjust it).
template <class T>
class ClassFactoryOf final : public Object<ClassFactory> {
public:
    explicit ClassFactoryOf(ServerCounts& counts) : counts_(counts) {}

    HResult CreateInstance(Unknown* outer, const Guid& iid, void** out) override {
        if (!out) return kPointer;
        *out = nullptr;
        if (outer) return kNoAggregation;
        Ptr<T> object = makeObject<T>();
        return object->QueryInterface(iid, out);
    }
    HResult LockServer(bool lock) override {
        lock ? ++counts_.locks : --counts_.locks;
        return kOk;
    }

private:
    ServerCounts& counts_;
};

}  // namespace com
