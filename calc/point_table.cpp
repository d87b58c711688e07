// The ternary point table: one column per stored tie line (overall composition and the
// two phases in equilibrium, components 1 and 2 only), and the small trace state of the
// current and previous tie line from which the march takes its next step.
//
// Rows of a column: 0, 1 the overall fractions of components 1 and 2; 2, 3 the first
// phase; 4, 5 the second phase. All on the ternary page's basis. The table grows by one
// column at a time; points are never moved or removed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "control/auxiliar_class.hpp"
#include "control/checked_ref.hpp"
#include "runtime/arith.hpp"
#include "runtime/convert.hpp"

namespace dovrane {

namespace {

constexpr int kOverallRow1 = 0;
constexpr int kOverallRow2 = 1;
constexpr int kFirstPhaseRow1 = 2;
constexpr int kFirstPhaseRow2 = 3;
constexpr int kSecondPhaseRow1 = 4;
constexpr int kSecondPhaseRow2 = 5;
constexpr int kBasisTernary = 1;
constexpr std::int16_t kBasisMass = 1;
constexpr int kSlopeDigits = 15;

// The slope as the march reads it back: "Infinite" for a vertical tie line, "0" for a
// horizontal one (negative zero included), otherwise the quotient rounded to 15
// significant digits in the shortest decimal form, exponent as "E-20", no blanks.
std::string slopeText(double rise, double run) {
    if (run == 0.0) return "Infinite";
    const double q = rt::div(rise, run);
    if (q == 0.0) return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*G", kSlopeDigits, q);
    return buf;
}

// Raises a running single-precision maximum; a value equal to it leaves it alone.
void raise(float& maximum, double value) {
    if (value > static_cast<double>(maximum)) maximum = rt::toSingle(value);
}

double fraction(AuxiliarClass& aux, const Ptr<host::FractionSource>& source, std::int16_t position) {
    return aux.molOrMass(source, position).toDouble();
}

}  // namespace

void AuxiliarClass::insertpoint(com::Array& table, TieLineLengths& dist, const ComponentPositions& comp_id,
                                TieLineMidpoints& midpoint, std::int16_t& tablepos, float& biggestx,
                                float& biggesty, TieLineSlopes& tielineslope) {
    // One column of growth only: a position further beyond the end is a subscript error
    // at the first write.
    if (tablepos > table.ubound(2)) table.redimPreserve(table.ubound(2) + 1);
    const int col = tablepos;

    table.d(kOverallRow1, col) = fraction(*this, fluid, comp_id(1));
    table.d(kOverallRow2, col) = fraction(*this, fluid, comp_id(2));

    if (plotType != 0) {
        // Vapour-liquid: the vapour is read, the liquid follows from the material balance.
        host::Fluid& f = ref(fluid, "fluid");
        const Ptr<host::Phase> vapour = f.VapourPhase();
        table.d(kSecondPhaseRow1, col) = fraction(*this, vapour, comp_id(1));
        table.d(kSecondPhaseRow2, col) = fraction(*this, vapour, comp_id(2));
        const double v = basis(kBasisTernary) == kBasisMass ? f.MassVapourFractionValue() : f.VapourFractionValue();
        const double liquid = rt::checked(1.0 - v);
        table.d(kFirstPhaseRow1, col) =
            rt::div(rt::checked(table.d(kOverallRow1, col) - v * table.d(kSecondPhaseRow1, col)), liquid);
        table.d(kFirstPhaseRow2, col) =
            rt::div(rt::checked(table.d(kOverallRow2, col) - v * table.d(kSecondPhaseRow2, col)), liquid);
        raise(biggestx, table.d(kFirstPhaseRow1, col));
        raise(biggesty, table.d(kFirstPhaseRow2, col));
        raise(biggestx, table.d(kSecondPhaseRow1, col));
        raise(biggesty, table.d(kSecondPhaseRow2, col));
    } else {
        // Liquid-liquid: liquid k (PhaseIndex 1 or 2) goes to rows 2k and 2k + 1; the
        // vapour (index 0) is not stored. An index above 2 is a row beyond the table.
        const Ptr<host::PhaseCollection> held = ref(fluid, "fluid").Phases();
        host::PhaseCollection& phases = ref(held, "Phases");
        const std::int32_t count = phases.Count();
        for (std::int32_t p = 0; p < count; ++p) {
            const Ptr<host::Phase> phase = phases.Item(p);
            const std::int32_t k = ref(phase, "Phases.Item").PhaseIndex();
            if (k == 0) continue;
            const std::int32_t row = rt::toInt32(2.0 * k);
            const double x = fraction(*this, phase, comp_id(1));
            table.d(row, col) = x;
            const double y = fraction(*this, phase, comp_id(2));
            table.d(row + 1, col) = y;
            raise(biggestx, x);
            raise(biggesty, y);
        }
    }

    dist(1) = dist(0);
    for (int k = 0; k <= 2; ++k) midpoint(k, 1) = midpoint(k, 0);
    tielineslope(1) = tielineslope(0);

    const double x1 = table.d(kFirstPhaseRow1, col), y1 = table.d(kFirstPhaseRow2, col);
    const double x2 = table.d(kSecondPhaseRow1, col), y2 = table.d(kSecondPhaseRow2, col);
    const double dx = rt::checked(x1 - x2), dy = rt::checked(y1 - y2);
    dist(0) = std::sqrt(rt::checked(dx * dx + dy * dy));
    midpoint(0, 0) = rt::checked(x1 + x2) / 2.0;
    midpoint(1, 0) = rt::checked(y1 + y2) / 2.0;
    midpoint(2, 0) = rt::checked(1.0 - midpoint(0, 0) - midpoint(1, 0));
    tielineslope(0) = slopeText(rt::checked(y2 - y1), rt::checked(x2 - x1));

    tablepos = rt::addInt16(tablepos, 1);
}

}  // namespace dovrane
