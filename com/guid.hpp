#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace com {

// A 128-bit identifier, written as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
struct Guid {
    std::array<std::uint8_t, 16> bytes{};

    bool operator==(const Guid&) const = default;
    auto operator<=>(const Guid&) const = default;

    // Parses the braced text form; throws std::invalid_argument on anything else.
    static constexpr Guid parse(std::string_view text) {
        Guid g;
        if (text.size() != 38 || text.front() != '{' || text.back() != '}')
            throw std::invalid_argument("malformed identifier");
        std::size_t byte = 0;
        for (std::size_t i = 1; i + 1 < text.size();) {
            if (text[i] == '-') { ++i; continue; }
            const int hi = hex(text[i]), lo = hex(text[i + 1]);
            if (hi < 0 || lo < 0 || byte >= 16) throw std::invalid_argument("malformed identifier");
            g.bytes[byte++] = static_cast<std::uint8_t>(hi * 16 + lo);
            i += 2;
        }
        if (byte != 16) throw std::invalid_argument("malformed identifier");
        return g;
    }

    std::string toString() const {
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string s = "{";
        for (std::size_t i = 0; i < 16; ++i) {
            if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
            s += digits[bytes[i] >> 4];
            s += digits[bytes[i] & 15];
        }
        return s + "}";
    }

private:
    static constexpr int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
};

}  // namespace com
