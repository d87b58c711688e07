// The ternary branch of the calculation: fix the fluid's temperature and pressure,
// trace the two-phase region from each side of the triangle, keep tracing from shifted
// starting lines while nothing has been found and the triangle is not covered, then turn
// the point table so that each point is a row; the calculation's common end labels it.
//
// Every statement runs under the calculation's trap: a failing one makes `ok` false and
// the branch goes on with the next. A trace that fails skips the whole statement that
// called it, so `found` and the edge offset it would have updated keep their values.
#include <cstdint>
#include <string>

#include "calc/step_trap.hpp"
#include "control/auxiliar_class.hpp"
#include "control/checked_ref.hpp"
#include "host/platform.hpp"
#include "runtime/arith.hpp"
#include "runtime/convert.hpp"
#include "runtime/errors.hpp"

namespace dovrane {

namespace {

constexpr int kPointRows = 6;
constexpr int kLabelCount = 6;
constexpr std::int16_t kBasisMole = 0;
constexpr std::int16_t kBasisMass = 1;

const char* const kNoticeText =
    "An error ocurred while calculating the envelope.\rTry selecting another property package.";
const char* const kNoticeTitle = "Calculations Error";
const char* const kSweepStepRefused =
    "Ternary diagram not traced: the sweep increment (DeltaX) must be above 0.";
const char* const kTieStepRefused =
    "Ternary diagram not traced: the step between tie lines (Increment) must be above 0.";

// The ordering whose last digit is the side the trace starts from.
const char* orderForSide(std::int16_t side) {
    switch (side) {
        case 1: return "231";
        case 2: return "312";
        default: return "123";
    }
}

}  // namespace

void AuxiliarClass::calcternary(const ComponentPositions& positions, com::Array& result, com::Array& labels,
                                std::string& suffix, Bool16& ok) {
    nerrors = 0;

    // The page's basis names the unit; a failing read resumes inside the first case.
    suffix.clear();
    std::int16_t pageBasis = kBasisMole;
    trapStep(ok, [&] { pageBasis = basis(rt::toInt16(ref(tabpage, "tabpage").GetValue())); });
    if (pageBasis == kBasisMole) suffix = " (mole)";
    else if (pageBasis == kBasisMass) suffix = " (mass)";

    com::Array table = com::Array::doubles(0, kPointRows - 1, 0, 0);
    labels = com::Array::strings(0, kLabelCount - 1);

    // The branch's own copies: a trace may replace the sweep step (above 1 becomes 0.5).
    double sweepstep = 0.0, tiestep = 0.0;
    trapStep(ok, [&] { sweepstep = ref(deltaX, "deltaX").GetValue(); });
    trapStep(ok, [&] { tiestep = ref(scanError, "scanError").GetValue(); });

    trapStep(ok, [&] { ref(fluid, "fluid").SetTemperature(ref(Tter, "Tter").GetValue()); });
    trapStep(ok, [&] { ref(fluid, "fluid").SetPressure(ref(PTer, "PTer").GetValue()); });

    EdgeFractions edgefrac;
    edgefrac.fill(0.0);
    EdgeFractions saved = edgefrac;
    std::int16_t tablepos = 0;
    Bool16 found = rt::kFalse;

    // A full point table ends the trace that meets it with error 65000; the user is told
    // once per calculation, since every later trace meets the same full table.
    bool tableFullNoticed = false;
    auto trace = [&](const std::string& order) {
        bool tableFull = false;
        try {
            found = found | traceedge(table, tablepos, positions, order, sweepstep, tiestep, edgefrac);
        } catch (const rt::Error& e) {
            ok = false;
            tableFull = e.number() == rt::kErrTraceTableFull;
        }
        if (!tableFull || tableFullNoticed) return;
        tableFullNoticed = true;
        trapStep(ok, [&] {
            const Ptr<host::PlatformServices> services = com::query<host::PlatformServices>(auxcontainer);
            ref(services, "PlatformServices").MessageBox(kNoticeText, host::kMessageCritical, kNoticeTitle);
        });
        trapStep(ok, [&] { UpdateInfoBar(); });
    };

    // Steps of 0 or below are refused before any trace: a sweep step that does not
    // advance cannot cross the triangle, and a tie step that does not advance can
    // neither march nor move the starting lines inward, so the search would not end.
    const char* refusal = sweepstep <= 0.0 ? kSweepStepRefused : tiestep <= 0.0 ? kTieStepRefused : nullptr;
    if (refusal) trapStep(ok, [&] { ref(auxcontainer, "auxcontainer").Trace(refusal, rt::kFalse); });

    if (!refusal) {
        // One trace from each side, each starting on the side itself.
        trace("123");
        trapStep(ok, [&] { saved(3) = rt::checked(edgefrac(3) + tiestep); });
        edgefrac(3) = 0.0;
        trace("231");
        trapStep(ok, [&] { saved(1) = rt::checked(edgefrac(1) + tiestep); });
        edgefrac(1) = 0.0;
        trace("312");
        trapStep(ok, [&] { saved(2) = rt::checked(edgefrac(2) + tiestep); });
        for (int k = 1; k <= 3; ++k) edgefrac(k) = saved(k);

        // Coverage: while nothing is found, move one starting line inward per pass, the
        // side of component 3, then 1, then 2, and round again.
        std::int16_t side = 3;
        while (1.0 - (edgefrac(1) + edgefrac(2) + edgefrac(3)) > sweepstep && !found) {
            trace(orderForSide(side));
            trapStep(ok, [&] { edgefrac(side) = rt::checked(edgefrac(side) + 2.0 * tiestep); });
            side = side == 3 ? 1 : static_cast<std::int16_t>(side + 1);
        }
    }

    showternsets = found;

    const std::int32_t points = table.ubound(2) + 1;
    trapStep(ok, [&] {
        ref(datatabmatrix, "datatabmatrix").SetBounds(Variant(std::int32_t{kPointRows}), Variant(points));
    });
    trapStep(ok, [&] { ref(Errvect, "Errvect").SetBounds(Variant(points)); });
    trapStep(ok, [&] { ref(LabelTable, "LabelTable").SetBounds(Variant(std::int16_t{kLabelCount})); });

    // Each stored point becomes a row.
    result = com::Array::doubles(0, points - 1, 0, kPointRows - 1);
    for (int i = 0; i < points; ++i)
        for (int j = 0; j < kPointRows; ++j) result.d(i, j) = table.d(j, i);
}

}  // namespace dovrane
