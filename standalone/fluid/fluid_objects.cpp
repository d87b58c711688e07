#include "standalone/fluid/fluid_objects.hpp"

#include <fmt/format.h>

#include "com/array.hpp"
#include "runtime/empty_value.hpp"
#include "runtime/errors.hpp"

namespace standalone {

std::string FluidComponentList::Item(std::int32_t index) {
    if (index < 0 || index >= Count())
        throw rt::HostCallError(
            fmt::format("ComponentList.Item: index {} is outside 0 to {}", index, static_cast<int>(names_.size()) - 1));
    return names_[static_cast<std::size_t>(index)];
}

std::int32_t FluidComponentList::IndexOf(const host::Variant& name) {
    const std::string text = name.toString();
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == text) return static_cast<std::int32_t>(i);
    throw rt::HostCallError(fmt::format("ComponentList.IndexOf: \"{}\" is not a component of the fluid package", text));
}

host::Variant FluidComponentList::Names() { return host::Variant(com::Array::fromStrings(names_)); }

host::Variant FluidPhase::MolarFractionsValue() { return host::Variant(com::Array::fromDoubles(molar_)); }
host::Variant FluidPhase::MassFractionsValue() { return host::Variant(com::Array::fromDoubles(mass_)); }

com::Ptr<host::Phase> FluidPhaseCollection::Item(std::int32_t index) {
    if (index < 0 || index >= Count())
        throw rt::HostCallError(
            fmt::format("Phases.Item: index {} is outside 0 to {}", index, static_cast<int>(phases_.size()) - 1));
    return phases_[static_cast<std::size_t>(index)];
}

double VapourFractionVariable::GetValue() { return has_ ? value_ : rt::kEmptyValue; }

void VapourFractionVariable::SetValue(double) {
    throw rt::HostCallError("VapourFraction.SetValue: the vapour fraction is computed by the flash and cannot be set");
}

void VapourFractionVariable::EraseValue() {
    throw rt::HostCallError("VapourFraction.EraseValue: the vapour fraction is computed by the flash");
}

void VapourFractionVariable::SetEditable(rt::Bool16) {}

}  // namespace standalone
