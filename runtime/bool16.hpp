#pragma once
#include <cstdint>

namespace rt {

// A 16-bit Boolean as the platform stores it: true is -1 (all bits set), false is 0.
// Tests combine Booleans bitwise, so "a & b" of two Booleans is again a Boolean; any
// non-zero value counts as true where a condition is tested.
class Bool16 {
public:
    constexpr Bool16() = default;
    constexpr Bool16(bool b) : v_(b ? -1 : 0) {}  // NOLINT: implicit on purpose, like the platform
    static constexpr Bool16 fromRaw(std::int16_t raw) { Bool16 b; b.v_ = raw; return b; }

    constexpr std::int16_t raw() const { return v_; }
    constexpr explicit operator bool() const { return v_ != 0; }

    constexpr Bool16 operator&(Bool16 o) const { return fromRaw(static_cast<std::int16_t>(v_ & o.v_)); }
    constexpr Bool16 operator|(Bool16 o) const { return fromRaw(static_cast<std::int16_t>(v_ | o.v_)); }
    constexpr Bool16 operator~() const { return fromRaw(static_cast<std::int16_t>(~v_)); }
    constexpr bool operator==(const Bool16&) const = default;

private:
    std::int16_t v_ = 0;
};

inline constexpr Bool16 kTrue = Bool16(true);
inline constexpr Bool16 kFalse = Bool16(false);

}  // namespace rt
