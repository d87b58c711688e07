#include "web/table_json.hpp"

#include <cmath>

#include "render/scene.hpp"

namespace web {

using nlohmann::json;

namespace {

constexpr int kBinaryColumnsXy = 2;
constexpr int kBinaryColumns = 3;
constexpr int kTernaryColumns = 6;
constexpr int kTxy = 1;
constexpr int kPxy = 2;

std::string labelAt(const com::Array& labels, int i) {
    if (labels.kind() != com::Array::Kind::String || labels.rank() != 1) return {};
    const int at = labels.lbound(1) + i;
    return at <= labels.ubound(1) ? labels.s(at) : std::string();
}

}  // namespace

json resultTable(const standalone::Container& container, const TableKind& kind) {
    const auto* matrix = container.matrix("datatabmatrix");
    const auto* labelVar = container.array("Tdlabel1");
    const auto* errors = container.array("Errvect");
    if (!matrix || matrix->values().rank() != 2 || matrix->values().empty()) return nullptr;
    const com::Array& m = matrix->values();
    const int rows = m.ubound(1) - m.lbound(1) + 1;
    const int columns = m.ubound(2) - m.lbound(2) + 1;
    const int expected = kind.page == 1 ? kTernaryColumns : kind.diagram == 0 ? kBinaryColumnsXy : kBinaryColumns;
    if (columns != expected || rows <= 0) return nullptr;

    const char* basis = kind.basis == 1 ? "mass" : "mole";
    const com::Array labels = labelVar ? labelVar->values() : com::Array();
    json cols = json::array();
    for (int c = 0; c < columns; ++c) {
        std::string label = labelAt(labels, c);
        std::string unit;
        if (kind.page == 0 && c > 0 && kind.diagram == kTxy) unit = "°C";
        else if (kind.page == 0 && c > 0 && kind.diagram == kPxy) unit = "kPa";
        // A fraction's label names its basis in some columns ("x Ethanol (mole)") and not in
        // others ("1st PhaseWater"); the header always does.
        const bool namesBasis = label.find("(mole)") != std::string::npos || label.find("(mass)") != std::string::npos;
        std::string header = label;
        if (!unit.empty()) header += " (" + unit + ")";
        else if (!namesBasis) header += std::string(" (") + basis + ")";
        cols.push_back({{"label", label}, {"unit", unit.empty() ? std::string(basis) + " fraction" : unit}, {"header", header}});
    }
    json body = json::array();
    json notes = json::array();
    const com::Array errorTexts = errors ? errors->values() : com::Array();
    for (int r = 0; r < rows; ++r) {
        json row = json::array();
        for (int c = 0; c < columns; ++c) {
            const double v = m.d(m.lbound(1) + r, m.lbound(2) + c);
            row.push_back(v == render::kGapValue || !std::isfinite(v) ? json(nullptr) : json(v));
        }
        body.push_back(std::move(row));
        notes.push_back(labelAt(errorTexts, r));
    }
    return {{"page", kind.page}, {"diagram", kind.diagram}, {"columns", std::move(cols)}, {"rows", std::move(body)},
            {"notes", std::move(notes)}};
}

}  // namespace web
