// The next trial composition of a tie-line march: a step of length e from the current
// tie line's midpoint, along the normal to that tie line, away from the previous one.
//
// The march plane has X = fraction of ternary component i1 and Y = fraction of i2. The
// slope texts come from the point table and are slopes in the plane of components 1 and
// 2; they are taken as X-Y slopes for every ordering. Division by zero and overflow end
// the call with the platform's errors (a tie line parallel to the normal of the next, an
// empty slope text, or a foot point on the current midpoint).
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

#include "control/auxiliar_class.hpp"
#include "runtime/arith.hpp"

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

}  // namespace

void AuxiliarClass::tielinestep(com::Array& composition, const TieLineSlopes& tielineslope,
                                const ComponentPositions& comp_id, std::int16_t i1, std::int16_t i2,
                                std::int16_t i3, const TieLineMidpoints& midpoint, double e) {
    const double x0 = midpoint(i1 - 1, kCurrent), y0 = midpoint(i2 - 1, kCurrent);
    const double x1 = midpoint(i1 - 1, kPrevious), y1 = midpoint(i2 - 1, kPrevious);
    const std::string& s0 = tielineslope(kCurrent);
    const std::string& s1 = tielineslope(kPrevious);

    // Foot point (xp, yp) of the normal through the current midpoint on the previous
    // tie line.
    double xp = 0.0, yp = 0.0;
    if (s0 != kHorizontal) {
        const double m0 = s0 == kVertical ? 0.0 : rt::div(-1.0, slopeValue(s0));
        const double c0 = rt::checked(y0 - rt::checked(m0 * x0));
        if (s1 != kVertical) {
            const double m1 = slopeValue(s1);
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
        const double m1 = slopeValue(s1);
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
