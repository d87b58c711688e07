// The next trial composition of a tie-line march: a step of length e from the current
// tie line's midpoint, along the normal to that tie line, away from the previous one.
//
// The march plane has X = fraction of ternary component i1 and Y = fraction of i2. The
// slope texts come from the point table and are slopes in the plane of components 1 and
// 2. For the ordering "123" the two planes coincide and the texts are used as they are;
// for any other ordering each slope is first taken into the march plane (see
// marchPlaneSlope). Division by zero and overflow end the call with the platform's
// errors (a tie line parallel to the normal of the next, an empty slope text, or a foot
// point on the current midpoint).
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

#include "control/auxiliar_class.hpp"
#include "runtime/arith.hpp"
#include "runtime/fixed_array.hpp"

namespace dovrane {

namespace {

constexpr int kCurrent = 0;
constexpr int kPrevious = 1;
const std::string kHorizontal = "0";
const std::string kVertical = "Infinite";

// Reads the leading decimal number of a text, exponent form included ("1.5E-05",
// "-2e3", "+.5"); a text without one ("Infinite", "") reads as 0 and trailing text is
// ignored. Words that the standard parser would take for numbers ("inf", "nan") are not
// numbers here.
double slopeValue(const std::string& text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    auto digitAt = [&](const char* q) { return q < end && std::isdigit(static_cast<unsigned char>(*q)) != 0; };
    while (p < end && *p == ' ') ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (!digitAt(p) && !(p < end && *p == '.' && digitAt(p + 1))) return 0.0;
    double value = 0.0;
    if (std::from_chars(p, end, value, std::chars_format::general).ec == std::errc::result_out_of_range)
        throw rt::OverflowError("Overflow reading the slope " + text);
    return negative ? -value : value;
}

// A slope as the march uses it: the texts "0" and "Infinite" choose the branches of the
// foot-point construction, and `value` is what the text reads as ("Infinite" reads as 0).
struct Slope {
    bool horizontal = false;
    bool vertical = false;
    double value = 0.0;
};

// The slope text as it stands, for a march in the plane of components 1 and 2.
Slope asWritten(const std::string& text) { return {text == kHorizontal, text == kVertical, slopeValue(text)}; }

// A tie line of slope s in the plane of components 1 and 2 runs along (1, s, -1 - s) in
// ternary fractions, a vertical one along (0, 1, -1); in the plane of (i1, i2) its slope
// is the ratio of entries i2 and i1 of that direction. Without this a march from the
// sides "231" and "312" steps along a wrong normal: on real systems it zig-zags between
// two families of tie lines until the point table is full, or crawls along the tie
// lines with hundreds of needless flashes.
Slope marchPlaneSlope(const std::string& text, std::int16_t i1, std::int16_t i2) {
    if (i1 == 1 && i2 == 2) return asWritten(text);
    rt::FixedArray<double, 1, 3> along;
    if (text == kVertical) {
        along(1) = 0.0;
        along(2) = 1.0;
        along(3) = -1.0;
    } else {
        const double s = slopeValue(text);
        along(1) = 1.0;
        along(2) = s;
        along(3) = rt::checked(-1.0 - s);
    }
    const double run = along(i1), rise = along(i2);
    if (run == 0.0) return {false, true, 0.0};
    const double value = rt::div(rise, run);
    return {value == 0.0, false, value};
}

}  // namespace

void AuxiliarClass::tielinestep(com::Array& composition, const TieLineSlopes& tielineslope,
                                const ComponentPositions& comp_id, std::int16_t i1, std::int16_t i2,
                                std::int16_t i3, const TieLineMidpoints& midpoint, double e) {
    const double x0 = midpoint(i1 - 1, kCurrent), y0 = midpoint(i2 - 1, kCurrent);
    const double x1 = midpoint(i1 - 1, kPrevious), y1 = midpoint(i2 - 1, kPrevious);
    const Slope s0 = marchPlaneSlope(tielineslope(kCurrent), i1, i2);
    const Slope s1 = marchPlaneSlope(tielineslope(kPrevious), i1, i2);

    // Foot point (xp, yp) of the normal through the current midpoint on the previous
    // tie line.
    double xp = 0.0, yp = 0.0;
    if (!s0.horizontal) {
        const double m0 = s0.vertical ? 0.0 : rt::div(-1.0, s0.value);
        const double c0 = rt::checked(y0 - rt::checked(m0 * x0));
        if (!s1.vertical) {
            const double m1 = s1.value;
            const double c1 = rt::checked(y1 - rt::checked(m1 * x1));
            const double rise = rt::checked(c1 - c0), run = rt::checked(m0 - m1);
            xp = rt::div(rise, run);
            yp = rt::checked(rt::div(rt::checked(rise * m1), run) + c1);
        } else {
            xp = x1;
            yp = rt::checked(rt::checked(m0 * xp) + c0);
        }
    } else {
        // A horizontal current tie line has a vertical normal; the previous slope is read
        // as a number even when it is "Infinite" (which reads as 0).
        const double m1 = s1.value;
        const double c1 = rt::checked(y1 - rt::checked(m1 * x1));
        xp = x0;
        yp = rt::checked(rt::checked(m1 * xp) + c1);
    }

    const double cx = rt::checked(x0 - xp), cy = rt::checked(y0 - yp);
    const double length = rt::power(rt::checked(cy * cy + cx * cx), 0.5);
    const double dx = rt::checked(rt::div(cx, length) * e);
    const double dy = rt::checked(rt::div(cy, length) * e);

    composition.d(comp_id(i1)) = rt::checked(x0 + dx);
    composition.d(comp_id(i2)) = rt::checked(y0 + dy);
    composition.d(comp_id(i3)) = rt::checked(1.0 - composition.d(comp_id(i2)) - composition.d(comp_id(i1)));
}

}  // namespace dovrane
