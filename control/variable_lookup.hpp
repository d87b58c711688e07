#pragma once
// Finding one of the extension's host variables by tag, taken through the interface of
// its kind: FindVariable(tag).Variable, as the host hands it out. The tag is passed
// exactly as given; whether the host matches it ignoring case is the host's affair.
//
// Failures name the tag: an empty slot or variable is "object not set" (91), a variable
// of another kind a type mismatch (13); a failing host call raises the host's own error.
#include <string>

#include "com/unknown.hpp"
#include "host/container.hpp"
#include "runtime/errors.hpp"

namespace dovrane {

template <class Kind>
com::Ptr<Kind> findVariableAs(host::ExtensionContainer& container, const std::string& tag) {
    const com::Ptr<host::VariableSlot> slot = container.FindVariable(tag);
    if (!slot) throw rt::ObjectNotSetError("Object variable not set: no host variable \"" + tag + "\"");
    const com::Ptr<host::Variable> variable = slot->Variable();
    if (!variable) throw rt::ObjectNotSetError("Object variable not set: the slot of \"" + tag + "\" holds no variable");
    com::Ptr<Kind> typed = com::query<Kind>(variable);
    if (!typed) throw rt::TypeMismatchError("Type mismatch: the host variable \"" + tag + "\" is of another kind");
    return typed;
}

}  // namespace dovrane
