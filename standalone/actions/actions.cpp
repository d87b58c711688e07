#include "standalone/actions/actions.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>

#include "standalone/cases/case_file.hpp"
#include "runtime/convert.hpp"
#include "standalone/objects/platform_services.hpp"

namespace standalone {

namespace fs = std::filesystem;

namespace {

constexpr double kBinaryPage = 0;  // "Tabpage"

// Why the data-table report of the page in use cannot be written whole, or empty. The
// report lists the binary table's rows 0 to "Nsteps", and counts them in 16 bits: a step
// count beyond that (a case from another host; the view refuses one typed) would end it
// silently after its heading, and the user would take the stub for the report.
std::string reportRefusal(const Container& c) {
    const RealVariableImpl* page = c.real("Tabpage");
    const RealVariableImpl* steps = c.real("Nsteps");
    if (!page || page->value() != kBinaryPage || !steps || !steps->value()) return {};
    const double n = *steps->value();
    constexpr double kMostRows = std::numeric_limits<std::int16_t>::max();
    constexpr double kLeastRows = std::numeric_limits<std::int16_t>::min();
    if (std::isfinite(n) && rt::roundHalfEven(n) <= kMostRows && rt::roundHalfEven(n) >= kLeastRows) return {};
    std::ostringstream text;
    text << "the data-table report counts its rows in 16 bits, and the step count (Nsteps) is " << n
         << "; set Nsteps to at most " << kMostRows << " and plot again";
    return text.str();
}

}  // namespace

PlacedExtension& Actions::extension() {
    if (host_.extensions().empty()) throw InputError({}, "no extension is placed yet (place one first)");
    return *host_.extensions().back();
}

void Actions::changePackage(const std::string& propertyPackage, const std::vector<std::string>& components) {
    if (propertyPackage.empty()) throw InputError({}, "the fluid package needs a property package");
    if (components.empty()) throw InputError({}, "the fluid package needs at least one component");
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i].empty()) throw InputError({}, "component " + std::to_string(i + 1) + " of the fluid package has no name");
    try {
        host_.changeFluidPackage(propertyPackage, components);
    } catch (const std::invalid_argument& e) {  // the engine names the unknown package or component
        throw PackageError(e.what());
    }
}

PlacedExtension& Actions::place() { return host_.place(); }

void Actions::setValue(const std::string& tag, std::optional<double> value) {
    PlacedExtension& e = extension();
    RealVariableImpl& field = checkedNumberField(e.container(), tag, value);
    field.assign(value);
    e.reportChange(field.tag());
}

void Actions::setText(const std::string& tag, const std::string& text) {
    PlacedExtension& e = extension();
    TextVariableImpl& field = checkedTextField(e.container(), tag, text);
    field.assign(text);
    e.reportChange(field.tag());
}

void Actions::press(const std::string& tag) {
    PlacedExtension& e = extension();
    e.reportChange(checkedButton(e.container(), tag));
}

void Actions::solve() { extension().solve(); }

ReportOutcome Actions::saveReport(const std::optional<fs::path>& file) {
    PlacedExtension& e = extension();
    Container& c = e.container();
    // Relative names are the user's current folder, not the dialog's initial folder.
    const std::string typed = file ? fs::absolute(*file).lexically_normal().string() : std::string();
    // A report that would stop after its heading is not begun: no file is created, and an
    // existing one keeps its contents.
    if (const std::string why = reportRefusal(c); !why.empty()) {
        ReportOutcome refused;
        refused.failure = "the report " + (file ? typed + " " : std::string()) + "was not written: " + why;
        return refused;
    }
    auto dialog = std::make_shared<ScriptedSaveDialog>();
    dialog->answer(file ? std::optional<std::string>(typed) : std::nullopt);
    const auto previous = c.saveDialog();
    c.setSaveDialog(dialog);
    const std::size_t traced = c.flowsheet().trace().lines().size();
    struct Restore {
        Container& c;
        std::shared_ptr<SaveDialog> dialog;
        ~Restore() { c.setSaveDialog(dialog); }
    } restore{c, previous};
    press(kReportButton);

    ReportOutcome outcome;
    outcome.asked = dialog->lastSettings.has_value();
    if (!outcome.asked) {
        outcome.failure = "the view showed no save dialog";
        return outcome;
    }
    if (!file) return outcome;
    const fs::path written = completeDialogPath(typed, *dialog->lastSettings);
    const auto& lines = c.flowsheet().trace().lines();
    std::error_code ec;
    if (lines.size() > traced || !fs::exists(written, ec)) {
        std::string why;
        for (std::size_t i = traced; i < lines.size(); ++i) why += (why.empty() ? "" : "; ") + lines[i];
        outcome.failure = "the report " + written.string() + " was not written" + (why.empty() ? "" : ": " + why);
        return outcome;
    }
    outcome.file = written;
    return outcome;
}

void Actions::saveCase(const fs::path& file) { standalone::saveCase(host_, file); }

void Actions::openCase(const fs::path& file) { standalone::openCase(host_, file); }

void Actions::openCaseText(const std::string& text, const std::string& source) {
    standalone::openCaseText(host_, text, source);
}

}  // namespace standalone
