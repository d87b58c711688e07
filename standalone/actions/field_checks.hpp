#pragma once
// Every check of a user's input in one place: the tag exists, the variable is of the
// kind the action needs, the definition lets the user write it (standalone/objects/
// extension_definition.hpp: "user", the value rule), the extension has not locked it
// (SetEditable), and a number is finite and within the field's rule. Each check throws
// InputError with the message the user sees, whichever front end the input came from.
#include <optional>
#include <string>

#include "standalone/actions/input_error.hpp"
#include "standalone/objects/container.hpp"

namespace standalone {

// A number field the user may set to `value` (nullopt: erase it).
RealVariableImpl& checkedNumberField(const Container& container, const std::string& tag, std::optional<double> value);
// A text field the user may write `text` into (a field with choices: an entry of one of
// its lists, or nothing).
TextVariableImpl& checkedTextField(const Container& container, const std::string& tag, const std::string& text);
// A button of the view; returns the definition's spelling of its tag.
std::string checkedButton(const Container& container, const std::string& tag);

// The message for a number that is not finite: "Pressure must be a finite number, not nan".
std::string notFiniteMessage(const VariableDefinition& field, double value);

// A number as a user types it into a field of `tag` ("101.325", "1e5", "+3"; "nan" and
// "inf" are numbers here, which the field then refuses). InputError when the whole word
// is not a number; a decimal comma is not one.
double typedNumber(const std::string& word, const std::string& tag);

}  // namespace standalone
