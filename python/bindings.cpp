// The Python module dovrane._dovrane over the public C++ API (include/dovrane/), and
// nothing else: the module is a consumer of the installed library like any program.
//
// Units: each call takes and returns the package's units (degrees C and kPa unless the
// package was made with si=True: K and Pa); a call's own si= overrides them. Failures of a
// calculation raise CalculationError with the engine's reason; bad input raises InputError
// (also a ValueError), unknown names PackageError. The GIL is released while the engine
// computes, so threads of one process compute in parallel.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <dovrane/dovrane.hpp>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// A component of a diagram, by name or package position.
using ComponentRef = std::variant<int, std::string>;

PyObject* errorBase = nullptr;
PyObject* inputError = nullptr;
PyObject* packageError = nullptr;
PyObject* calculationError = nullptr;

[[noreturn]] void raiseCalculation(dovrane::Status status, const std::string& reason) {
    py::object error = py::reinterpret_borrow<py::object>(calculationError)(reason);
    error.attr("status") = dovrane::describe(status);
    error.attr("reason") = reason;
    PyErr_SetObject(calculationError, error.ptr());
    throw py::error_already_set();
}

dovrane::Package inUnits(const dovrane::Package& package, std::optional<bool> si) {
    if (!si) return package;
    return package.withUnits(*si ? dovrane::Units::SI : dovrane::Units::CelsiusKilopascal);
}

int positionOf(const dovrane::Package& package, const ComponentRef& ref) {
    if (const int* i = std::get_if<int>(&ref)) return *i;
    return package.position(std::get<std::string>(ref));
}

std::optional<dovrane::BinaryPair> pairOf(const dovrane::Package& package,
                                          const std::optional<std::vector<ComponentRef>>& components) {
    if (!components) return std::nullopt;
    if (components->size() != 2)
        throw dovrane::InputError("components: name the two components of a binary diagram");
    return dovrane::BinaryPair{positionOf(package, (*components)[0]), positionOf(package, (*components)[1])};
}

dovrane::Condition conditionOf(std::optional<double> t, std::optional<double> p, const char* what) {
    if (t.has_value() == p.has_value())
        throw dovrane::InputError(std::string(what) + ": give either T= or P=");
    return p ? dovrane::Condition::pressure(*p) : dovrane::Condition::temperature(*t);
}

py::array_t<double> array(const std::vector<double>& v) {
    py::array_t<double> a(static_cast<py::ssize_t>(v.size()));
    std::copy(v.begin(), v.end(), a.mutable_data());
    return a;
}

py::array_t<bool> mask(const std::vector<std::uint8_t>& v) {
    py::array_t<bool> a(static_cast<py::ssize_t>(v.size()));
    bool* out = a.mutable_data();
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = v[i] != 0;
    return a;
}

py::array_t<double> rows(const std::vector<dovrane::TieLine>& lines, std::vector<double> dovrane::TieLine::*member) {
    py::array_t<double> a({static_cast<py::ssize_t>(lines.size()), static_cast<py::ssize_t>(3)});
    auto m = a.mutable_unchecked<2>();
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (int k = 0; k < 3; ++k) m(static_cast<py::ssize_t>(i), k) = (lines[i].*member)[static_cast<std::size_t>(k)];
    return a;
}

// What Python sees of a binary table: NumPy arrays, unpacked as (x, bubble, dew, failed)
// for T-x-y and P-x-y and as (x, y, failed) for x-y.
struct PyBinaryTable {
    std::string kind;
    py::array_t<double> x, bubble, dew, y;
    py::array_t<bool> failed;
    py::list reasons;
    int failedCount = 0;
    double condition = 0;
    std::string conditionName, temperatureUnit, pressureUnit;

    py::tuple unpacked() const {
        if (kind == "xy") return py::make_tuple(x, y, failed);
        return py::make_tuple(x, bubble, dew, failed);
    }
};

PyBinaryTable toPython(const dovrane::BinaryTable& t) {
    PyBinaryTable out;
    out.kind = t.kind == dovrane::BinaryTable::Kind::Txy ? "txy" : t.kind == dovrane::BinaryTable::Kind::Pxy ? "pxy" : "xy";
    out.x = array(t.x);
    out.bubble = array(t.bubble);
    out.dew = array(t.dew);
    out.y = array(t.y);
    out.failed = mask(t.failed);
    for (const auto& r : t.reasons) out.reasons.append(py::str(r));
    out.failedCount = t.failedCount;
    out.condition = t.condition.value;
    out.conditionName = t.condition.fixed == dovrane::Condition::Fixed::Pressure ? "P" : "T";
    out.temperatureUnit = dovrane::temperatureUnit(t.units);
    out.pressureUnit = dovrane::pressureUnit(t.units);
    return out;
}

template <class Compute>
PyBinaryTable table(Compute compute) {
    dovrane::BinaryTable t;
    {
        py::gil_scoped_release unlocked;
        t = compute();
    }
    if (t.failedCount == static_cast<int>(t.size()))
        raiseCalculation(dovrane::Status::NoSolution,
                         "no point of the diagram could be computed: " + (t.reasons.empty() ? std::string() : t.reasons[0]));
    return toPython(t);
}

py::dict azeotropeToPython(const dovrane::Azeotrope& a) {
    return py::dict("x"_a = array(a.x), "T"_a = a.temperature, "P"_a = a.pressure, "kind"_a = dovrane::kindName(a.kind),
                    "heterogeneous"_a = a.heterogeneous,
                    "liquid1"_a = a.heterogeneous ? py::object(array(a.liquid1)) : py::none(),
                    "liquid2"_a = a.heterogeneous ? py::object(array(a.liquid2)) : py::none(),
                    "components_present"_a = a.componentsPresent);
}

py::list azeotropesToPython(const std::vector<dovrane::Azeotrope>& list) {
    py::list out;
    for (const auto& a : list) out.append(azeotropeToPython(a));
    return out;
}

std::optional<dovrane::TernaryComponents> threeOf(const dovrane::Package& package,
                                                  const std::optional<std::vector<ComponentRef>>& components) {
    if (!components) return std::nullopt;
    if (components->size() != 3) throw dovrane::InputError("components: name the three components of a ternary diagram");
    return dovrane::TernaryComponents{positionOf(package, (*components)[0]), positionOf(package, (*components)[1]),
                                      positionOf(package, (*components)[2])};
}

const char* phaseName(dovrane::PhaseKind k) { return k == dovrane::PhaseKind::Vapour ? "vapour" : "liquid"; }

py::dict flashToPython(const dovrane::FlashResult& r) {
    py::list phases;
    for (const auto& ph : r.phases)
        phases.append(py::dict("kind"_a = phaseName(ph.kind), "fraction"_a = ph.fraction, "x"_a = array(ph.x)));
    return py::dict("T"_a = r.temperature, "P"_a = r.pressure, "vapour_fraction"_a = r.vapourFraction(),
                    "phases"_a = phases, "iterations"_a = r.iterations);
}

py::dict saturationToPython(const dovrane::SaturationResult& r, const char* incipientName) {
    py::dict d("T"_a = r.temperature, "P"_a = r.pressure, "three_phase"_a = r.threePhase);
    d[incipientName] = array(r.incipient);
    d["liquid1"] = r.threePhase ? py::object(array(r.liquid1)) : py::none();
    d["liquid2"] = r.threePhase ? py::object(array(r.liquid2)) : py::none();
    return d;
}

// A bubble or dew point (`solve`) of the composition at the given condition, without the
// interpreter's lock while it is computed; `incipientName` is the key of the other phase.
py::dict saturationCall(const dovrane::Package& p, const std::vector<double>& composition, std::optional<double> t,
                        std::optional<double> pressure, std::optional<bool> si, const char* name,
                        dovrane::SaturationResult (dovrane::Package::*solve)(const dovrane::Condition&,
                                                                             const std::vector<double>&) const,
                        const char* incipientName) {
    const dovrane::Package q = inUnits(p, si);
    const dovrane::Condition c = conditionOf(t, pressure, name);
    dovrane::SaturationResult r;
    {
        py::gil_scoped_release unlocked;
        r = (q.*solve)(c, composition);
    }
    if (!r.ok()) raiseCalculation(r.status, r.reason);
    return saturationToPython(r, incipientName);
}

}  // namespace

PYBIND11_MODULE(_dovrane, m) {
    m.doc() = "The compiled part of the dovrane module (import dovrane instead).";

    static py::exception<dovrane::Error> base(m, "Error");
    errorBase = base.ptr();
    base.attr("__doc__") = "Every error of the dovrane module derives from this one.";
    inputError = PyErr_NewExceptionWithDoc("dovrane._dovrane.InputError",
                                           "A request that is not one: a wrong number of fractions, a negative or "
                                           "non-finite value, a step count out of range.",
                                           py::make_tuple(py::handle(errorBase), py::handle(PyExc_ValueError)).ptr(),
                                           nullptr);
    packageError = PyErr_NewExceptionWithDoc("dovrane._dovrane.PackageError",
                                             "An unknown package or component (the message names the closest "
                                             "known names), or a package its model cannot describe.",
                                             errorBase, nullptr);
    calculationError = PyErr_NewExceptionWithDoc("dovrane._dovrane.CalculationError",
                                                 "A calculation that could not be done; .status and .reason say why.",
                                                 errorBase, nullptr);
    m.attr("InputError") = py::handle(inputError);
    m.attr("PackageError") = py::handle(packageError);
    m.attr("CalculationError") = py::handle(calculationError);
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const dovrane::InputError& e) {
            PyErr_SetString(inputError, e.what());
        } catch (const dovrane::PackageError& e) {
            PyErr_SetString(packageError, e.what());
        } catch (const dovrane::Error& e) {
            PyErr_SetString(errorBase, e.what());
        }
    });

    m.def("package_names", &dovrane::packageNames, "The property packages, by the names the tools use.");
    m.def("component_names", &dovrane::componentNames, "The display names of every component of the databank.");
    m.def("data_folder", &dovrane::dataFolder, "The folder the databank is read from.");
    m.attr("__version__") = dovrane::version();

    py::class_<dovrane::Package>(m, "Package", "A property package over named components (see dovrane.Package).")
        .def(py::init([](const std::string& name, const std::vector<std::string>& components, bool si,
                         const std::vector<std::string>& parameterFiles) {
                 dovrane::PackageOptions options;
                 options.units = si ? dovrane::Units::SI : dovrane::Units::CelsiusKilopascal;
                 options.parameterFiles = parameterFiles;
                 return dovrane::Package::create(name, components, options);
             }),
             "name"_a, "components"_a, py::kw_only(), "si"_a = false, "parameter_files"_a = std::vector<std::string>{})
        .def_property_readonly("name", &dovrane::Package::name)
        .def_property_readonly("components", &dovrane::Package::components)
        .def_property_readonly("si", [](const dovrane::Package& p) { return p.units() == dovrane::Units::SI; })
        .def_property_readonly("pair_sources",
                               [](const dovrane::Package& p) {
                                   std::vector<std::string> lines;
                                   for (const auto& s : p.pairSources()) lines.push_back(s.text);
                                   return lines;
                               })
        .def_property_readonly("notes", &dovrane::Package::notes)
        .def("flash",
             [](const dovrane::Package& p, double t, double pressure, const std::vector<double>& z,
                std::optional<bool> si) {
                 const dovrane::Package q = inUnits(p, si);
                 dovrane::FlashResult r;
                 {
                     py::gil_scoped_release unlocked;
                     r = q.flash(t, pressure, z);
                 }
                 if (!r.ok()) raiseCalculation(r.status, r.reason);
                 return flashToPython(r);
             },
             py::kw_only(), "T"_a, "P"_a, "z"_a, "si"_a = py::none())
        .def("bubble_point",
             [](const dovrane::Package& p, const std::vector<double>& x, std::optional<double> t,
                std::optional<double> pressure, std::optional<bool> si) {
                 return saturationCall(p, x, t, pressure, si, "bubble_point", &dovrane::Package::bubblePoint, "y");
             },
             py::kw_only(), "x"_a, "T"_a = py::none(), "P"_a = py::none(), "si"_a = py::none())
        .def("dew_point",
             [](const dovrane::Package& p, const std::vector<double>& y, std::optional<double> t,
                std::optional<double> pressure, std::optional<bool> si) {
                 return saturationCall(p, y, t, pressure, si, "dew_point", &dovrane::Package::dewPoint, "x");
             },
             py::kw_only(), "y"_a, "T"_a = py::none(), "P"_a = py::none(), "si"_a = py::none())
        .def("critical_point",
             [](const dovrane::Package& p, const std::vector<double>& z, std::optional<bool> si) {
                 const dovrane::CriticalPoint r = inUnits(p, si).criticalPoint(z);
                 if (!r.ok()) raiseCalculation(r.status, r.reason);
                 return py::dict("T"_a = r.temperature, "P"_a = r.pressure);
             },
             py::kw_only(), "z"_a, "si"_a = py::none())
        .def("range_warnings",
             [](const dovrane::Package& p, double low, double high, std::optional<bool> si) {
                 return inUnits(p, si).rangeWarnings(low, high);
             },
             "T_low"_a, "T_high"_a, py::kw_only(), "si"_a = py::none())
        .def("__repr__", [](const dovrane::Package& p) {
            std::string names;
            for (const auto& c : p.components()) names += (names.empty() ? "'" : ", '") + c + "'";
            return "dovrane.Package('" + p.name() + "', [" + names + "]" +
                   (p.units() == dovrane::Units::SI ? ", si=True)" : ")");
        });

    py::class_<PyBinaryTable>(m, "BinaryTable",
                              "A binary T-x-y, P-x-y or x-y table: NumPy arrays x, bubble, dew (NaN at failed "
                              "points and for x-y), y (the vapour at the bubble point), the failed mask and the "
                              "reasons. Unpacks as (x, bubble, dew, failed), or (x, y, failed) for x-y.")
        .def_readonly("kind", &PyBinaryTable::kind)
        .def_readonly("x", &PyBinaryTable::x)
        .def_readonly("bubble", &PyBinaryTable::bubble)
        .def_readonly("dew", &PyBinaryTable::dew)
        .def_readonly("y", &PyBinaryTable::y)
        .def_readonly("failed", &PyBinaryTable::failed)
        .def_readonly("reasons", &PyBinaryTable::reasons)
        .def_readonly("failed_count", &PyBinaryTable::failedCount)
        .def_readonly("condition", &PyBinaryTable::condition)
        .def_readonly("condition_name", &PyBinaryTable::conditionName)
        .def_readonly("temperature_unit", &PyBinaryTable::temperatureUnit)
        .def_readonly("pressure_unit", &PyBinaryTable::pressureUnit)
        .def("__iter__", [](const PyBinaryTable& t) { return py::iter(t.unpacked()); })
        .def("__len__", [](const PyBinaryTable& t) { return t.x.size(); });

    m.def("txy",
          [](const dovrane::Package& p, double pressure, int steps, std::optional<std::vector<ComponentRef>> components,
             std::optional<bool> si) {
              const dovrane::Package q = inUnits(p, si);
              const auto pair = pairOf(q, components);
              return table([&] { return dovrane::txy(q, pressure, steps, pair); });
          },
          "package"_a, py::kw_only(), "P"_a, "steps"_a = 50, "components"_a = py::none(), "si"_a = py::none());
    m.def("pxy",
          [](const dovrane::Package& p, double t, int steps, std::optional<std::vector<ComponentRef>> components,
             std::optional<bool> si) {
              const dovrane::Package q = inUnits(p, si);
              const auto pair = pairOf(q, components);
              return table([&] { return dovrane::pxy(q, t, steps, pair); });
          },
          "package"_a, py::kw_only(), "T"_a, "steps"_a = 50, "components"_a = py::none(), "si"_a = py::none());
    m.def("xy",
          [](const dovrane::Package& p, std::optional<double> t, std::optional<double> pressure, int steps,
             std::optional<std::vector<ComponentRef>> components, std::optional<bool> si) {
              const dovrane::Package q = inUnits(p, si);
              const auto pair = pairOf(q, components);
              const dovrane::Condition c = conditionOf(t, pressure, "xy");
              return table([&] { return dovrane::xy(q, c, steps, pair); });
          },
          "package"_a, py::kw_only(), "T"_a = py::none(), "P"_a = py::none(), "steps"_a = 50,
          "components"_a = py::none(), "si"_a = py::none());

    m.def("lle",
          [](const dovrane::Package& p, double t, double pressure, int divisions,
             std::optional<std::vector<ComponentRef>> components, std::optional<bool> si) {
              const dovrane::Package q = inUnits(p, si);
              const auto three = threeOf(q, components);
              dovrane::TieLineSet s;
              {
                  py::gil_scoped_release unlocked;
                  s = dovrane::tieLines(q, t, pressure, divisions, three);
              }
              if (s.status != dovrane::Status::Ok) raiseCalculation(s.status, s.reason);
              return py::dict("liquid1"_a = rows(s.tieLines, &dovrane::TieLine::liquid1),
                              "liquid2"_a = rows(s.tieLines, &dovrane::TieLine::liquid2),
                              "feeds"_a = rows(s.tieLines, &dovrane::TieLine::feed), "T"_a = s.temperature,
                              "P"_a = s.pressure, "flashes"_a = s.feeds, "failed_flashes"_a = s.failedFlashes,
                              "three_phase_feeds"_a = s.threePhaseFeeds, "note"_a = s.reason);
          },
          "package"_a, py::kw_only(), "T"_a, "P"_a, "divisions"_a = 40, "components"_a = py::none(),
          "si"_a = py::none());

    m.def("azeotropes",
          [](const dovrane::Package& p, std::optional<double> t, std::optional<double> pressure,
             std::optional<std::vector<ComponentRef>> components, std::optional<bool> si) {
              const dovrane::Package q = inUnits(p, si);
              std::optional<std::vector<int>> positions;
              if (components) {
                  positions.emplace();
                  for (const auto& c : *components) positions->push_back(positionOf(q, c));
              }
              const dovrane::Condition c = conditionOf(t, pressure, "azeotropes");
              dovrane::AzeotropeSet s;
              {
                  py::gil_scoped_release unlocked;
                  s = dovrane::azeotropes(q, c, positions);
              }
              if (s.status != dovrane::Status::Ok) raiseCalculation(s.status, s.reason);
              return azeotropesToPython(s.azeotropes);
          },
          "package"_a, py::kw_only(), "T"_a = py::none(), "P"_a = py::none(), "components"_a = py::none(),
          "si"_a = py::none());

    m.def("relative_volatility",
          [](const dovrane::Package& p, std::optional<double> t, std::optional<double> pressure, int points,
             std::optional<std::vector<ComponentRef>> components, std::optional<bool> si) {
              const dovrane::Package q = inUnits(p, si);
              const auto pair = pairOf(q, components);
              const dovrane::Condition c = conditionOf(t, pressure, "relative_volatility");
              dovrane::VolatilityCurve v;
              {
                  py::gil_scoped_release unlocked;
                  v = dovrane::relativeVolatility(q, c, points, pair);
              }
              if (v.status != dovrane::Status::Ok) raiseCalculation(v.status, v.reason);
              return py::dict("x"_a = array(v.x), "alpha"_a = array(v.alpha), "T"_a = array(v.temperature),
                              "P"_a = array(v.pressure), "azeotropes"_a = azeotropesToPython(v.azeotropes),
                              "failed_points"_a = v.failedPoints);
          },
          "package"_a, py::kw_only(), "T"_a = py::none(), "P"_a = py::none(), "points"_a = 51,
          "components"_a = py::none(), "si"_a = py::none());

    m.def("residue_curves",
          [](const dovrane::Package& p, std::optional<double> t, std::optional<double> pressure,
             std::optional<std::vector<ComponentRef>> components, std::optional<bool> si) {
              const dovrane::Package q = inUnits(p, si);
              const auto three = threeOf(q, components);
              const dovrane::Condition c = conditionOf(t, pressure, "residue_curves");
              dovrane::ResidueMap map;
              {
                  py::gil_scoped_release unlocked;
                  map = dovrane::residueCurves(q, c, three);
              }
              if (map.status != dovrane::Status::Ok) raiseCalculation(map.status, map.reason);
              py::list curves;
              for (const auto& rc : map.curves) {
                  py::array_t<double> x({static_cast<py::ssize_t>(rc.x.size()), static_cast<py::ssize_t>(3)});
                  auto m2 = x.mutable_unchecked<2>();
                  for (std::size_t i = 0; i < rc.x.size(); ++i)
                      for (int k = 0; k < 3; ++k) m2(static_cast<py::ssize_t>(i), k) = rc.x[i][static_cast<std::size_t>(k)];
                  curves.append(py::dict("x"_a = x, "T"_a = array(rc.temperature), "P"_a = array(rc.pressure),
                                         "boundary"_a = rc.boundary, "stop"_a = rc.stop));
              }
              return py::dict("curves"_a = curves, "azeotropes"_a = azeotropesToPython(map.azeotropes),
                              "notes"_a = map.notes);
          },
          "package"_a, py::kw_only(), "T"_a = py::none(), "P"_a = py::none(), "components"_a = py::none(),
          "si"_a = py::none());

    m.def("critical_points",
          [](const dovrane::Package& p, std::optional<double> t, std::optional<double> pressure,
             std::optional<std::vector<ComponentRef>> components, std::optional<bool> si) {
              const dovrane::Package q = inUnits(p, si);
              const auto pair = pairOf(q, components);
              const dovrane::Condition c = conditionOf(t, pressure, "critical_points");
              dovrane::BinaryCriticalPoints r;
              {
                  py::gil_scoped_release unlocked;
                  r = dovrane::criticalPoints(q, c, pair);
              }
              // No point is an answer (the curves do not join here); a failure is not.
              if (r.status != dovrane::Status::Ok && r.status != dovrane::Status::NoSolution)
                  raiseCalculation(r.status, r.reason);
              py::list out;
              for (const auto& cp : r.points) out.append(py::dict("x"_a = cp.x, "T"_a = cp.temperature, "P"_a = cp.pressure));
              return out;
          },
          "package"_a, py::kw_only(), "T"_a = py::none(), "P"_a = py::none(), "components"_a = py::none(),
          "si"_a = py::none());
}
