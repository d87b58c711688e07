// The platform types of the arguments the operations pass to SetBounds: 16-bit where
// the literal or the member is 16-bit, 32-bit where a count is computed as such, and
// omitted arguments as missing. A spy variable records them.
#include <gtest/gtest.h>

#include "control_fixture.hpp"

namespace {

using controltest::AuxiliaryTest;
using Type = com::Variant::Type;
using Types = std::vector<Type>;

template <class Interface>
class Spy final : public com::Object<Interface> {
public:
    explicit Spy(com::Array values) : values_(std::move(values)) {}
    rt::Bool16 HasValue() override { return !values_.empty(); }
    std::string Tag() override { return "spy"; }
    com::Variant GetValues() override { return values_; }
    void SetValues(const com::Variant& v) override { values_ = v.array(); }
    void SetBounds(const com::Variant& a, const com::Variant& b, const com::Variant& c) override {
        bounds.push_back({a.type(), b.type(), c.type()});
        if constexpr (std::is_same_v<Interface, host::ArrayVariable>) values_.redimPreserve(a.toInt32() - 1);
    }
    std::vector<Types> bounds;

private:
    com::Array values_;
};

using SpyArray = Spy<host::ArrayVariable>;
using SpyMatrix = Spy<host::MatrixVariable>;

com::Ptr<SpyArray> spyArray(const std::vector<std::string>& names) {
    return com::makeObject<SpyArray>(com::Array::fromStrings(names));
}

TEST_F(AuxiliaryTest, ComponentListsSizeWithThePlatformTypes) {
    const auto list = spyArray({"Water"});
    aux.addelement(list, "Ethanol");
    aux.delelement(list, "Water");
    aux.delelement(list, "Ethanol");
    EXPECT_EQ(list->bounds, (std::vector<Types>{{Type::Int32, Type::Missing, Type::Missing},
                                                {Type::Int32, Type::Int16, Type::Int16},
                                                {Type::Int16, Type::Int16, Type::Int16}}));
}

TEST_F(AuxiliaryTest, DefaultsAndPackageChangesSizeWithThePlatformTypes) {
    const auto available = spyArray({}), availableTer = spyArray({}), known = spyArray({});
    aux.componentnames = available;
    aux.componentnamesTer = availableTer;
    aux.auxcomps = known;
    aux.recallingTxyPlots();
    for (const auto& spy : {available, availableTer, known})
        EXPECT_EQ(spy->bounds, (std::vector<Types>{{Type::Int16, Type::Int16, Type::Int16}}));

    known->bounds.clear();
    aux.basischanged();
    EXPECT_EQ(known->bounds, (std::vector<Types>{{Type::Int32, Type::Missing, Type::Missing}}));
}

TEST_F(AuxiliaryTest, TheTableViewIsSizedWithThePlatformTypes) {
    com::Array table = com::Array::doubles(0, 10, 0, 2);
    container->matrix("datatabmatrix")->assign(table);
    host.real("Nsteps", 10);
    const auto view = com::makeObject<SpyMatrix>(com::Array::doubles(0, -1));
    aux.EDFLinkedDM = view;
    aux.varchanged = false;

    aux.plotType = 1;  // split table: one column (16-bit) by the rows (32-bit)
    aux.shouldIPlot(2);
    aux.plotType = 0;  // whole table: both 32-bit
    aux.shouldIPlot(2);
    EXPECT_EQ(view->bounds, (std::vector<Types>{{Type::Int16, Type::Int32, Type::Missing},
                                                {Type::Int32, Type::Int32, Type::Missing}}));
}

}  // namespace
