#pragma once
// One served case: the standalone host with its flowsheet and the one placed extension,
// behind a lock. Every public member takes the lock for its whole duration, so user
// actions from any number of browser tabs reach the extension one at a time.
//
// Revisions: every request that may have changed the host's state (an action carried out,
// whether the extension then succeeded or failed; an opened case; a saved report) is one
// revision, and every answer carries the state of that revision, so each open page
// redraws from it. A refused request changes nothing and makes no revision.
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "measured/measured_data.hpp"
#include "render/renderer.hpp"
#include "standalone/host/host.hpp"
#include "standalone/objects/platform_services.hpp"

namespace web {

// A request the host refuses: bad input from the page (HTTP 400), with the tag of the
// field it was about when it was about one. Nothing has changed.
class BadRequest : public std::runtime_error {
public:
    explicit BadRequest(const std::string& what, std::string field = {})
        : std::runtime_error(what), field_(std::move(field)) {}
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

// An action the host took but could not complete (the extension reported an error): the
// state may have changed, so it is a revision, and the state comes with the message.
class ActionFailed : public std::runtime_error {
public:
    ActionFailed(const std::string& what, nlohmann::json state) : std::runtime_error(what), state_(std::move(state)) {}
    const nlohmann::json& state() const { return state_; }

private:
    nlohmann::json state_;
};

// A file written for the page to download; it is removed once downloaded.
struct Download {
    std::string content;
    std::string name;
};

// A picture of a plot as the server's renderer draws it (and `dovrane plot` writes it).
struct Picture {
    std::string bytes;
    std::string contentType;
};

class Session {
public:
    // `notice` receives the host's one-time messages (standard error when not given);
    // `parameterFiles` are the user's (standalone::HostOptions::parameterFiles).
    Session(const std::string& propertyPackage, const std::vector<std::string>& components,
            const std::optional<std::filesystem::path>& caseFile,
            std::function<void(const std::string&)> notice = {},
            std::optional<std::vector<std::string>> parameterFiles = std::nullopt);
    ~Session();

    // The whole view state as JSON (variables, information bar, package, trace, views, the
    // plots' data sets, the result table, what the last request added to the trace).
    nlohmann::json state();
    // One user action: {"action": "set"|"text"|"press"|"solve"|"package", ...}, carried
    // ("set" takes a number, null to erase, or the number as typed, e.g. "1e5" or "nan"),
    // out by the host's actions (standalone/actions/), which judge it as they judge a
    // script's or `dovrane plot`'s. Throws BadRequest for anything malformed or refused
    // (nothing changes then), ActionFailed when the extension failed.
    nlohmann::json event(const nlohmann::json& action);
    // The plot of that name as the renderer draws it ("svg", "png" or "pdf"); nullopt when the
    // plot does not exist yet. render::Error for a size out of range.
    std::optional<Picture> plotPicture(const std::string& name, const std::string& format, render::Size size);
    // Saves the report under the given file name ("" or nullopt = the user cancelled);
    // returns the state plus, when a file was written, a download token.
    nlohmann::json saveReport(const std::optional<std::string>& fileName);
    // The written file of that token, once: it is removed as it is handed out.
    std::optional<Download> takeDownload(const std::string& token);
    // The case as a JSON document, and a case opened from one: the case is read into a new
    // host, which replaces the served one only when all of it opened; a refused case
    // leaves the served state as it was. `fileName`: the user's name of the file.
    std::string saveCase();
    nlohmann::json openCase(const std::string& document, const std::string& fileName);

    // The user's measured data, drawn over the page's diagram with the package's deviations
    // from them (standalone/data_overlay/): the file's text and name, or nullopt to take
    // them away. BadRequest for a file that cannot be read (nothing changes then).
    nlohmann::json setMeasuredData(const std::optional<std::string>& text, const std::string& fileName);

    // One of the host's analyses (analysis/requests.hpp) of the page's components under the
    // flowsheet's package, at the page's condition: "azeotropes" (both pages) or
    // "residue" (the ternary page's residue-curve map). Changes nothing of the host.
    // {"diagram", "title", "lines", "notes", "scene": as plotData | null}. BadRequest when
    // the page does not give what the analysis needs, or it cannot be made.
    nlohmann::json analysis(const std::string& diagram);
    // Its picture, as `dovrane plot --diagram residue` draws it.
    std::optional<Picture> analysisPicture(const std::string& diagram, const std::string& format, render::Size size);

    // Without waiting for a request in progress (the page polls it).
    std::uint64_t revision() const { return revision_.load(); }

private:
    nlohmann::json stateLocked();
    standalone::PlacedExtension& extension();
    nlohmann::json settingsLocked();
    // After every request: remembers for which settings the result table was computed.
    void noteTable();
    void startRequest();
    // The scene of a plot as the page shows it: with the measured points over it.
    render::Scene shownScene(const std::string& plotName);
    void updateMeasuredLocked(const nlohmann::json& settings, bool drawn);
    nlohmann::json analysisRequestLocked(const std::string& diagram);

    std::mutex mutex_;
    standalone::HostOptions hostOptions_;
    std::unique_ptr<standalone::Host> host_;
    std::filesystem::path workFolder_;
    struct WrittenFile {
        std::filesystem::path file;
        std::string name;
    };
    std::map<std::string, WrittenFile> downloads_;
    std::atomic<std::uint64_t> revision_{0};
    std::uint64_t nextToken_ = 1;
    std::size_t traceBefore_ = 0;      // trace lines when the last request began
    std::vector<std::string> added_;   // what the last request added to the trace
    com::Array table_;                 // the result table as last seen
    nlohmann::json tableSettings_;     // the settings it was computed for
    std::uint64_t tableGeneration_ = 0;  // counts the result tables seen
    struct Measured {
        measured::MeasuredData data;
        std::string name;
    };
    std::optional<Measured> measured_;
    std::uint64_t measuredGeneration_ = 0;
    nlohmann::json measuredKey_;           // what measuredState_ and overlay_ were made for
    nlohmann::json measuredState_;         // {"name", "plot", "overlay", "statistics"} or {"name", "error"}
    std::vector<render::Series> overlay_;  // the measured series over the page's plot
    std::string overlayPlot_;              // the plot they belong on
};

}  // namespace web
