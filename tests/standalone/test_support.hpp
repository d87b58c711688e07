#pragma once
// What the standalone host's tests share: a container over the shipped definition.
#include "standalone/container.hpp"
#include "standalone/extension_definition.hpp"
#include "standalone/flowsheet.hpp"

namespace standalone::testing {

inline const ExtensionDefinition& shippedDefinition() {
    static const ExtensionDefinition d = ExtensionDefinition::load(ExtensionDefinition::defaultFile());
    return d;
}

struct ContainerFixture {
    Flowsheet flowsheet;
    com::Ptr<Container> container = com::makeObject<Container>(shippedDefinition(), flowsheet);

    template <class I>
    com::Ptr<I> find(const std::string& tag) {
        return com::query<I>(container->FindVariable(tag)->Variable());
    }
};

}  // namespace standalone::testing
