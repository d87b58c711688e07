#pragma once
// The host's variables of an extension, as the extension sees them. Every member is a
// host call: a failure raises an rt::Error (usually rt::HostCallError) in the caller.
#include <string>

#include "com/unknown.hpp"
#include "com/variant.hpp"
#include "runtime/bool16.hpp"

namespace host {

using com::Ptr;
using com::Variant;
using rt::Bool16;

// What every variable has.
struct Variable : com::Unknown {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C01-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = com::Unknown;

    virtual Bool16 HasValue() = 0;
    // Late-bound on the host's side: the tag the extension definition gives the variable.
    virtual std::string Tag() = 0;
};

// A real number; without a value it reads the empty value -32767.
struct RealVariable : Variable {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C02-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = Variable;

    virtual double GetValue() = 0;
    virtual void SetValue(double value) = 0;
    virtual void EraseValue() = 0;
    // Whether the user may enter a value.
    virtual void SetEditable(Bool16 editable) = 0;
};

// A text; "" means nothing entered.
struct TextVariable : Variable {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C03-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = Variable;

    virtual std::string GetText() = 0;
    virtual void SetText(const std::string& text) = 0;
};

// A one-dimensional array of strings or doubles, indexed from 0; empty at upper bound -1.
// GetValues and SetValues move the whole array as a variant holding a com::Array.
struct ArrayVariable : Variable {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C04-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = Variable;

    virtual Variant GetValues() = 0;
    virtual void SetValues(const Variant& values) = 0;
    // New number of elements first; existing elements survive growth.
    virtual void SetBounds(const Variant& count, const Variant& second = com::Missing{},
                           const Variant& third = com::Missing{}) = 0;
};

// A matrix of doubles, first index the row; sized SetBounds(columns, rows). A matrix
// variable given one bound holds a one-dimensional array (the plot series).
struct MatrixVariable : Variable {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C05-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = Variable;

    virtual Variant GetValues() = 0;
    virtual void SetValues(const Variant& values) = 0;
    // Columns first, rows second; -1, -1 empties the matrix.
    virtual void SetBounds(const Variant& columns, const Variant& rows = com::Missing{},
                           const Variant& third = com::Missing{}) = 0;
};

// What the container's FindVariable hands back: its Variable is the variable itself,
// to be taken through the interface of its kind.
struct VariableSlot : com::Unknown {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C06-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = com::Unknown;

    virtual Ptr<host::Variable> Variable() = 0;
};

}  // namespace host
