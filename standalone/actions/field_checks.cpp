#include "standalone/actions/field_checks.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "standalone/objects/tag_match.hpp"

namespace standalone {

namespace {

const char* kindName(const Container& c, const std::string& tag, const VariableDefinition* d) {
    if (d && d->user == UserAccess::Press) return "a button";
    if (c.real(tag)) return "a number field";
    if (c.text(tag)) return "a text field";
    if (c.array(tag)) return "a list";
    if (c.matrix(tag)) return "a table";
    return "a variable";
}

std::string quoted(const std::string& tag) { return "\"" + tag + "\""; }

// The variable's definition, found as the container finds the variable (ignoring case).
const VariableDefinition* definitionOf(const Container& c, const std::string& tag) {
    if (!c.variable(tag)) throw InputError(tag, "unknown tag " + quoted(tag));
    for (const VariableDefinition& d : c.definition().variables)
        if (sameName(d.tag, tag)) return &d;
    return nullptr;
}

std::string numberText(double value) {
    if (std::isnan(value)) return "nan";
    return value > 0 ? "inf" : "-inf";
}

const VariableDefinition& writable(const Container& c, const std::string& tag, const char* wanted, bool isKind) {
    const VariableDefinition* d = definitionOf(c, tag);
    if (!isKind || (d && d->user == UserAccess::Press))
        throw InputError(tag, quoted(d ? d->tag : tag) + " is " + kindName(c, tag, d) + ", not " + wanted);
    if (!d || d->user != UserAccess::Edit) throw InputError(tag, (d ? d->tag : tag) + " is read-only");
    return *d;
}

}  // namespace

std::string notFiniteMessage(const VariableDefinition& field, double value) {
    return field.name() + " must be a finite number, not " + numberText(value);
}

RealVariableImpl& checkedNumberField(const Container& c, const std::string& tag, std::optional<double> value) {
    const VariableDefinition& d = writable(c, tag, "a number field", c.real(tag) != nullptr);
    RealVariableImpl& field = *c.real(tag);
    if (!field.editable()) throw InputError(d.tag, d.tag + " is read-only");
    if (!value) return field;
    if (!std::isfinite(*value)) throw InputError(d.tag, notFiniteMessage(d, *value));
    if (!d.rule.admits(*value)) throw InputError(d.tag, d.rule.refusal);
    return field;
}

TextVariableImpl& checkedTextField(const Container& c, const std::string& tag, const std::string& text) {
    const VariableDefinition& d = writable(c, tag, "a text field", c.text(tag) != nullptr);
    if (!d.choices.empty() && !text.empty()) {
        bool offered = false;
        for (const std::string& list : d.choices.from) {
            const ArrayVariableImpl* a = c.array(list);
            const com::Array values = a ? a->values() : com::Array();
            if (values.kind() != com::Array::Kind::String) continue;
            for (const std::string& entry : values.stringData()) offered = offered || entry == text;
        }
        if (!offered) throw InputError(d.tag, d.choices.refusal);
    }
    return *c.text(tag);
}

std::string checkedButton(const Container& c, const std::string& tag) {
    const VariableDefinition* d = definitionOf(c, tag);
    if (!d || d->user != UserAccess::Press)
        throw InputError(tag, quoted(d ? d->tag : tag) + " is " + kindName(c, tag, d) + ", not a button");
    return d->tag;
}

double typedNumber(const std::string& word, const std::string& tag) {
    double value = 0;
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range && end == last) return std::strtod(word.c_str(), nullptr);  // +-inf or 0
    if (word.empty() || ec != std::errc() || end != last)
        throw InputError(tag, "\"" + word + "\" is not a number (write a number such as 101.325, or empty)");
    return value;
}

}  // namespace standalone
