#include "standalone/cases/case_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "standalone/fluid/fluid_package.hpp"
#include "standalone/fluid/engine_flowsheet.hpp"
#include "standalone/json/bounded_json.hpp"
#include "standalone/objects/variables.hpp"

namespace standalone {

namespace fs = std::filesystem;
using nlohmann::json;
// Written in a fixed order (format and version first, the tag first in every variable),
// so that a case reads well and two saves of one state give the same file.
using ordered = nlohmann::ordered_json;

namespace {

constexpr char kFormatName[] = "Dovrane case";
constexpr int kJsonIndent = 1;

// ----- the case as the host holds it -----

struct SavedPackage {
    std::string propertyPackage;
    std::vector<std::string> components;
};

struct SavedVariable {
    std::string tag;
    VariableKind kind = VariableKind::Real;
    std::optional<double> value;  // real
    bool editable = true;         // real
    std::string text;             // text
    com::Array values;            // array, matrix
};

struct SavedExtension {
    std::vector<SavedVariable> variables;
};

struct SavedCase {
    std::optional<SavedPackage> package;
    std::vector<SavedExtension> extensions;
};

// A fault of the file; the message says where in the case it is.
class CaseFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const char* kindName(VariableKind kind) {
    switch (kind) {
        case VariableKind::Real: return "real";
        case VariableKind::Text: return "text";
        case VariableKind::Array: return "array";
        case VariableKind::Matrix: return "matrix";
    }
    return "";
}

// Texts of the case in messages: a short excerpt, never a whole value of a file that may be
// hostile.
std::string quoted(const std::string& text) { return quotedExcerpt(text); }

// ----- writing -----

double finiteNumber(double d, const std::string& tag) {
    if (!std::isfinite(d)) throw std::runtime_error("the variable " + quoted(tag) + " holds a number that is not finite");
    return d;
}

ordered element(const com::Array& a, std::size_t offset, const std::string& tag) {
    if (a.kind() == com::Array::Kind::Double) return finiteNumber(a.doubleData()[offset], tag);
    return a.stringData()[offset];
}

ordered arrayToJson(const com::Array& a, const std::string& tag) {
    ordered out = ordered::object();
    out["elements"] = a.kind() == com::Array::Kind::Double ? "number" : "string";
    ordered bounds = ordered::array();
    for (int dim = 1; dim <= a.rank(); ++dim) bounds.push_back({a.lbound(dim), a.ubound(dim)});
    out["bounds"] = bounds;
    ordered values = ordered::array();
    if (a.rank() == 1) {
        for (std::size_t k = 0; k < a.size(); ++k) values.push_back(element(a, k, tag));
    } else {
        const std::size_t columns = static_cast<std::size_t>(a.ubound(2) - a.lbound(2) + 1);
        const std::size_t rows = static_cast<std::size_t>(a.ubound(1) - a.lbound(1) + 1);
        for (std::size_t r = 0; r < rows; ++r) {
            ordered row = ordered::array();
            for (std::size_t c = 0; c < columns; ++c) row.push_back(element(a, r * columns + c, tag));
            values.push_back(std::move(row));
        }
    }
    out["values"] = std::move(values);
    return out;
}

ordered variableToJson(Container& container, const VariableDefinition& def) {
    ordered v = ordered::object();
    v["tag"] = def.tag;
    v["kind"] = kindName(def.kind);
    const auto missing = [&] { return std::logic_error("the container has no " + std::string(kindName(def.kind)) +
                                                       " variable " + quoted(def.tag)); };
    switch (def.kind) {
        case VariableKind::Real: {
            const RealVariableImpl* real = container.real(def.tag);
            if (!real) throw missing();
            v["value"] = real->value() ? ordered(finiteNumber(*real->value(), def.tag)) : ordered(nullptr);
            v["editable"] = real->editable();
            break;
        }
        case VariableKind::Text: {
            const TextVariableImpl* text = container.text(def.tag);
            if (!text) throw missing();
            v["text"] = text->text();
            break;
        }
        case VariableKind::Array: {
            const ArrayVariableImpl* array = container.array(def.tag);
            if (!array) throw missing();
            v.update(arrayToJson(array->values(), def.tag));
            break;
        }
        case VariableKind::Matrix: {
            const MatrixVariableImpl* matrix = container.matrix(def.tag);
            if (!matrix) throw missing();
            v.update(arrayToJson(matrix->values(), def.tag));
            break;
        }
    }
    return v;
}

ordered packageToJson(Flowsheet& flowsheet) {
    const com::Ptr<host::FluidPackage> package = flowsheet.fluidPackage();
    if (!package) return nullptr;
    ordered components = ordered::array();
    const com::Ptr<host::ComponentList> list = package->Components();
    for (std::int32_t i = 0, n = list ? list->Count() : 0; i < n; ++i) components.push_back(list->Item(i));
    return ordered{{"propertyPackage", package->PropertyPackageName()}, {"components", std::move(components)}};
}

std::string systemReason() { return std::strerror(errno); }

// Writes all of `text` to a new file `path` and makes it durable before returning.
void writeDurably(const fs::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error(systemReason());
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string why = systemReason();
            ::close(fd);
            throw std::runtime_error(why);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const std::string why = systemReason();
        ::close(fd);
        throw std::runtime_error(why);
    }
    if (::close(fd) != 0) throw std::runtime_error(systemReason());
}

// Makes a rename in the folder durable. Best effort: the case is complete either way.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// ----- reading -----

const char* typeName(const json& j) { return j.type_name(); }

const json& member(const json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) throw CaseFault(where + " lacks " + quoted(key));
    return *it;
}

const json& arrayMember(const json& object, const char* key, const std::string& where) {
    const json& j = member(object, key, where);
    if (!j.is_array()) throw CaseFault(where + ": " + quoted(key) + " is " + typeName(j) + ", not a list");
    return j;
}

std::string stringMember(const json& object, const char* key, const std::string& where) {
    const json& j = member(object, key, where);
    if (!j.is_string()) throw CaseFault(where + ": " + quoted(key) + " is " + typeName(j) + ", not a text");
    return j.get<std::string>();
}

int boundValue(const json& j, const std::string& where) {
    if (!j.is_number_integer()) throw CaseFault(where + ": a bound is not a whole number");
    const auto v = j.get<std::int64_t>();
    constexpr std::int64_t kLimit = 1 << 24;  // far beyond any table the extension makes
    if (v < -kLimit || v > kLimit) throw CaseFault(where + ": a bound is out of range");
    return static_cast<int>(v);
}

void readElement(const json& j, com::Array& a, std::size_t offset, const std::string& where) {
    if (a.kind() == com::Array::Kind::Double) {
        if (!j.is_number()) throw CaseFault(where + ": a value is " + typeName(j) + ", not a number");
        a.doubleData()[offset] = j.get<double>();
    } else {
        if (!j.is_string()) throw CaseFault(where + ": a value is " + typeName(j) + ", not a text");
        a.stringData()[offset] = j.get<std::string>();
    }
}

// The bounds say how large the array is; they are believed only when the values listed
// agree and the host could hold that many (kMaxElements), and only then is anything
// allocated: a small file must not make the host reserve gigabytes.
void checkDeclaredSize(const std::vector<std::pair<int, int>>& dims, const json& values, const std::string& where) {
    const auto extent = [](const std::pair<int, int>& d) { return std::int64_t{d.second} - d.first + 1; };
    std::int64_t declared = 1;
    for (const auto& d : dims) declared *= extent(d);
    if (declared > kMaxElements)
        throw CaseFault(where + ": the bounds declare " + std::to_string(declared) + " values, more than the " +
                        std::to_string(kMaxElements) + " an array or matrix holds");
    const auto wrongCount = [&] { return CaseFault(where + ": the number of values does not match the bounds"); };
    if (static_cast<std::int64_t>(values.size()) != extent(dims[0])) throw wrongCount();
    if (dims.size() == 2)
        for (const json& row : values)
            if (!row.is_array() || static_cast<std::int64_t>(row.size()) != extent(dims[1])) throw wrongCount();
}

com::Array arrayFromJson(const json& v, bool numbersOnly, const std::string& where) {
    const std::string elements = stringMember(v, "elements", where);
    if (elements != "number" && elements != "string")
        throw CaseFault(where + ": unknown elements " + quoted(elements) + " (number or string)");
    if (numbersOnly && elements != "number") throw CaseFault(where + ": a matrix holds numbers only");
    const bool numbers = elements == "number";

    const json& bounds = arrayMember(v, "bounds", where);
    if (bounds.empty() || bounds.size() > 2) throw CaseFault(where + ": \"bounds\" must give one or two dimensions");
    std::vector<std::pair<int, int>> dims;
    for (const json& b : bounds) {
        if (!b.is_array() || b.size() != 2) throw CaseFault(where + ": each bound is a pair [lower, upper]");
        const int lower = boundValue(b[0], where), upper = boundValue(b[1], where);
        if (upper < lower - 1) throw CaseFault(where + ": an upper bound lies below its lower bound");
        dims.emplace_back(lower, upper);
    }

    const json& values = arrayMember(v, "values", where);
    checkDeclaredSize(dims, values, where);
    if (dims.size() == 1) {
        com::Array a = numbers ? com::Array::doubles(dims[0].first, dims[0].second)
                               : com::Array::strings(dims[0].first, dims[0].second);
        for (std::size_t k = 0; k < values.size(); ++k) readElement(values[k], a, k, where);
        return a;
    }
    com::Array a = numbers ? com::Array::doubles(dims[0].first, dims[0].second, dims[1].first, dims[1].second)
                           : com::Array::strings(dims[0].first, dims[0].second, dims[1].first, dims[1].second);
    const std::size_t columns = static_cast<std::size_t>(dims[1].second - dims[1].first + 1);
    for (std::size_t r = 0; r < values.size(); ++r)
        for (std::size_t c = 0; c < columns; ++c) readElement(values[r][c], a, r * columns + c, where);
    return a;
}

SavedVariable variableFromJson(const json& v, const VariableDefinition& def, const std::string& where) {
    SavedVariable saved;
    saved.tag = def.tag;
    saved.kind = def.kind;
    const std::string kind = stringMember(v, "kind", where);
    if (kind != kindName(def.kind))
        throw CaseFault(where + " is a " + kind + " variable, but the extension's is a " + kindName(def.kind) + " variable");
    switch (def.kind) {
        case VariableKind::Real: {
            const json& value = member(v, "value", where);
            if (value.is_number()) saved.value = value.get<double>();
            else if (!value.is_null()) throw CaseFault(where + ": \"value\" is " + typeName(value) + ", not a number or null");
            const json& editable = member(v, "editable", where);
            if (!editable.is_boolean()) throw CaseFault(where + ": \"editable\" is " + typeName(editable) + ", not true or false");
            saved.editable = editable.get<bool>();
            break;
        }
        case VariableKind::Text: saved.text = stringMember(v, "text", where); break;
        case VariableKind::Array: saved.values = arrayFromJson(v, false, where); break;
        case VariableKind::Matrix: saved.values = arrayFromJson(v, true, where); break;
    }
    return saved;
}

SavedExtension extensionFromJson(const json& e, const ExtensionDefinition& definition, const std::string& where) {
    if (!e.is_object()) throw CaseFault(where + " is " + std::string(typeName(e)) + ", not an object");
    const std::string progId = stringMember(e, "progId", where);
    if (progId != definition.progId)
        throw CaseFault(where + " is a " + quoted(progId) + ", which this host does not place (it places " +
                        quoted(definition.progId) + ")");
    const json& variables = arrayMember(e, "variables", where);
    std::map<std::string, const json*> byTag;
    for (const json& v : variables) {
        if (!v.is_object()) throw CaseFault(where + ": a variable is " + std::string(typeName(v)) + ", not an object");
        const std::string tag = stringMember(v, "tag", where + ", a variable");
        if (!definition.find(tag)) throw CaseFault(where + " has the variable " + quoted(tag) + ", which the extension does not define");
        if (!byTag.emplace(tag, &v).second) throw CaseFault(where + " has the variable " + quoted(tag) + " twice");
    }
    SavedExtension saved;
    for (const VariableDefinition& def : definition.variables) {
        const auto it = byTag.find(def.tag);
        if (it == byTag.end()) throw CaseFault(where + " lacks the variable " + quoted(def.tag));
        saved.variables.push_back(variableFromJson(*it->second, def, where + ", variable " + quoted(def.tag)));
    }
    return saved;
}

SavedPackage packageFromJson(const json& p, const ComponentData& data) {
    const std::string where = "the fluid package";
    if (!p.is_object()) throw CaseFault(where + " is " + std::string(typeName(p)) + ", not an object");
    SavedPackage saved;
    saved.propertyPackage = stringMember(p, "propertyPackage", where);
    for (const json& c : arrayMember(p, "components", where)) {
        if (!c.is_string()) throw CaseFault(where + ": a component is " + std::string(typeName(c)) + ", not a name");
        saved.components.push_back(c.get<std::string>());
    }
    // The engine knows the packages and components; building the package once here checks
    // every name before the flowsheet is touched.
    try {
        (void)FlowsheetFluidPackage::create(saved.propertyPackage, saved.components, {}, data);
    } catch (const std::invalid_argument& e) {
        throw CaseFault(where + ": " + e.what());
    }
    return saved;
}

SavedCase parseCase(const std::string& text, const ExtensionDefinition& definition, const ComponentData& data) {
    json doc;
    try {
        doc = parseBounded(text);
    } catch (const JsonInputError& e) {
        throw CaseFault("it is not valid JSON (" + std::string(e.what()) + ")");
    }
    if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormatName)
        throw CaseFault("it is not a Dovrane case (no \"format\": \"" + std::string(kFormatName) + "\")");
    const json& version = member(doc, "version", "the case");
    if (!version.is_number_integer() || version.get<std::int64_t>() != kCaseFormatVersion)
        throw CaseFault("unknown version " + describeValue(version) + " (this host reads version " +
                        std::to_string(kCaseFormatVersion) + ")");
    SavedCase saved;
    const json& package = member(doc, "fluidPackage", "the case");
    if (!package.is_null()) saved.package = packageFromJson(package, data);
    const json& extensions = arrayMember(doc, "extensions", "the case");
    for (std::size_t i = 0; i < extensions.size(); ++i)
        saved.extensions.push_back(extensionFromJson(extensions[i], definition, "extension " + std::to_string(i + 1)));
    return saved;
}

// ----- applying -----

void restore(Container& container, const SavedExtension& saved) {
    for (const SavedVariable& v : saved.variables) {
        switch (v.kind) {
            case VariableKind::Real: {
                RealVariableImpl* real = container.real(v.tag);
                real->assign(v.value);
                real->assignEditable(v.editable);
                break;
            }
            case VariableKind::Text: container.text(v.tag)->assign(v.text); break;
            // An empty array is left as a newly placed extension has it (never sized), which
            // is how the host tells a variable the extension has not filled yet.
            case VariableKind::Array:
                if (!v.values.empty()) container.array(v.tag)->assign(v.values);
                break;
            case VariableKind::Matrix:
                if (!v.values.empty()) container.matrix(v.tag)->assign(v.values);
                break;
        }
    }
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CaseFault("it cannot be read (" + systemReason() + ")");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw CaseFault("it cannot be read (" + systemReason() + ")");
    return text.str();
}

void apply(Host& host, const SavedCase& saved) {
    host.extensions().clear();
    if (saved.package)
        standalone::setEnginePackage(host.flowsheet(), saved.package->propertyPackage, saved.package->components,
                                     host.componentData());
    else host.flowsheet().setFluidPackage(nullptr);
    for (const SavedExtension& extension : saved.extensions)
        host.recall([&extension](PlacedExtension& placed) { restore(placed.container(), extension); });
}

}  // namespace

std::string caseText(Host& host) {
    ordered doc = ordered::object();
    doc["format"] = kFormatName;
    doc["version"] = kCaseFormatVersion;
    doc["fluidPackage"] = packageToJson(host.flowsheet());
    ordered extensions = ordered::array();
    for (const auto& placed : host.extensions()) {
        Container& container = placed->container();
        ordered variables = ordered::array();
        for (const VariableDefinition& def : container.definition().variables)
            variables.push_back(variableToJson(container, def));
        extensions.push_back(ordered{{"progId", container.definition().progId}, {"variables", std::move(variables)}});
    }
    doc["extensions"] = std::move(extensions);
    try {
        return doc.dump(kJsonIndent) + "\n";
    } catch (const ordered::type_error&) {
        throw std::runtime_error("a text of the case is not valid UTF-8");
    }
}

void saveCase(Host& host, const fs::path& file) {
    const std::string fail = "Cannot save the case to " + file.string() + ": ";
    std::string text;
    try {
        text = caseText(host);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(fail + e.what());
    }
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // Hidden, beside the case and unique to this process, so a rename replaces the case in one step.
    std::string temporaryName(1, '.');
    temporaryName += file.filename().string();
    temporaryName += '.';
    temporaryName += std::to_string(::getpid());
    temporaryName += ".tmp";
    const fs::path temporary = folder / temporaryName;
    try {
        writeDurably(temporary, text);
    } catch (const std::runtime_error& e) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw std::runtime_error(fail + e.what());
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw std::runtime_error(fail + ec.message());
    }
    syncFolder(folder);
}

void openCaseText(Host& host, const std::string& text, const std::string& source) {
    SavedCase saved;
    try {
        saved = parseCase(text, host.definition(), host.componentData());
    } catch (const CaseFault& e) {
        throw std::runtime_error("Cannot open the case " + source + ": " + e.what());
    }
    apply(host, saved);
}

void openCase(Host& host, const fs::path& file) {
    std::string text;
    try {
        text = readFile(file);
    } catch (const CaseFault& e) {
        throw std::runtime_error("Cannot open the case " + file.string() + ": " + e.what());
    }
    openCaseText(host, text, file.string());
}

}  // namespace standalone
