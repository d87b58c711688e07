#pragma once
// The computed data table as the page's Table view shows it: the extension's table
// ("datatabmatrix"), its column labels ("Tdlabel1") and each point's error text
// ("Errvect"), with the unit of every column in its header. A table that does not have
// the shape of the diagram it is shown for (a ternary table under a binary diagram, or
// none at all) is not shown.
#include <nlohmann/json.hpp>

#include "standalone/objects/container.hpp"

namespace web {

// What the table was computed for.
struct TableKind {
    int page = 0;      // 0 binary, 1 ternary
    int diagram = 0;   // binary: 0 x-y, 1 T-x-y, 2 P-x-y; ternary: 0 liquid-liquid, 1 vapour-liquid
    int basis = 0;     // 0 mole, 1 mass
};

// {"page", "diagram", "columns": [{"label", "unit", "header"}], "rows": [[v | null, ...]],
//  "notes": ["" | error text per row]}, or null. A point without a result is null.
nlohmann::json resultTable(const standalone::Container& container, const TableKind& kind);

}  // namespace web
