/*
 * Builds a line while counting its column separately from its byte length.
 */
#include "report/print_zones.hpp"

namespace dovrane::report {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

}  // namespace

PrintLine& PrintLine::text(std::string_view item) {
    line_ += item;
    for (const char c : item)
        if (!isContinuationByte(c)) ++column_;
    return *this;
}

PrintLine& PrintLine::zone() {
    // Integer division finds the current zone: column 14 gives 13 / 14 = 0, hence 15; column 15
    // gives 1, hence 29.
    const int nextZoneStart = ((column_ - 1) / kPrintZoneWidth + 1) * kPrintZoneWidth + 1;
    line_.append(static_cast<std::size_t>(nextZoneStart - column_), ' ');
    column_ = nextZoneStart;
    return *this;
}

}  // namespace dovrane::report
