#pragma once
// Dovrane: the public, creatable class of the extension ("Tarvik.Dovrane"). It holds no
// logic of its own: every host event becomes a fixed sequence of operations of its one
// AuxiliarClass object, which holds all state.
//
// One dual interface: the members below through the virtual table, and the same
// members through dispatch (Invoke by dispatch identifier, GetIDsOfNames by name,
// ignoring case). Arguments through dispatch come in declaration order.
//
// Failures: VariableChanged and execute end the event silently on any run-time error;
// Initialize and basischanged pass it to the host as their failure result (kException
// with the error's number and text).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "com/dispatch.hpp"
#include "com/unknown.hpp"
#include "control/auxiliar_class.hpp"
#include "extension/tarvik_typelib.hpp"
#include "host/container.hpp"

namespace dovrane {

struct IDovrane : com::Dispatch {
    static constexpr com::Guid iid = tarvik::kInterfaceId;
    using Base = com::Dispatch;

    // Property hycontainer: get, and put by reference. `container` comes back counted.
    virtual com::HResult get_hycontainer(host::ExtensionContainer** container) = 0;
    virtual com::HResult putref_hycontainer(host::ExtensionContainer* container) = 0;
    // `result` receives 1685. `error` (may be null) receives the failure's number and text.
    virtual com::HResult Initialize(host::ExtensionContainer* container, rt::Bool16 isrecalling,
                                    std::int32_t* result, com::ExceptionInfo* error) = 0;
    // `msgvar` is the host variable that changed; its late-bound Tag decides.
    virtual com::HResult VariableChanged(com::Unknown* msgvar) = 0;
    virtual com::HResult execute(rt::Bool16 forgetting) = 0;
    virtual com::HResult basischanged(com::ExceptionInfo* error) = 0;
};

class Dovrane final : public com::Object<IDovrane> {
public:
    // Takes part in the server's object count while it lives.
    Dovrane();

    // com::Dispatch
    com::HResult GetIDsOfNames(const std::string& name, com::DispId* id) override;
    com::HResult Invoke(com::DispId id, std::uint16_t kind, std::vector<com::Variant>& args, com::Variant* result,
                        com::ExceptionInfo* error) override;

    // IDovrane
    com::HResult get_hycontainer(host::ExtensionContainer** container) override;
    com::HResult putref_hycontainer(host::ExtensionContainer* container) override;
    com::HResult Initialize(host::ExtensionContainer* container, rt::Bool16 isrecalling, std::int32_t* result,
                            com::ExceptionInfo* error) override;
    com::HResult VariableChanged(com::Unknown* msgvar) override;
    com::HResult execute(rt::Bool16 forgetting) override;
    com::HResult basischanged(com::ExceptionInfo* error) override;

private:
    ~Dovrane() override;

    // The members' behaviour, shared by both ways in. initialize and changeBasis raise
    // run-time errors; onVariableChanged and onExecute trap them.
    std::int32_t initialize(const com::Ptr<host::ExtensionContainer>& container, rt::Bool16 isrecalling);
    void onVariableChanged(com::Unknown* msgvar);
    void onExecute(rt::Bool16 forgetting);
    void changeBasis();

    // The auxiliary object; "object not set" before Initialize.
    AuxiliarClass& auxiliary();
    // The tab page as the operations take it: the variable's value as a 32-bit integer.
    std::int32_t tabPage();

    com::Ptr<host::ExtensionContainer> hycontainer;
    std::unique_ptr<AuxiliarClass> auxobject;
    com::DispatchTable dispatch_;
};

}  // namespace dovrane
