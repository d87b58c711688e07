#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "com/unknown.hpp"
#include "com/variant.hpp"

namespace com {

using DispId = std::int32_t;

enum InvokeKind : std::uint16_t {
    kInvokeMethod = 1,
    kInvokePropertyGet = 2,
    kInvokePropertyPut = 4,
    kInvokePropertyPutRef = 8,
};

// What a failed call through dispatch reports besides its result code.
struct ExceptionInfo {
    std::int32_t number = 0;  // the run-time error number
    std::string source;
    std::string description;
};

// Late binding: members reached by name or by dispatch identifier. Arguments are given
// in declaration order (not reversed) and by reference, so a callee may write back
// into them; a failing member returns kException and fills the exception info.
struct Dispatch : Unknown {
    static constexpr Guid iid = Guid::parse("{00020400-0000-0000-C000-000000000046}");
    using Base = Unknown;

    // Member names match ignoring case, as dispatch names do.
    virtual HResult GetIDsOfNames(const std::string& name, DispId* id) = 0;
    virtual HResult Invoke(DispId id, std::uint16_t kind, std::vector<Variant>& args, Variant* result,
                           ExceptionInfo* error) = 0;
};

// Calls a member through dispatch and turns a failure into an rt::Error with the
// callee's number and text.
Variant invoke(Dispatch* target, DispId id, std::uint16_t kind, std::vector<Variant> args = {});
Variant invoke(Dispatch* target, const std::string& name, std::uint16_t kind, std::vector<Variant> args = {});

// The server side of dispatch: a table of members by identifier and name, each a
// function of the arguments. Errors raised by a member become kException with the
// error's number and text.
class DispatchTable {
public:
    using Member = std::function<Variant(std::uint16_t kind, std::vector<Variant>& args)>;

    void add(DispId id, const std::string& name, Member member);
    HResult idOf(const std::string& name, DispId* id) const;
    HResult call(DispId id, std::uint16_t kind, std::vector<Variant>& args, Variant* result,
                 ExceptionInfo* error) const;

private:
    struct Entry {
        std::string name;
        Member member;
    };
    std::map<DispId, Entry> byId_;
    std::map<std::string, DispId> byName_;  // lower-case names
};

}  // namespace com
