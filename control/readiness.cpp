// The readiness check: can a diagram be computed with the current settings?
//
// Every reading of the tab page is a host call of its own (the user may be switching
// pages), and Boolean tests combine their operands bitwise, so every operand's host
// call is made even when an earlier one already decided the result. The operands of an
// overloaded & or | are evaluated in no fixed order, so the left one is read first into
// a named value: the host sees the readings left to right.
#include "com/variant.hpp"
#include "control/auxiliar_class.hpp"
#include "control/checked_ref.hpp"
#include "control/diagram_key.hpp"
#include "runtime/convert.hpp"

namespace dovrane {

// Derives plotType and basis, locks the binary temperature or pressure the diagram does
// not use and sets gocalc. A tab page other than 0 or 1 leaves the component list
// unset, so the count test fails with a type mismatch; gocalc then keeps the value the
// key test gave it.
void AuxiliarClass::enoughtocalc() {
    host::RealVariable& page = ref(tabpage, "tabpage");

    const double t = page.GetValue();
    plotType = rt::toInt16(t == 0 ? ref(PlotOptBin, "PlotOptBin").GetValue() : ref(PlotOptter, "PlotOptter").GetValue());
    basis(0) = rt::toInt16(ref(Fractions, "Fractions").GetValue());
    basis(1) = rt::toInt16(ref(FractionsTer, "FractionsTer").GetValue());

    host::RealVariable& pbin = ref(Pbin, "Pbin");
    host::RealVariable& tbin = ref(Tbin, "Tbin");
    pbin.SetEditable(true);
    tbin.SetEditable(true);

    // Input test c and the chosen list L of the page.
    Variant chosen;
    Bool16 c = true;
    const double pageNow = page.GetValue();
    if (pageNow == 0) {
        chosen = ref(Compb, "Compb").GetValues();
        const Bool16 kindChosen = ref(PlotOptBin, "PlotOptBin").HasValue();
        c = kindChosen & ref(Fractions, "Fractions").HasValue();
    } else if (pageNow == 1) {
        chosen = ref(Compt, "Compt").GetValues();
        const Bool16 kindChosen = ref(PlotOptter, "PlotOptter").HasValue();
        c = kindChosen & ref(FractionsTer, "FractionsTer").HasValue();
    }

    const double k = diagram::key(page.GetValue(), plotType);
    if (k == diagram::kBinaryXY) {
        const Bool16 pressureGiven = pbin.HasValue();
        gocalc = pressureGiven | tbin.HasValue();
        if (tbin.HasValue()) pbin.SetEditable(false);
        else if (pbin.HasValue()) tbin.SetEditable(false);
    } else if (k == diagram::kBinaryTx) {
        tbin.EraseValue();
        tbin.SetEditable(false);
        gocalc = pbin.HasValue();
    } else if (k == diagram::kBinaryPx) {
        pbin.EraseValue();
        pbin.SetEditable(false);
        gocalc = tbin.HasValue();
    } else if (k == diagram::kTernaryLL || k == diagram::kTernaryVL) {
        const Bool16 temperatureGiven = ref(Tter, "Tter").HasValue();
        gocalc = temperatureGiven & ref(PTer, "PTer").HasValue();
    }

    // Two chosen names on the binary page (upper bound 1), three on the ternary page.
    const double wanted = page.GetValue() + 1;
    gocalc = gocalc & c & Bool16(com::ubound(chosen) == wanted);
}

}  // namespace dovrane
