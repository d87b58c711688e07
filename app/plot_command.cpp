// `dovrane plot`: one diagram, drawn by the extension on the standalone host, into a folder.
#include <algorithm>
#include <iostream>
#include <regex>
#include <sstream>

#include "analysis/errors.hpp"
#include "analysis/requests.hpp"
#include "analysis/results_json.hpp"
#include "app/analysis_plot.hpp"
#include "app/azeotrope_overlay.hpp"
#include "app/cli_parse.hpp"
#include "app/comma_list.hpp"
#include "app/commands.hpp"
#include "app/diagram_driver.hpp"
#include "app/output_folder.hpp"
#include "app/plot_data_overlay.hpp"
#include "app/plot_json.hpp"
#include "app/parameter_notes.hpp"
#include "app/picture_files.hpp"
#include "app/plot_record.hpp"
#include "render/renderer.hpp"
#include "runtime/errors.hpp"

namespace app {

namespace {

constexpr const char* kCommand = "plot";

// The bar's colour is a word, and only on success: the failure's message says the rest.
void printSummary(const DiagramView& v, bool drawn, std::ostream& out) {
    out << "Information bar: \"" << v.infoText << "\"";
    if (drawn && v.infoColour && !infoColourName(*v.infoColour).empty()) out << " (" << infoColourName(*v.infoColour) << ")";
    out << '\n' << "Trace window: " << v.traceLines.size() << (v.traceLines.size() == 1 ? " line" : " lines");
    if (v.errorSummary) out << ", \"" << *v.errorSummary << "\"";
    out << '\n';
    if (v.rows > 0)
        out << "Table: " << v.rows << " rows, " << v.computedPoints
            << (v.ternary ? " points of the two-phase region" : " points computed") << '\n';
    out.flush();
}

// How the pictures are asked for.
struct PictureRequest {
    std::vector<std::string> formats{"png", "svg"};
    std::string size = "800x600";
    double dpi = render::kScreenDpi;
    std::string style = "extension";
    std::string ternaryForm = "equilateral";
};

// "WIDTHxHEIGHT" in px; InputError for anything else.
render::Size sizeFromText(const std::string& text) {
    static const std::regex pattern(R"(([0-9]{1,6})[xX]([0-9]{1,6}))");
    std::smatch m;
    if (!std::regex_match(text, m, pattern))
        throw standalone::InputError({}, "--size takes WIDTHxHEIGHT in pixels, such as 1200x900, not \"" + text + "\"");
    return {std::stoi(m[1]), std::stoi(m[2])};
}

OutputRecord pictureRecord(const PictureRequest& r) {
    OutputRecord p;
    p.options = render::PictureOptions(sizeFromText(r.size), r.dpi,
                                       r.style == "report" ? render::Look::Report : render::Look::Extension);
    try {
        render::checkOptions(p.options);
    } catch (const render::Error& e) {
        throw standalone::InputError({}, std::string("the picture cannot be made: ") + e.what());
    }
    p.style = r.style;
    p.ternaryForm = r.ternaryForm;
    return p;
}

render::TernaryForm ternaryForm(const PictureRequest& r) {
    return r.ternaryForm == "right" ? render::TernaryForm::RightAngled : render::TernaryForm::Equilateral;
}

// "101.325" or "50,101.325,200": the numbers of a condition option. Each must read as a
// number; whether it is a sensible one the view (or the analysis) judges.
std::vector<double> conditionList(const std::string& text, const char* option) {
    std::vector<double> out;
    if (text.empty()) return out;
    for (const auto& item : splitCommaList(text)) {
        std::size_t used = 0;
        double v = 0;
        try {
            v = std::stod(item, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (item.empty() || used != item.size())
            throw standalone::InputError({}, std::string(option) + ": \"" + item + "\" is not a number");
        out.push_back(v);
    }
    return out;
}

std::string fileList(const std::vector<OutputFile>& files) {
    std::string s;
    for (std::size_t k = 1; k < files.size(); ++k) s += ", " + files[k].name;
    return s;
}

// The page's plot as the view shows it, with the host's additions over it (the azeotropes'
// markers, the measured data of --data), in the formats asked for, in the order given (each
// once), and the table; the record's list of files is filled in here, plot.json last of them.
std::vector<OutputFile> diagramFiles(const DiagramView& v, const PictureRequest& request, OutputRecord& pictures) {
    render::Scene scene = *v.scene;
    if (scene.ternary) scene.ternary->form = ternaryForm(request);
    std::vector<OutputFile> files = pictureFiles(scene, request.formats, pictures);
    files.push_back({"table.csv", v.csv});
    pictures.files.push_back("table.csv");
    pictures.files.push_back("plot.json");
    return files;
}

std::optional<standalone::ShownDiagram> readShownDiagram(standalone::PlacedExtension& e) {
    try {
        return standalone::shownDiagram(e);
    } catch (const std::runtime_error&) {
        return std::nullopt;  // a view that holds no known diagram (a hand-edited case): the head from the facts read
    }
}

}  // namespace

int runPlotCommand(const CommandArgs& args) {
    CLI::App parser(
        "Draws one phase diagram with the extension, as a user of its view would, and writes the pictures\n"
        "(plot.png, plot.svg, plot.pdf), the table (table.csv, with units) and the record of the result\n"
        "(plot.json) into a folder (--data draws measured data over it); or one of the host's own analyses\n"
        "(residue, txx, alpha, and T-x-y or P-x-y families at several pressures or temperatures).\n"
        "Pressures in kPa, temperatures in degrees C.",
        "dovrane plot");
    DiagramRequest request;
    std::string diagram, basis = "mole", out, report, caseFile, pressureText, temperatureText, dataFile;
    std::optional<double> steps, sweep, tieStep, lowest;
    std::vector<std::string> settings;
    bool trace = false, json = false;
    PictureRequest pictureRequest;
    auto* pkg = parser.add_option("--package", request.package,
                                  "property package, or default (the default package with all its components)");
    auto* comps = parser.add_option("--components", request.components, "the components, comma-separated: A,B or A,B,C")
                      ->delimiter(',');
    auto* kind = parser.add_option("--diagram", diagram,
                                   "txy, pxy, xy (binary) or lle, vle (ternary), drawn by the extension; residue (ternary),\n"
                                   "txx or alpha (binary), the host's analyses")
                     ->check(CLI::IsMember({"txy", "pxy", "xy", "lle", "vle", "residue", "txx", "alpha"}));
    auto* p = parser.add_option("--pressure", pressureText,
                                "pressure, kPa; several, comma-separated, draw a family of T-x-y diagrams");
    auto* t = parser.add_option("--temperature", temperatureText,
                                "temperature, degrees C; several, comma-separated, draw a family of P-x-y diagrams");
    auto* b = parser.add_option("--basis", basis, "composition basis: mole or mass")->check(CLI::IsMember({"mole", "mass"}));
    auto* n = parser.add_option("--steps", steps, "composition steps of a binary sweep (\"Nsteps\", 10 to 32767)");
    auto* dx = parser.add_option("--sweep", sweep, "sweep increment along a ternary edge (\"DeltaX\", at least 1/32767)");
    auto* ts = parser.add_option("--tie-step", tieStep, "initial step between ternary tie lines (\"Increment\", above 0)");
    auto* low = parser.add_option("--lowest-temperature", lowest,
                                  "txx: where the liquid-liquid branches end, degrees C (default 0)");
    auto* set = parser.add_option("--set", settings, "another number field of the view, TAG=VALUE (or TAG=empty); repeatable");
    auto* rep = parser.add_option("--report", report, "also save the data-table report to this file (\".txt\" added without extension)");
    parser.add_option("--case", caseFile, "open a saved case and draw it")->excludes(pkg)->excludes(comps)->excludes(kind)
        ->excludes(p)->excludes(t)->excludes(b)->excludes(n)->excludes(dx)->excludes(ts)->excludes(set)->excludes(low);
    auto* dat = parser.add_option("--data", dataFile, "draw measured data over the extension's diagram and print the "
                                                     "deviations from them (the file format: docs/measured.md)");
    parser.add_option("--out", out, "the output folder")->required();
    auto* tr = parser.add_flag("--trace", trace, "print every trace-window line to standard error as it comes");
    parser.add_option("--format", pictureRequest.formats,
                      "picture formats, comma-separated: png, svg, pdf (default png,svg)")
        ->delimiter(',')->check(CLI::IsMember({"png", "svg", "pdf"}));
    parser.add_option("--size", pictureRequest.size,
                      "picture size WIDTHxHEIGHT in px of 1/96 inch, each 16 to 16384 (default 800x600)");
    parser.add_option("--dpi", pictureRequest.dpi,
                      "PNG resolution: WIDTH*dpi/96 x HEIGHT*dpi/96 pixels, 24 to 2400 (default 96)");
    parser.add_option("--style", pictureRequest.style,
                      "extension (the extension's look, the default) or report (white plot area, lines without markers)")
        ->check(CLI::IsMember({"extension", "report"}));
    parser.add_option("--ternary-form", pictureRequest.ternaryForm,
                      "equilateral (the default) or right: the ternary triangle's form")
        ->check(CLI::IsMember({"equilateral", "right"}));
    parser.add_flag("--json", json, "print the record of the result (what plot.json holds) instead of the summary lines");
    ParameterChoice parameters;
    addParameterOptions(parser, parameters);
    if (auto code = parseArguments(parser, kCommand, args)) return *code;
    if (caseFile.empty() && (request.components.empty() || diagram.empty()))
        return fail(kCommand, "give --components and --diagram (or --case FILE)", kExitUsage);

    try {
        const std::vector<double> pressures = conditionList(pressureText, "--pressure");
        const std::vector<double> temperatures = conditionList(temperatureText, "--temperature");
        const bool ownAnalysis = diagram == "residue" || diagram == "txx" || diagram == "alpha";
        const bool txyFamily = diagram == "txy" && pressures.size() > 1;
        const bool pxyFamily = diagram == "pxy" && temperatures.size() > 1;
        if (ownAnalysis || txyFamily || pxyFamily) {
            // The host's own analyses: nothing of the view applies to them; the pictures are
            // drawn by the same renderer, with the same options.
            for (const auto* option : {b, dx, ts, set, rep, tr, dat})
                if (option->count() > 0 && !(option == b && basis == "mole"))
                    throw standalone::InputError({}, option->get_name() + " applies to the extension's diagrams only");
            // The analyses compute with the installed data (and DOVRANE_PARAMETERS) and say
            // nothing of their pairs: the user's files and --strict would be ignored there.
            if (!parameters.files.empty() || parameters.strict)
                throw standalone::InputError({}, "--parameters and --strict apply to the extension's diagrams only");
            if (low->count() > 0 && diagram != "txx")
                throw standalone::InputError({}, "--lowest-temperature applies to a txx diagram only");
            analysis::Request a;
            a.package = request.package;
            a.components = request.components;
            a.diagram = *analysis::diagramFromName(diagram);  // txy and pxy: the families
            a.pressures = pressures;
            a.temperatures = temperatures;
            a.lowestTemperature = lowest;
            if (steps) a.points = static_cast<int>(std::lround(*steps)) + 1;
            a.ternaryForm = ternaryForm(pictureRequest);
            const auto folder = outputFolderPath(out);
            OutputRecord pictures = pictureRecord(pictureRequest);
            const AnalysisPicture picture = drawAnalysis(a, pictureRequest.formats, pictures);
            writeOutputFolder(folder, picture.files);
            if (json) {  // the record (plot.json, with the lines' findings and the notes) alone
                std::cout << picture.files.back().contents << std::flush;
                return kExitOk;
            }
            for (const auto& line : picture.lines) std::cout << line << '\n';
            for (const auto& note : picture.notes) std::cout << "Note: " << note << '\n';
            std::cout << "Wrote " << (folder / picture.files.front().name).string() << fileList(picture.files)
                      << std::endl;
            return kExitOk;
        }
        if (pressures.size() > 1 || temperatures.size() > 1)
            throw standalone::InputError({}, "several pressures draw a family of T-x-y diagrams and several temperatures "
                                             "one of P-x-y diagrams; this diagram takes one");
        if (low->count() > 0) throw standalone::InputError({}, "--lowest-temperature applies to a txx diagram only");
        request.diagram = diagramFromName(diagram).value_or(Diagram::Txy);
        if (!pressures.empty()) request.pressure = pressures.front();
        if (!temperatures.empty()) request.temperature = temperatures.front();
        request.massBasis = basis == "mass";
        request.steps = steps;
        request.sweep = sweep;
        request.tieStep = tieStep;
        for (const auto& s : settings) request.settings.push_back(settingFromText(s));
        const auto folder = outputFolderPath(out);
        OutputRecord pictures = pictureRecord(pictureRequest);
        const auto data = loadPlotData(dataFile);
        if (data && caseFile.empty()) checkPlotDataComponents(*data, request);
        standalone::HostOptions options;
        options.notice = noticePrinter(kCommand);
        options.parameterFiles = parameters.parameterFiles();
        standalone::Host host(std::move(options));
        if (trace) host.flowsheet().trace().echo = [](const std::string& line) { std::cerr << line << std::endl; };

        const DrivenDiagram driven = caseFile.empty() ? driveDiagram(host, request) : driveSavedCase(host, caseFile);
        DiagramView view = readDiagramView(driven);
        const auto why = view.failure();
        if (json) {
            if (why) {
                PlotJson record = recordHead(view.facts);
                addRecord(record, view, pictures, *why, DOVRANE_VERSION);
                std::cout << plotJsonFile(record).contents << std::flush;
            }
        } else {
            printSummary(view, !why, std::cout);
        }
        if (view.notes) printNotes(kCommand, *view.notes, std::cerr);
        if (why) return fail(kCommand, *why, kExitFailed);
        if (const auto refusal = view.notes && parameters.strict ? strictRefusal(*view.notes) : std::nullopt)
            return fail(kCommand, *refusal, kExitFailed);
        // The host marks the azeotropes of a binary diagram on the extension's picture.
        const MarkedAzeotropes marked = markViewAzeotropes(driven.extension->container(), *view.scene);
        // With --json the record is all that standard output holds.
        std::ostringstream quiet;
        std::ostream& lines = json ? quiet : std::cout;
        for (const auto& a : marked.azeotropes) lines << analysis::azeotropeLine(a, marked.components) << '\n';
        for (const auto& cp : marked.critical) lines << criticalPointLine(cp, marked.components) << '\n';
        for (const auto& note : marked.notes) lines << "Note: " << note << '\n';
        std::optional<standalone::MeasuredOverlay> measured;
        if (data) {
            measured = drawPlotData(*driven.extension, *data, lines);
            measured::addOverlay(*view.scene, measured->overlay);
        }
        // The report goes first: when it fails, no folder is written at all.
        if (!report.empty()) pictures.report = saveReport(host, report).string();
        std::vector<OutputFile> files = diagramFiles(view, pictureRequest, pictures);
        const auto shown = measured ? std::optional(measured->diagram) : readShownDiagram(*driven.extension);
        PlotJson record = shown ? extensionPlotJson(*shown, measured ? &*measured : nullptr) : recordHead(view.facts);
        addRecord(record, view, pictures, {}, DOVRANE_VERSION);
        record["azeotropes"] = PlotJson::array();
        for (const auto& a : marked.azeotropes)
            record["azeotropes"].push_back(analysis::azeotropeJson(a, static_cast<int>(marked.components.size())));
        record["criticalPoints"] = PlotJson::array();
        for (const auto& cp : marked.critical) record["criticalPoints"].push_back(criticalPointJson(cp));
        record["notes"] = marked.notes;
        files.push_back(plotJsonFile(record));
        writeOutputFolder(folder, files);
        if (json) {
            std::cout << files.back().contents << std::flush;  // plot.json
        } else {
            if (!pictures.report.empty()) std::cout << "Report: " << pictures.report << '\n';
            std::cout << "Wrote " << (folder / files.front().name).string() << fileList(files) << std::endl;
        }
    } catch (const standalone::InputError& e) {  // a value the view refuses, a request that does not apply
        return fail(kCommand, e.what(), kExitUsage);
    } catch (const std::invalid_argument& e) {  // an output folder name that cannot be one
        return fail(kCommand, e.what(), kExitUsage);
    } catch (const std::exception& e) {  // unknown names, a host that cannot be set up, a file that cannot be written,
                                         // an analysis that cannot be made (analysis::Failure)
        return fail(kCommand, e.what(), kExitFailed);
    }
    return kExitOk;
}

}  // namespace app
