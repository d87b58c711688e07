#include "engine/models/thermo_model.hpp"

namespace engine {

ThermoModel::ThermoModel(std::vector<Component> components) : components_(std::move(components)) {}

}  // namespace engine
