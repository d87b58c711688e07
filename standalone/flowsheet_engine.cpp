// The flowsheet over the thermodynamic engine's fluid package. Kept apart from
// flowsheet.cpp so that programs that script their fluids need not link the engine.
#include "standalone/flowsheet.hpp"
#include "standalone/fluid/fluid_package.hpp"

namespace standalone {

void Flowsheet::setEnginePackage(const std::string& propertyPackage, const std::vector<std::string>& components) {
    TraceWindow* trace = &trace_;
    auto package = FlowsheetFluidPackage::create(propertyPackage, components,
                                                 [trace](const std::string& line) { trace->write(line); });
    FlowsheetFluidPackage* engine = package.get();
    setFluidPackage(com::Ptr<host::FluidPackage>(package), [package, engine]() { return engine->createFluid(); });
}

}  // namespace standalone
