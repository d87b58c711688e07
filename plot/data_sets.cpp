// The one way a data set comes onto a plot: created, linked to an X and a Y series
// variable (the set draws whatever those variables hold), and coloured.
#include "control/auxiliar_class.hpp"
#include "control/checked_ref.hpp"

namespace dovrane {

// No trap: a failing plot call ends it and reaches the caller's trap.
void AuxiliarClass::createXYSet(Ptr<host::Plot>& obplot, std::int16_t id, const Variant& x, const Variant& y,
                                const std::string& title, const std::string& Colour) {
    host::Plot& plot = ref(obplot, "plot");
    plot.CreateXYDataSet(id, title);
    plot.SetDataSetXData(id, x.toObject());
    plot.SetDataSetYData(id, y.toObject());
    plot.SetDataSetColour(id, Colour);
}

}  // namespace dovrane
