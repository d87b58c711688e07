#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "com/array.hpp"
#include "com/unknown.hpp"
#include "runtime/bool16.hpp"
#include "runtime/convert.hpp"
#include "runtime/errors.hpp"

namespace com {

// An optional argument passed as missing.
struct Missing {
    bool operator==(const Missing&) const = default;
};

// The platform's variant: empty, missing, a Boolean, a 16- or 32-bit integer, a double,
// a text, an object reference or an array. Conversions follow the platform: numbers
// convert among themselves with rounding (halves to even) and overflow checks, and a
// value of the wrong kind is a type mismatch.
class Variant {
public:
    using Storage = std::variant<std::monostate, Missing, rt::Bool16, std::int16_t, std::int32_t, double,
                                 std::string, Ptr<Unknown>, Array>;
    enum class Type { Empty, Missing, Bool, Int16, Int32, Double, String, Object, Array };

    Variant() = default;
    Variant(Missing m) : v_(m) {}
    Variant(rt::Bool16 b) : v_(b) {}
    Variant(bool b) : v_(rt::Bool16(b)) {}
    Variant(std::int16_t i) : v_(i) {}
    Variant(std::int32_t i) : v_(i) {}
    Variant(double d) : v_(d) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(const char* s) : v_(std::string(s)) {}
    Variant(Array a) : v_(std::move(a)) {}
    template <class T>
    Variant(const Ptr<T>& p) : v_(Ptr<Unknown>(p ? toUnknown(p.get()) : nullptr)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isMissing() const { return type() == Type::Missing; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    bool isString() const { return type() == Type::String; }
    bool isNumeric() const {
        const Type t = type();
        return t == Type::Bool || t == Type::Int16 || t == Type::Int32 || t == Type::Double;
    }

    double toDouble() const {
        switch (type()) {
            case Type::Empty: return 0.0;
            case Type::Bool: return std::get<rt::Bool16>(v_).raw();
            case Type::Int16: return std::get<std::int16_t>(v_);
            case Type::Int32: return std::get<std::int32_t>(v_);
            case Type::Double: return std::get<double>(v_);
            case Type::String: return parseNumber(std::get<std::string>(v_));
            default: throw rt::TypeMismatchError();
        }
    }
    std::int16_t toInt16() const { return rt::toInt16(toDouble()); }
    std::int32_t toInt32() const { return rt::toInt32(toDouble()); }
    rt::Bool16 toBool() const {
        if (type() == Type::Bool) return std::get<rt::Bool16>(v_);
        return rt::Bool16(toDouble() != 0.0);
    }
    std::string toString() const {
        switch (type()) {
            case Type::Empty: return "";
            case Type::String: return std::get<std::string>(v_);
            case Type::Bool: return std::get<rt::Bool16>(v_) ? "True" : "False";
            case Type::Int16: return std::to_string(std::get<std::int16_t>(v_));
            case Type::Int32: return std::to_string(std::get<std::int32_t>(v_));
            case Type::Double: return shortestText(std::get<double>(v_));
            default: throw rt::TypeMismatchError();
        }
    }
    // The object held; an empty variant is "object not set", another kind a mismatch.
    Ptr<Unknown> toObject() const {
        if (type() == Type::Object) {
            const auto& p = std::get<Ptr<Unknown>>(v_);
            if (!p) throw rt::ObjectNotSetError();
            return p;
        }
        if (type() == Type::Empty) throw rt::ObjectNotSetError();
        throw rt::TypeMismatchError();
    }
    const Array& array() const {
        if (type() != Type::Array) throw rt::TypeMismatchError();
        return std::get<Array>(v_);
    }
    Array& array() {
        if (type() != Type::Array) throw rt::TypeMismatchError();
        return std::get<Array>(v_);
    }

    const Storage& storage() const { return v_; }
    bool operator==(const Variant&) const = default;

private:
    template <class T>
    static Unknown* toUnknown(T* p) {
        if constexpr (std::is_convertible_v<T*, Unknown*>) return p;
        else return p->asUnknown();
    }
    static double parseNumber(const std::string& s) {
        std::size_t used = 0;
        double d = 0;
        try {
            d = std::stod(s, &used);
        } catch (const std::exception&) {
            throw rt::TypeMismatchError();
        }
        while (used < s.size() && s[used] == ' ') ++used;
        if (used != s.size()) throw rt::TypeMismatchError();
        return d;
    }
    static std::string shortestText(double d);

    Storage v_;
};

// Upper and lower bound of a variant holding an array; anything else is a type mismatch
// (the platform's "UBound of something that is not an array").
inline int ubound(const Variant& v, int dim = 1) { return v.array().ubound(dim); }
inline int lbound(const Variant& v, int dim = 1) { return v.array().lbound(dim); }

}  // namespace com
