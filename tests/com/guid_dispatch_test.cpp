// Identifiers in their text form, counted references, and late binding with its errors.
#include <gtest/gtest.h>

#include <stdexcept>

#include "com/dispatch.hpp"
#include "com/guid.hpp"
#include "com/unknown.hpp"

namespace {

TEST(Guid, ParsesAndPrintsTheBracedForm) {
    const char* text = "{0F0F3BA3-9F15-11D2-AEC9-006097A01559}";
    const com::Guid g = com::Guid::parse(text);
    EXPECT_EQ(g.toString(), text);
    EXPECT_EQ(g.bytes[0], 0x0F);
    EXPECT_EQ(g.bytes[15], 0x59);
    EXPECT_EQ(com::Guid::parse("{0f0f3ba3-9f15-11d2-aec9-006097a01559}"), g);  // hex digits in either case
    EXPECT_NE(com::Guid::parse("{0F0F3BA2-9F15-11D2-AEC9-006097A01559}"), g);
}

TEST(Guid, RejectsMalformedText) {
    for (const char* bad : {"0F0F3BA3-9F15-11D2-AEC9-006097A01559", "{0F0F3BA3-9F15-11D2-AEC9-006097A0155}",
                            "{0F0F3BA3-9F15-11D2-AEC9-006097A0155G}", "{0F0F3BA3-9F15-11D2-AEC9-006097A01559-}",
                            ""})
        EXPECT_THROW((void)com::Guid::parse(bad), std::invalid_argument) << bad;
}

struct ICounter : com::Unknown {
    static constexpr com::Guid iid = com::Guid::parse("{11111111-0000-0000-0000-000000000001}");
    using Base = com::Unknown;
};
struct IOther : com::Unknown {
    static constexpr com::Guid iid = com::Guid::parse("{11111111-0000-0000-0000-000000000002}");
    using Base = com::Unknown;
};
struct Counter final : com::Object<ICounter> {
    explicit Counter(int* alive) : alive_(alive) { ++*alive_; }
    ~Counter() override { --*alive_; }
    int* alive_;
};

TEST(Object, CountsReferencesAndAnswersOnlyItsInterfaces) {
    int alive = 0;
    {
        com::Ptr<ICounter> a = com::makeObject<Counter>(&alive);
        EXPECT_EQ(alive, 1);
        com::Ptr<com::Unknown> u = com::query<com::Unknown>(a);
        EXPECT_TRUE(u);
        EXPECT_FALSE(com::query<IOther>(a));
        a.reset();
        EXPECT_EQ(alive, 1);  // still held through u
    }
    EXPECT_EQ(alive, 0);
}

// A dispatch object over a table, as a server writes one.
struct Calculator final : com::Object<com::Dispatch> {
    Calculator() {
        table.add(1, "Half", [](std::uint16_t, std::vector<com::Variant>& args) {
            return com::Variant(args.at(0).toDouble() / 2);
        });
        table.add(2, "Fail", [](std::uint16_t, std::vector<com::Variant>&) -> com::Variant {
            throw rt::UserError(65000, "table full");
        });
        table.add(3, "Swap", [](std::uint16_t, std::vector<com::Variant>& args) {
            std::swap(args.at(0), args.at(1));  // arguments are by reference
            return com::Variant();
        });
    }
    com::HResult GetIDsOfNames(const std::string& name, com::DispId* id) override { return table.idOf(name, id); }
    com::HResult Invoke(com::DispId id, std::uint16_t kind, std::vector<com::Variant>& args, com::Variant* result,
                        com::ExceptionInfo* error) override {
        return table.call(id, kind, args, result, error);
    }
    com::DispatchTable table;
};

TEST(Dispatch, CallsByIdentifierAndByNameIgnoringCase) {
    auto calc = com::makeObject<Calculator>();
    EXPECT_EQ(com::invoke(calc.get(), 1, com::kInvokeMethod, {8.0}).toDouble(), 4);
    EXPECT_EQ(com::invoke(calc.get(), "hALF", com::kInvokeMethod, {3.0}).toDouble(), 1.5);
    com::DispId id = 0;
    EXPECT_EQ(calc->GetIDsOfNames("swap", &id), com::kOk);
    EXPECT_EQ(id, 3);
    std::vector<com::Variant> args{1.0, "b"};
    EXPECT_EQ(calc->Invoke(3, com::kInvokeMethod, args, nullptr, nullptr), com::kOk);
    EXPECT_EQ(args[0].toString(), "b");
}

TEST(Dispatch, FailuresReachTheCallerWithNumberAndText) {
    auto calc = com::makeObject<Calculator>();
    com::DispId id = 0;
    EXPECT_EQ(calc->GetIDsOfNames("Double", &id), com::kUnknownName);

    std::vector<com::Variant> none;
    com::ExceptionInfo info;
    EXPECT_EQ(calc->Invoke(99, com::kInvokeMethod, none, nullptr, &info), com::kMemberNotFound);
    EXPECT_EQ(calc->Invoke(2, com::kInvokeMethod, none, nullptr, &info), com::kException);
    EXPECT_EQ(info.number, 65000);
    EXPECT_EQ(info.description, "table full");
    EXPECT_EQ(info.source, "Fail");

    try {
        com::invoke(calc.get(), "Fail", com::kInvokeMethod);
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 65000);
        EXPECT_STREQ(e.what(), "table full");
    }
    // A member argument that cannot convert fails inside the member: a type mismatch.
    try {
        com::invoke(calc.get(), 1, com::kInvokeMethod, {"many"});
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::kErrTypeMismatch);
    }
    EXPECT_THROW(com::invoke(calc.get(), "Double", com::kInvokeMethod), rt::HostCallError);
    EXPECT_THROW(com::invoke(calc.get(), 99, com::kInvokeMethod), rt::HostCallError);
    EXPECT_THROW(com::invoke(nullptr, 1, com::kInvokeMethod), rt::ObjectNotSetError);
}

}  // namespace
