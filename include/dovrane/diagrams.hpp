#pragma once
// Diagrams of a package that need no host: the binary T-x-y, P-x-y and x-y tables, the
// tie lines of a ternary liquid-liquid region, and the azeotropes of a binary.
//
// All temperatures and pressures are in the package's units (dovrane/units.hpp), all
// compositions mole fractions. Like Package's members, each function works on scratch of
// its own and may run on several threads at once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dovrane/export.hpp"
#include "dovrane/package.hpp"
#include "dovrane/status.hpp"
#include "dovrane/units.hpp"

namespace dovrane {

// The components of a binary diagram: `first`'s fraction is x; `second` makes up the rest.
// Left out, they are the package's two components; a larger package must name them.
struct BinaryPair {
    int first = 0, second = 1;  // package positions
};

// The sweep the tools draw: rows i = 0..steps at x = i / steps, from pure `second` (x = 0)
// to pure `first` (x = 1), one bubble and one dew point per row at the fixed condition,
// each row warm-started from the one before. The numbers are the tools' own: `dovrane
// plot` writes the same doubles into its table.csv.
//
// A row whose bubble or dew point fails is a failed point: its values are NaN, `failed`
// is 1 and `reasons` says which calculation failed and why. Rows that succeed hold real
// numbers; nothing is interpolated.
struct BinaryTable {
    enum class Kind { Txy, Pxy, Xy };
    Kind kind = Kind::Txy;
    Condition condition;
    Units units = Units::CelsiusKilopascal;
    std::vector<double> x;       // the liquid's fraction of `first`
    std::vector<double> bubble;  // T-x-y: bubble temperature; P-x-y: bubble pressure; x-y: NaN
    std::vector<double> dew;     // dew temperature or pressure; x-y: NaN
    std::vector<double> y;       // the vapour's fraction of `first` at the bubble point
    std::vector<std::uint8_t> failed;  // 1 for a failed point
    std::vector<std::string> reasons;  // "" for a point that succeeded
    int failedCount = 0;

    std::size_t size() const { return x.size(); }
};

// steps from 1 to 100000 (InputError otherwise); the condition must be a positive,
// finite pressure (txy) or temperature (pxy).
DOVRANE_API BinaryTable txy(const Package& package, double pressure, int steps = 50,
                           std::optional<BinaryPair> pair = std::nullopt);
DOVRANE_API BinaryTable pxy(const Package& package, double temperature, int steps = 50,
                           std::optional<BinaryPair> pair = std::nullopt);
// At a fixed pressure or temperature: y against x (bubble and dew are NaN).
DOVRANE_API BinaryTable xy(const Package& package, const Condition& condition, int steps = 50,
                           std::optional<BinaryPair> pair = std::nullopt);

// Where the bubble and dew curves of a binary join at a fixed pressure (a T-x-y diagram) or
// temperature (P-x-y): the pair's mixture critical points there, from its phase envelope.
// NoSolution, with no point, where the curves run from one pure component to the other
// without joining, or for a package without vapour-liquid critical points (the activity
// models).
struct BinaryCriticalPoint {
    double x = 0;  // fraction of `first`
    double temperature = 0, pressure = 0;
};

struct BinaryCriticalPoints {
    Status status = Status::Ok;
    std::string reason;
    std::vector<BinaryCriticalPoint> points;
};

DOVRANE_API BinaryCriticalPoints criticalPoints(const Package& package, const Condition& condition,
                                                std::optional<BinaryPair> pair = std::nullopt);

// The liquid-liquid tie lines of a ternary at one temperature and pressure: every feed of a
// triangular grid (`divisions` intervals along each side, the corners and sides left out)
// is flashed, and each feed that splits into two liquids without a vapour gives the tie
// line between them. Feeds on the same tie line give it once (within 1e-9).
struct TieLine {
    std::vector<double> liquid1, liquid2;  // mole fractions over the three components
    std::vector<double> feed;              // the grid feed it came from
};

struct TernaryComponents {
    int a = 0, b = 1, c = 2;  // package positions
};

struct TieLineSet {
    Status status = Status::Ok;
    std::string reason;  // why no tie line could be found, when none was
    double temperature = 0, pressure = 0;
    std::vector<TieLine> tieLines;
    int feeds = 0;            // grid feeds flashed
    int failedFlashes = 0;    // of them, flashes that did not converge
    int threePhaseFeeds = 0;  // feeds that split into a vapour and two liquids (not tie lines)
};

// divisions from 2 to 1000; a package of three components, or name them.
DOVRANE_API TieLineSet tieLines(const Package& package, double temperature, double pressure, int divisions = 40,
                                std::optional<TernaryComponents> components = std::nullopt);

// The azeotropes of a binary, or of a ternary and each of its binary sides, at a fixed
// pressure or temperature: the compositions where the vapour at the bubble point equals the
// liquid, homogeneous or heterogeneous (the bubble point is a three-phase one and the
// vapour lies between the two liquids). The search of `dovrane azeotropes`, with the same
// results: along each side the sign of y - x is followed from 1e-9 to either end and every
// change of sign and every close approach to zero is solved; inside a ternary a grid of
// the triangle starts Newton's method, refined while the singular points found break the
// topological rule of residue-curve maps.
enum class AzeotropeKind {
    MinimumBoiling,  // at a fixed temperature: the one of maximum pressure
    MaximumBoiling,
    Saddle,          // a ternary azeotrope that is neither
};

// "minimum-boiling", "maximum-boiling", "saddle".
DOVRANE_API const char* kindName(AzeotropeKind kind);

struct Azeotrope {
    // Mole fractions over the diagram's components (two or three, in the order given),
    // the liquid's and the vapour's alike; absent components are 0.
    std::vector<double> x;
    double temperature = 0, pressure = 0;
    AzeotropeKind kind = AzeotropeKind::MinimumBoiling;
    bool heterogeneous = false;
    std::vector<double> liquid1, liquid2;  // the two liquids of a heterogeneous one; else empty
    int componentsPresent = 2;             // 2 on a binary side, 3 inside the triangle
};

struct AzeotropeSet {
    Status status = Status::Ok;
    std::string reason;                 // why the search could not be made
    std::vector<Azeotrope> azeotropes;  // binary sides first ((1,2), (1,3), (2,3)), then ternary ones
    // Bubble points that failed on the way; a topological rule the points found break.
    std::vector<std::string> notes;
};

// `components`: the package positions of the diagram's two or three components; left out,
// all of a package of two or three.
DOVRANE_API AzeotropeSet azeotropes(const Package& package, const Condition& condition,
                                    std::optional<std::vector<int>> components = std::nullopt);

// The relative volatility of a binary, alpha = (y_first / x_first) / (y_second / x_second),
// at `points` bubble points from x = 0 to 1 of `first` (the ends are the limits at infinite
// dilution, taken 1e-9 from each pure component), as `dovrane plot --diagram alpha` draws
// it. Failed bubble points are left out and counted; alpha crosses 1 at an azeotrope.
struct VolatilityCurve {
    Status status = Status::Ok;
    std::string reason;  // why no point could be computed
    std::vector<double> x, alpha, temperature, pressure;  // ascending in x; the bubble points
    std::vector<Azeotrope> azeotropes;                    // where alpha crosses 1
    int failedPoints = 0;
};

// points from 3 to 100000.
DOVRANE_API VolatilityCurve relativeVolatility(const Package& package, const Condition& condition, int points = 51,
                                               std::optional<BinaryPair> pair = std::nullopt);

// The residue-curve map of a ternary, as `dovrane plot --diagram residue` draws it: residue
// curves (the liquid of a simple distillation, dx/dxi = x - y) from a spread of starting
// points to the nodes they reach, then the distillation boundaries (the curves leaving the
// saddles), with the azeotropes.
struct ResidueCurve {
    std::vector<std::vector<double>> x;         // mole fractions over the three components
    std::vector<double> temperature, pressure;  // the bubble point of each
    bool boundary = false;                      // a distillation boundary
    std::string stop;                           // why it ends short of a node, when it does
};

struct ResidueMap {
    Status status = Status::Ok;
    std::string reason;  // why the map could not be made
    std::vector<ResidueCurve> curves;
    std::vector<Azeotrope> azeotropes;
    std::vector<std::string> notes;
};

DOVRANE_API ResidueMap residueCurves(const Package& package, const Condition& condition,
                                     std::optional<TernaryComponents> components = std::nullopt);

}  // namespace dovrane
