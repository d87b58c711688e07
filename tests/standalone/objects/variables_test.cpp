#include <gtest/gtest.h>

#include "runtime/empty_value.hpp"
#include "runtime/errors.hpp"
#include "standalone/objects/variables.hpp"

namespace standalone {
namespace {

using com::Array;
using com::Missing;
using com::Variant;

TEST(RealVariable, WithoutValueReadsTheEmptyValue) {
    auto p = com::makeObject<RealVariableImpl>("Pbin");
    RealVariableImpl& v = *p;
    EXPECT_FALSE(static_cast<bool>(v.HasValue()));
    EXPECT_EQ(v.GetValue(), rt::kEmptyValue);
    v.SetValue(101.325);
    EXPECT_TRUE(static_cast<bool>(v.HasValue()));
    EXPECT_EQ(v.GetValue(), 101.325);
    v.EraseValue();
    EXPECT_EQ(v.GetValue(), -32767.0);
    v.SetEditable(false);
    EXPECT_FALSE(v.editable());
}

std::vector<std::string> strings(const Array& a) { return a.stringData(); }

TEST(ArrayVariable, SetBoundsCountsElements) {
    struct Case {
        const char* name;
        Variant count;
        std::vector<std::string> expected;
    };
    // Each case starts from ["a", "b"]; kept(n) is that array grown to n elements.
    const auto kept = [](std::size_t n) {
        std::vector<std::string> v(n);
        v[0] = "a", v[1] = "b";
        return v;
    };
    const Case cases[] = {
        {"growth keeps elements", Variant(4.0), {"a", "b", "", ""}},
        {"11.5 rounds to 12 (half to even)", Variant(11.5), kept(12)},
        {"10.5 rounds to 10", Variant(10.5), kept(10)},
        {"shrinking drops the tail", Variant(std::int32_t(1)), {"a"}},
        {"0 empties", Variant(std::int16_t(0)), {}},
        {"-1 empties", Variant(-1.0), {}},
        {"a numeric text counts", Variant("3"), {"a", "b", ""}},
    };
    for (const Case& c : cases) {
        auto v = com::makeObject<ArrayVariableImpl>("Compb");
        v->assign(Array::fromStrings({"a", "b"}));
        v->SetBounds(c.count);
        EXPECT_EQ(strings(v->values()), c.expected) << c.name;
        EXPECT_EQ(v->values().ubound(), static_cast<int>(c.expected.size()) - 1) << c.name;
    }
}

TEST(ArrayVariable, EmptyAtUpperBoundMinusOneAndIndexedFromZero) {
    auto v = com::makeObject<ArrayVariableImpl>("auxcomps");
    const Variant empty = v->GetValues();
    EXPECT_EQ(com::ubound(empty), -1);
    EXPECT_EQ(com::lbound(empty), 0);
    EXPECT_FALSE(static_cast<bool>(v->HasValue()));
    // A never-sized variable takes the array's own shape, re-based at 0.
    Array fromOne = Array::strings(1, 3);
    fromOne.s(1) = "water";
    fromOne.s(2) = "ethanol";
    fromOne.s(3) = "benzene";
    v->SetValues(fromOne);
    EXPECT_EQ(strings(v->values()), (std::vector<std::string>{"water", "ethanol", "benzene"}));
    EXPECT_EQ(v->values().lbound(), 0);
}

TEST(ArrayVariable, SetValuesNeverChangesTheBounds) {
    auto v = com::makeObject<ArrayVariableImpl>("TempLabel");
    v->SetBounds(Variant(2.0));
    v->SetValues(Array::fromStrings({"Bubble Point", "Dew Point", "extra"}));
    EXPECT_EQ(strings(v->values()), (std::vector<std::string>{"Bubble Point", "Dew Point"}));
    v->SetValues(Array::fromStrings({"only"}));
    EXPECT_EQ(strings(v->values()), (std::vector<std::string>{"only", ""}));
    v->SetBounds(Variant(-1.0));
    v->SetValues(Array::fromStrings({"x"}));  // emptied by the extension: stays empty
    EXPECT_TRUE(v->values().empty());
}

TEST(ArrayVariable, ValuesOfTheWrongKindFailAsHostCalls) {
    auto v = com::makeObject<ArrayVariableImpl>("Compt");
    EXPECT_THROW(v->SetValues(Variant("water")), rt::HostCallError);
    EXPECT_THROW(v->SetBounds(Variant("many")), rt::HostCallError);
    EXPECT_THROW(v->SetBounds(Variant(1e12)), rt::OverflowError);
}

TEST(MatrixVariable, SetBoundsTakesColumnsThenRows) {
    auto m = com::makeObject<MatrixVariableImpl>("datatabmatrix");
    m->SetBounds(Variant(std::int16_t(3)), Variant(std::int32_t(51)));
    Variant v = m->GetValues();
    ASSERT_EQ(v.array().rank(), 2);
    EXPECT_EQ(com::ubound(v, 1), 50);  // rows: the points
    EXPECT_EQ(com::ubound(v, 2), 2);   // columns: the quantities

    m->SetBounds(Variant(4.0));  // rows omitted: a one-dimensional series
    v = m->GetValues();
    EXPECT_EQ(v.array().rank(), 1);
    EXPECT_EQ(com::ubound(v), 3);

    m->SetBounds(Variant(-1.0), Variant(-1.0));
    v = m->GetValues();
    EXPECT_EQ(com::ubound(v, 1), -1);
    EXPECT_EQ(com::ubound(v, 2), -1);
    EXPECT_FALSE(static_cast<bool>(m->HasValue()));
}

TEST(MatrixVariable, GrowthKeepsElementsInPlace) {
    auto m = com::makeObject<MatrixVariableImpl>("Datatab");
    Array a = Array::doubles(0, 1, 0, 1);
    a.d(0, 0) = 1, a.d(0, 1) = 2, a.d(1, 0) = 3, a.d(1, 1) = 4;
    m->assign(a);
    m->SetBounds(Variant(3.0), Variant(3.0));
    const Array& g = m->values();
    EXPECT_EQ(g.d(0, 0), 1);
    EXPECT_EQ(g.d(0, 1), 2);
    EXPECT_EQ(g.d(1, 0), 3);
    EXPECT_EQ(g.d(1, 1), 4);
    EXPECT_EQ(g.d(2, 2), 0);
    EXPECT_EQ(g.d(0, 2), 0);
}

TEST(MatrixVariable, SetValuesLargerOrSmallerThanTheBounds) {
    // Sized 2 columns x 3 rows; given 4 x 4, it keeps the leading 3 x 2 part.
    auto m = com::makeObject<MatrixVariableImpl>("DataTabTemp");
    m->SetBounds(Variant(2.0), Variant(3.0));
    Array big = Array::doubles(0, 3, 0, 3);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) big.d(i, j) = 10 * i + j;
    m->SetValues(big);
    EXPECT_EQ(m->values().ubound(1), 2);
    EXPECT_EQ(m->values().ubound(2), 1);
    EXPECT_EQ(m->values().d(2, 1), 21);
    // Given one row, the rows it does not reach become 0.
    Array small = Array::doubles(0, 0, 0, 1);
    small.d(0, 0) = 7, small.d(0, 1) = 8;
    m->SetValues(small);
    EXPECT_EQ(m->values().d(0, 1), 8);
    EXPECT_EQ(m->values().d(1, 0), 0);
    EXPECT_EQ(m->values().d(2, 1), 0);

    // A series sized N takes the first N entries of a longer working array.
    auto series = com::makeObject<MatrixVariableImpl>("Datatab2");
    series->SetBounds(Variant(2.0));
    series->SetValues(Array::fromDoubles({0.25, 0.5, 0.75}));
    EXPECT_EQ(series->values().doubleData(), (std::vector<double>{0.25, 0.5}));
    // The reset's placeholder: one value, from a two-value array.
    series->SetBounds(Variant(std::int16_t(1)));
    series->SetValues(Array::fromDoubles({0, 0}));
    EXPECT_EQ(series->values().doubleData(), (std::vector<double>{0}));
    // A column given to a series fills it.
    Array column = Array::doubles(0, 1, 0, 0);
    column.d(0, 0) = 3, column.d(1, 0) = 4;
    series->SetBounds(Variant(2.0));
    series->SetValues(column);
    EXPECT_EQ(series->values().doubleData(), (std::vector<double>{3, 4}));
}

TEST(MatrixVariable, NeverSizedTakesTheGivenShape) {
    auto m = com::makeObject<MatrixVariableImpl>("datatab6");
    m->SetValues(Array::fromDoubles({1, 0}));
    EXPECT_EQ(m->values().doubleData(), (std::vector<double>{1, 0}));
    EXPECT_THROW(m->SetValues(Array::fromStrings({"not a number"})), rt::HostCallError);
}

TEST(Variables, TagGivesTheDefinitionsSpelling) {
    auto v = makeVariable(VariableDefinition{"Tabpage", VariableKind::Real, "", false, UserAccess::Edit, "Page", {}, {}});
    EXPECT_EQ(v->Tag(), "Tabpage");
    EXPECT_TRUE(com::query<host::RealVariable>(v));
    EXPECT_FALSE(com::query<host::TextVariable>(v));
}

// A bound the host cannot hold is refused before anything is allocated, stating the
// limit; the variable keeps what it held.
TEST(Variables, BoundsBeyondTheLimitAreRefusedBeforeAllocating) {
    struct Case {
        const char* name;
        bool matrix;
        Variant first, second;
    };
    const double beyond = static_cast<double>(kMaxElements) + 1;
    const Case cases[] = {
        {"array", false, Variant(beyond), Missing{}},
        {"array of a billion", false, Variant(1e9), Missing{}},
        {"series", true, Variant(beyond), Missing{}},
        {"matrix", true, Variant(6.0), Variant(1e6)},
        {"wide matrix", true, Variant(1e6), Variant(2.0)},
    };
    for (const Case& c : cases) {
        auto a = com::makeObject<ArrayVariableImpl>("Errvect");
        auto m = com::makeObject<MatrixVariableImpl>("datatabmatrix");
        a->SetValues(Array::fromStrings({"kept"}));
        m->SetValues(Array::fromDoubles({1.5}));
        try {
            if (c.matrix) m->SetBounds(c.first, c.second);
            else a->SetBounds(c.first);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const rt::HostCallError& e) {
            EXPECT_NE(std::string(e.what()).find("at most " + std::to_string(kMaxElements)), std::string::npos)
                << c.name << ": " << e.what();
        }
        EXPECT_EQ(a->values().stringData(), std::vector<std::string>{"kept"}) << c.name;
        EXPECT_EQ(m->values().doubleData(), std::vector<double>{1.5}) << c.name;
    }
    // The largest table the extension makes fits: 32768 rows of a binary sweep by 5 columns.
    auto m = com::makeObject<MatrixVariableImpl>("datatabmatrix");
    EXPECT_NO_THROW(m->SetBounds(Variant(5.0), Variant(32768.0)));
}

}  // namespace
}  // namespace standalone
