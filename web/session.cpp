#include "web/session.hpp"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

#include "analysis/errors.hpp"
#include "analysis/requests.hpp"
#include "measured/data_file.hpp"
#include "measured/report_json.hpp"
#include "render/renderer.hpp"
#include "standalone/objects/plot_presentation.hpp"
#include "runtime/errors.hpp"
#include "standalone/actions/actions.hpp"
#include "standalone/cases/case_file.hpp"
#include "standalone/data_overlay/data_overlay.hpp"
#include "standalone/fluid/fluid_package.hpp"
#include "web/plot_json.hpp"
#include "web/state_json.hpp"
#include "web/table_json.hpp"

namespace web {

using nlohmann::json;

namespace {

constexpr std::size_t kTraceLinesShown = 400;
constexpr std::size_t kMaxFileNameLength = 120;
constexpr int kBinaryPage = 0;
constexpr int kTernaryPage = 1;

std::filesystem::path makeWorkFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dovrane-view-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("Cannot create a working folder for the view");
    return pattern;
}

// Only a plain file name from the page, never a path: what the browser's save dialog
// gives is a name; the file is written in the session's own folder and downloaded.
std::string safeFileName(const std::string& typed) {
    std::string name = std::filesystem::path(typed).filename().string();
    std::string clean;
    for (char c : name) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == ' ' ||
                        c == '(' || c == ')';
        clean += ok ? c : '_';
    }
    while (!clean.empty() && (clean.front() == '.' || clean.front() == ' ')) clean.erase(clean.begin());
    if (clean.empty() || clean.size() > kMaxFileNameLength) throw BadRequest("Enter a file name for the report.");
    return clean;
}

const std::string& requireString(const json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) throw BadRequest(std::string("The request needs a text \"") + key + "\".");
    return it->get_ref<const std::string&>();
}

std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int whole(const standalone::Container& c, const char* tag) {
    const auto* r = c.real(tag);
    return r && r->value() ? static_cast<int>(*r->value()) : 0;
}

json realValue(const standalone::Container& c, const char* tag) {
    const auto* r = c.real(tag);
    return r && r->value() ? json(*r->value()) : json(nullptr);
}

// What an axis of the page's plot shows, from the diagram the settings ask for (the plot
// is drawn for the settings as they are: any change of them blanks it).
std::pair<AxisQuantity, AxisQuantity> axisQuantities(const standalone::Container& c, const std::string& plot) {
    if (plot == "TerPlot") return {{"x", ""}, {"y", ""}};
    switch (whole(c, "BinOptions")) {
        case 1: return {{"x, y", ""}, {"T", "°C"}};
        case 2: return {{"x, y", ""}, {"P", "kPa"}};
        default: return {{"x", ""}, {"y", ""}};
    }
}

// What a request traced, as the page lists it under the bar: lines that differ only in
// their numbers are one reason, shown by its first line with their count (a sweep that
// fails at every point says so once: "Pressure out of range", 51). The notes on the
// calculation (where each pair's parameters come from, range warnings) are shown apart
// and left out here.
json reasonsOf(const std::vector<std::string>& lines, const std::optional<standalone::NotedCalculation>& last) {
    std::set<std::string> notes;
    if (last) {
        for (const auto& p : last->notes.pairs) notes.insert({p.text, standalone::warningLine(p.text)});
        for (const auto& r : last->notes.rangeWarnings) notes.insert({r, standalone::warningLine(r)});
    }
    static const std::regex kNumber(R"([-+]?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?)");
    json out = json::array();
    std::map<std::string, std::size_t> groups;  // a line's form without its numbers -> its entry
    for (const auto& line : lines) {
        if (notes.count(line)) continue;
        const std::string form = std::regex_replace(line, kNumber, "#");
        const auto [it, added] = groups.emplace(form, out.size());
        if (added) out.push_back({{"text", line}, {"count", 1}});
        else out[it->second]["count"] = out[it->second]["count"].get<int>() + 1;
    }
    return out;
}

// A newly placed extension as its view opens: the view shows its first page, and the
// extension hears of it as of any page switch, so its readiness check writes the
// information bar (with its colour) before the user sees it.
void placeShown(standalone::Actions& actions) {
    actions.place();
    actions.setValue("Tabpage", kBinaryPage);
}

}  // namespace

Session::Session(const std::string& propertyPackage, const std::vector<std::string>& components,
                 const std::optional<std::filesystem::path>& caseFile, std::function<void(const std::string&)> notice,
                 std::optional<std::vector<std::string>> parameterFiles)
    : workFolder_(makeWorkFolder()) {
    hostOptions_.parameterFiles = std::move(parameterFiles);
    hostOptions_.notice = notice ? std::move(notice) : [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    host_ = std::make_unique<standalone::Host>(hostOptions_);
    standalone::Actions actions(*host_);
    if (caseFile) {
        actions.openCase(*caseFile);
        if (!actions.hasExtension()) placeShown(actions);
    } else {
        const auto defaults = standalone::defaultPackageSpec();
        actions.changePackage(propertyPackage.empty() ? defaults.propertyPackage : propertyPackage,
                              components.empty() ? defaults.components : components);
        placeShown(actions);
    }
    noteTable();
}

Session::~Session() {
    std::error_code ec;
    std::filesystem::remove_all(workFolder_, ec);
}

standalone::PlacedExtension& Session::extension() {
    if (host_->extensions().empty()) throw std::logic_error("No extension is placed on the flowsheet");
    return *host_->extensions().back();
}

json Session::state() {
    std::lock_guard lock(mutex_);
    return stateLocked();
}

json Session::settingsLocked() {
    auto& c = extension().container();
    const int page = whole(c, "Tabpage") == kTernaryPage ? kTernaryPage : kBinaryPage;
    json s{{"page", page}};
    if (auto p = host_->flowsheet().fluidPackage()) {
        s["propertyPackage"] = p->PropertyPackageName();
        s["components"] = arrayToJson(p->Components()->Names().array());
    }
    const auto names = [&](const char* tag) { return c.array(tag) ? arrayToJson(c.array(tag)->values()) : json::array(); };
    if (page == kBinaryPage) {
        for (const char* tag : {"BinOptions", "Fractions", "Pbin", "Tbin", "Nsteps"}) s[tag] = realValue(c, tag);
        s["components"] = names("Compb");
    } else {
        for (const char* tag : {"TernOptions", "Fractions(ter)", "Tter", "Pter", "DeltaX", "Increment"}) s[tag] = realValue(c, tag);
        s["chosen"] = names("Compt");
    }
    return s;
}

void Session::noteTable() {
    const auto* m = extension().container().matrix("datatabmatrix");
    const com::Array now = m ? m->values() : com::Array();
    if (now == table_ && !tableSettings_.is_null()) return;
    table_ = now;
    ++tableGeneration_;
    tableSettings_ = settingsLocked();
}

void Session::startRequest() {
    traceBefore_ = host_->flowsheet().trace().lines().size();
    added_.clear();
}

json Session::stateLocked() {
    auto& ext = extension();
    auto& container = ext.container();
    json s;
    s["revision"] = revision_.load();
    s["variables"] = variablesToJson(container);
    const auto* text = container.text("Infotext");
    const auto* colour = container.real("Infocolour");
    s["infoBar"] = {{"text", text ? text->text() : ""},
                    {"colour", colour && colour->value() ? json(*colour->value()) : json(nullptr)},
                    {"style", infoColour(colour && colour->value() ? *colour->value() : 0)}};
    json package = json::object();
    if (auto p = host_->flowsheet().fluidPackage()) {
        package["propertyPackage"] = p->PropertyPackageName();
        package["components"] = arrayToJson(p->Components()->Names().array());
    }
    s["package"] = package;
    s["propertyPackages"] = standalone::propertyPackageNames();
    s["exportFormats"] = json::array({"png", "svg", "pdf"});
    addCalculationNotes(s, host_->flowsheet().lastCalculation());
    const auto& lines = host_->flowsheet().trace().lines();
    const std::size_t first = lines.size() > kTraceLinesShown ? lines.size() - kTraceLinesShown : 0;
    s["trace"] = std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
    s["traceCount"] = lines.size();
    s["lastTrace"] = reasonsOf(added_, host_->flowsheet().lastCalculation());
    s["views"] = container.views();
    json boxes = json::array();
    for (const auto& m : container.messageBoxes()) boxes.push_back({{"title", m.title}, {"text", m.text}});
    s["messages"] = boxes;
    // A plot counts as drawn when it shows anything: a reset plot (no title, every set
    // hidden) is a blank picture, and the page shows its hint instead.
    const json settings = settingsLocked();
    const std::string pagePlot = settings["page"] == kBinaryPage ? "BinPlot" : "TerPlot";
    json drawn = json::object(), data = json::object();
    for (const char* name : {"BinPlot", "TerPlot"}) {
        const auto* plot = container.plot(name);
        bool shows = false;
        if (plot) {
            const render::Scene scene = plot->scene();
            shows = scene.titleVisible;
            for (const auto& series : scene.series) shows = shows || series.visible;
        }
        drawn[name] = shows;
        if (name == pagePlot) updateMeasuredLocked(settings, shows);
        if (shows) {
            const auto [h, v] = axisQuantities(container, name);
            data[name] = sceneToJson(shownScene(name), h, v);
        } else {
            data[name] = nullptr;
        }
    }
    s["plots"] = drawn;
    s["plotData"] = data;
    s["measured"] = measured_ ? measuredState_ : json(nullptr);
    // The table is shown for the settings it was computed for, and for no others.
    json table = nullptr;
    if (settings == tableSettings_) {
        const int page = settings["page"].get<int>();
        TableKind kind{page, whole(container, page == kBinaryPage ? "BinOptions" : "TernOptions"),
                       whole(container, page == kBinaryPage ? "Fractions" : "Fractions(ter)")};
        table = resultTable(container, kind);
    }
    s["table"] = table;
    return s;
}

render::Scene Session::shownScene(const std::string& plotName) {
    auto& container = extension().container();
    const auto* plot = container.plot(plotName);
    // As the host presents it (caption, units, the ternary frame), as `dovrane plot` draws it.
    render::Scene scene = plot ? standalone::presentedScene(container, *plot) : render::Scene{};
    if (measured_ && overlayPlot_ == plotName)
        scene.series.insert(scene.series.end(), overlay_.begin(), overlay_.end());
    return scene;
}

void Session::updateMeasuredLocked(const json& settings, bool drawn) {
    if (!measured_) {
        overlay_.clear();
        return;
    }
    // The statistics take a flash per measured row: worked out again only when the
    // diagram, its table or the data changed.
    const json key{{"settings", settings}, {"table", tableGeneration_}, {"data", measuredGeneration_}, {"drawn", drawn}};
    if (key == measuredKey_) return;
    measuredKey_ = key;
    overlay_.clear();
    overlayPlot_.clear();
    measuredState_ = {{"name", measured_->name}};
    if (!drawn) {
        measuredState_["error"] = "The measured points are drawn over the diagram once it is plotted.";
        return;
    }
    try {
        const standalone::MeasuredOverlay o = standalone::overlayMeasuredData(extension(), measured_->data);
        overlay_ = o.overlay.series;
        overlayPlot_ = o.diagram.plotName;
        measuredState_["plot"] = o.diagram.plotName;
        measuredState_["overlay"] = measured::overlayJson(o.overlay);
        measuredState_["statistics"] = measured::statisticsJson(o.statistics);
    } catch (const std::exception& e) {
        measuredState_["error"] = e.what();
    }
}

json Session::setMeasuredData(const std::optional<std::string>& text, const std::string& fileName) {
    std::lock_guard lock(mutex_);
    if (text) {
        std::istringstream in(*text);
        try {
            measured_ = Measured{measured::readMeasuredData(in, fileName), fileName};
        } catch (const std::exception& e) {
            throw BadRequest(e.what());
        }
    } else {
        measured_.reset();
    }
    ++measuredGeneration_;
    startRequest();
    ++revision_;
    return stateLocked();
}

json Session::analysisRequestLocked(const std::string& diagram) {
    if (diagram != "azeotropes" && diagram != "residue") throw BadRequest("Unknown analysis \"" + diagram + "\".");
    const json settings = settingsLocked();
    const bool binary = settings["page"] == kBinaryPage;
    if (diagram == "residue" && binary) throw BadRequest("A residue-curve map is drawn on the Ternary page.");
    json request{{"diagram", diagram}, {"package", settings.value("propertyPackage", "")}};
    json components = json::array();
    for (const auto& c : binary ? settings["components"] : settings["chosen"])
        if (c.is_string() && !c.get_ref<const std::string&>().empty()) components.push_back(c);
    const std::size_t wanted = binary ? 2 : 3;
    if (components.size() != wanted)
        throw BadRequest("Choose " + std::to_string(wanted) + " components on this page first.");
    request["components"] = components;
    // The page's condition as its diagram takes it: a P-x-y diagram (and an x-y one given a
    // temperature) at the temperature, the others at the pressure.
    const json& p = settings[binary ? "Pbin" : "Pter"];
    const json& t = settings[binary ? "Tbin" : "Tter"];
    const int kind = binary && settings["BinOptions"].is_number() ? settings["BinOptions"].get<int>() : 1;
    const bool atTemperature = binary && (kind == 2 || (kind == 0 && t.is_number()));
    if (atTemperature && t.is_number()) request["temperature"] = t;
    else if (!atTemperature && p.is_number()) request["pressure"] = p;
    else throw BadRequest(std::string("Give the ") + (atTemperature ? "temperature" : "pressure") + " first.");
    return request;
}

json Session::analysis(const std::string& diagram) {
    json request;
    {
        std::lock_guard lock(mutex_);
        request = analysisRequestLocked(diagram);
    }
    // The analysis reads nothing of the host: the host stays free while it runs.
    try {
        const ::analysis::Outcome outcome = ::analysis::run(::analysis::requestFromJson(request));
        json out{{"diagram", diagram}, {"request", request}, {"lines", outcome.lines}, {"notes", outcome.notes}};
        out["scene"] = outcome.scene ? sceneToJson(*outcome.scene, {"x", ""}, {"y", ""}) : json(nullptr);
        return out;
    } catch (const std::exception& e) {  // bad input, an unknown name, or an analysis that cannot be made
        throw BadRequest(e.what());
    }
}

std::optional<Picture> Session::analysisPicture(const std::string& diagram, const std::string& format, render::Size size) {
    json request;
    {
        std::lock_guard lock(mutex_);
        request = analysisRequestLocked(diagram);
    }
    ::analysis::Outcome outcome;
    try {
        outcome = ::analysis::run(::analysis::requestFromJson(request));
    } catch (const std::exception& e) {
        throw BadRequest(e.what());
    }
    if (!outcome.scene) return std::nullopt;
    if (format == "pdf") return Picture{render::toPdf(*outcome.scene, render::PictureOptions(size)), "application/pdf"};
    if (format == "png") {
        const std::vector<unsigned char> png = render::toPng(*outcome.scene, size);
        return Picture{std::string(png.begin(), png.end()), "image/png"};
    }
    return Picture{render::toSvg(*outcome.scene, size), "image/svg+xml"};
}

json Session::event(const json& action) {
    if (!action.is_object()) throw BadRequest("The request must be a JSON object.");
    const std::string& kind = requireString(action, "action");
    std::lock_guard lock(mutex_);
    startRequest();
    standalone::Actions actions(*host_);
    try {
        if (kind == "set") {
            const std::string& tag = requireString(action, "tag");
            // A number, null to erase, or the text as the user typed it, read as a script
            // reads it (JSON itself has no way to write nan or inf).
            const auto it = action.find("value");
            if (it == action.end() || !(it->is_number() || it->is_null() || it->is_string()))
                throw BadRequest(tag + ": enter a number, or leave the field empty.", tag);
            std::optional<double> value;
            if (it->is_string()) value = standalone::typedNumber(it->get<std::string>(), tag);
            else if (it->is_number()) value = it->get<double>();
            actions.setValue(tag, value);
        } else if (kind == "text") {
            actions.setText(requireString(action, "tag"), requireString(action, "text"));
        } else if (kind == "press") {
            actions.press(requireString(action, "tag"));
        } else if (kind == "solve") {
            actions.solve();
        } else if (kind == "package") {
            const std::string& name = requireString(action, "propertyPackage");
            const auto it = action.find("components");
            if (it == action.end() || !it->is_array() || it->empty())
                throw BadRequest("Choose at least one component for the fluid package.");
            std::vector<std::string> names;
            for (const auto& c : *it) {
                if (!c.is_string()) throw BadRequest("Component names must be texts.");
                names.push_back(c.get<std::string>());
            }
            actions.changePackage(name, names);
        } else {
            throw BadRequest("Unknown action \"" + kind + "\".");
        }
        // As a simulator does after every change the user makes: the flowsheet is solved,
        // which recomputes the diagram when the user asked for automatic calculation.
        if (kind != "solve") actions.solve();
    } catch (const standalone::InputError& e) {
        throw BadRequest(e.what(), e.field());
    } catch (const standalone::PackageError& e) {
        throw BadRequest(e.what());
    } catch (const BadRequest&) {
        throw;
    } catch (const std::exception& e) {
        // The action was taken and failed part-way: whatever it changed is this revision.
        const auto& lines = host_->flowsheet().trace().lines();
        added_.assign(lines.begin() + static_cast<std::ptrdiff_t>(std::min(traceBefore_, lines.size())), lines.end());
        ++revision_;
        noteTable();
        throw ActionFailed(std::string("The extension reported: ") + e.what(), stateLocked());
    }
    const auto& lines = host_->flowsheet().trace().lines();
    added_.assign(lines.begin() + static_cast<std::ptrdiff_t>(std::min(traceBefore_, lines.size())), lines.end());
    ++revision_;
    noteTable();
    return stateLocked();
}

std::optional<Picture> Session::plotPicture(const std::string& name, const std::string& format, render::Size size) {
    std::lock_guard lock(mutex_);
    const auto* plot = extension().container().plot(name);
    if (!plot) return std::nullopt;
    const render::Scene scene = shownScene(name);
    if (format == "png") {
        const std::vector<unsigned char> png = render::toPng(scene, size);
        return Picture{std::string(png.begin(), png.end()), "image/png"};
    }
    if (format == "pdf") return Picture{render::toPdf(scene, render::PictureOptions(size)), "application/pdf"};
    return Picture{render::toSvg(scene, size), "image/svg+xml"};
}

json Session::saveReport(const std::optional<std::string>& fileName) {
    std::lock_guard lock(mutex_);
    startRequest();
    standalone::Actions actions(*host_);
    std::optional<std::filesystem::path> target;
    std::string name;
    if (fileName) {
        name = safeFileName(*fileName);
        if (std::filesystem::path(name).extension().empty()) name += ".txt";
        const auto folder = workFolder_ / ("report-" + std::to_string(nextToken_));
        std::filesystem::create_directories(folder);
        target = folder / name;
    }
    const standalone::ReportOutcome outcome = actions.saveReport(target);
    const auto& lines = host_->flowsheet().trace().lines();
    added_.assign(lines.begin() + static_cast<std::ptrdiff_t>(std::min(traceBefore_, lines.size())), lines.end());
    ++revision_;
    json s = stateLocked();
    if (outcome.file) {
        const std::string token = std::to_string(nextToken_++);
        downloads_[token] = WrittenFile{*outcome.file, name};
        s["download"] = {{"url", "/api/download/" + token}, {"name", name}};
    } else if (target) {
        std::error_code ec;
        std::filesystem::remove_all(target->parent_path(), ec);
    }
    return s;
}

std::optional<Download> Session::takeDownload(const std::string& token) {
    std::lock_guard lock(mutex_);
    const auto it = downloads_.find(token);
    if (it == downloads_.end()) return std::nullopt;
    Download d{readWhole(it->second.file), it->second.name};
    // Handed out once: the report's folder goes with it.
    std::error_code ec;
    std::filesystem::remove_all(it->second.file.parent_path(), ec);
    downloads_.erase(it);
    return d;
}

std::string Session::saveCase() {
    std::lock_guard lock(mutex_);
    return standalone::caseText(*host_);
}

json Session::openCase(const std::string& document, const std::string& fileName) {
    std::lock_guard lock(mutex_);
    // Opened into a host of its own: the served one is replaced only by a case that opened
    // whole, so a refused case leaves everything as it was.
    auto opened = std::make_unique<standalone::Host>(hostOptions_);
    standalone::Actions actions(*opened);
    try {
        actions.openCaseText(document, fileName);
        if (!actions.hasExtension()) placeShown(actions);
    } catch (const rt::Error& e) {
        throw BadRequest("Cannot open the case " + fileName + ": the extension reported: " + e.what());
    } catch (const std::runtime_error& e) {
        throw BadRequest(e.what());
    }
    host_.swap(opened);
    traceBefore_ = 0;
    added_ = host_->flowsheet().trace().lines();
    ++revision_;
    tableSettings_ = nullptr;
    noteTable();
    return stateLocked();
}

}  // namespace web
