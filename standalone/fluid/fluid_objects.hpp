#pragma once
// The small host objects a fluid hands out: its component list, its phases, the phase
// collection and the vapour-fraction variable. Internal to the fluid package.
#include <cstdint>
#include <string>
#include <vector>

#include "com/unknown.hpp"
#include "host/fluid.hpp"

namespace standalone {

class FluidComponentList final : public com::Object<host::ComponentList> {
public:
    explicit FluidComponentList(std::vector<std::string> names) : names_(std::move(names)) {}
    std::int32_t Count() override { return static_cast<std::int32_t>(names_.size()); }
    std::string Item(std::int32_t index) override;
    // Exact display name; an unknown name raises rt::HostCallError.
    std::int32_t IndexOf(const host::Variant& name) override;
    host::Variant Names() override;

private:
    std::vector<std::string> names_;
};

// A phase's compositions as of the fluid's last calculation; the fluid rewrites them.
class FluidPhase final : public com::Object<host::Phase> {
public:
    FluidPhase() = default;
    void set(std::int32_t index, const std::vector<double>& molar, const std::vector<double>& mass) {
        index_ = index;
        molar_ = molar;
        mass_ = mass;
    }
    const std::vector<double>& molar() const { return molar_; }
    host::Variant MolarFractionsValue() override;
    host::Variant MassFractionsValue() override;
    std::int32_t PhaseIndex() override { return index_; }

private:
    std::int32_t index_ = 0;
    std::vector<double> molar_, mass_;
};

class FluidPhaseCollection final : public com::Object<host::PhaseCollection> {
public:
    explicit FluidPhaseCollection(std::vector<com::Ptr<host::Phase>> phases) : phases_(std::move(phases)) {}
    std::int32_t Count() override { return static_cast<std::int32_t>(phases_.size()); }
    com::Ptr<host::Phase> Item(std::int32_t index) override;

private:
    std::vector<com::Ptr<host::Phase>> phases_;
};

// The molar vapour fraction of the last flash, as a read-only real variable.
class VapourFractionVariable final : public com::Object<host::RealVariable> {
public:
    void set(double value) {
        value_ = value;
        has_ = true;
    }
    void clear() { has_ = false; }
    rt::Bool16 HasValue() override { return rt::Bool16(has_); }
    std::string Tag() override { return "VapourFraction"; }
    double GetValue() override;
    void SetValue(double value) override;
    void EraseValue() override;
    void SetEditable(rt::Bool16 editable) override;

private:
    double value_ = 0.0;
    bool has_ = false;
};

}  // namespace standalone
