#pragma once
// The flowsheet's fluid package and the fluids and phases of its flash calculations.
// Temperatures are exchanged in degrees Celsius and pressures in kPa.
#include <cstdint>
#include <string>

#include "host/variables.hpp"

namespace host {

// The components of a fluid package, in package order.
struct ComponentList : com::Unknown {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C11-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = com::Unknown;

    virtual std::int32_t Count() = 0;
    // The default member of an item: the component's name.
    virtual std::string Item(std::int32_t index) = 0;
    // 0-based position of the named component in the fluid's fraction arrays.
    virtual std::int32_t IndexOf(const Variant& name) = 0;
    // All names in package order, as a string array.
    virtual Variant Names() = 0;
};

// Something that holds a composition: a fluid or one of its phases. Late-bound on the
// host's side; one fraction per package component, as a double array.
struct FractionSource : com::Unknown {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C12-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = com::Unknown;

    virtual Variant MolarFractionsValue() = 0;
    virtual Variant MassFractionsValue() = 0;
};

struct Phase : FractionSource {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C13-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = FractionSource;

    // 0 for a phase that is not stored (the vapour), 1 the first liquid, 2 the second.
    virtual std::int32_t PhaseIndex() = 0;
};

struct PhaseCollection : com::Unknown {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C14-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = com::Unknown;

    virtual std::int32_t Count() = 0;
    // 0-based, in collection order.
    virtual Ptr<Phase> Item(std::int32_t index) = 0;
};

// FlashStatus after a saturation calculation.
inline constexpr std::int32_t kFlashOk = 0;
inline constexpr std::int32_t kFlashPressureOutOfRange = 1;
inline constexpr std::int32_t kFlashTemperatureOutOfRange = 2;

struct Fluid : FractionSource {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C15-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = FractionSource;

    virtual Ptr<ComponentList> FluidComponents() = 0;
    virtual void SetTemperature(double celsius) = 0;
    virtual void SetPressure(double kPa) = 0;
    // One entry per package component, as a double array.
    virtual void SetMolarFractions(const Variant& fractions) = 0;
    virtual void SetMassFractions(const Variant& fractions) = 0;
    // Equilibrium at the fluid's temperature and pressure.
    virtual std::int32_t TPFlash(const Variant& first = com::Missing{}, const Variant& second = com::Missing{}) = 0;
    // Bubble and dew point of the current composition at the pressure (temperature) that
    // the given real variable holds; FlashStatus tells whether it succeeded.
    virtual std::int32_t SaturationAtPressure(const Variant& pressureVariable, std::int16_t kind) = 0;
    virtual std::int32_t SaturationAtTemperature(const Variant& temperatureVariable, std::int16_t kind) = 0;
    virtual std::int32_t FlashStatus() = 0;
    virtual double BubblePointTemperature() = 0;
    virtual double DewPointTemperature() = 0;
    virtual double BubblePointPressure() = 0;
    virtual double DewPointPressure() = 0;
    virtual Ptr<PhaseCollection> Phases() = 0;
    virtual Ptr<Phase> VapourPhase() = 0;
    // A real variable holding the molar vapour fraction.
    virtual Ptr<RealVariable> VapourFraction() = 0;
    virtual double VapourFractionValue() = 0;
    virtual double MassVapourFractionValue() = 0;
};

struct FluidPackage : com::Unknown {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C16-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = com::Unknown;

    virtual Ptr<ComponentList> Components() = 0;
    virtual std::string PropertyPackageName() = 0;
};

struct Flowsheet : com::Unknown {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C17-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = com::Unknown;

    virtual Ptr<host::FluidPackage> FluidPackage() = 0;
};

}  // namespace host
