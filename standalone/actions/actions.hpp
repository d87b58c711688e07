#pragma once
// The user's actions on the standalone host, with their checks: set a number, write a
// text, press a button, change the fluid package, place an extension, solve, save the
// report, save and open a case. Every front end (the host script, the web view's
// session, `dovrane plot`) translates its own format into these calls and nothing else,
// so the same input gets the same answer everywhere.
//
// Refusals: InputError for input the view would not take (field_checks.hpp judges it),
// PackageError for a fluid package that cannot be made; nothing has changed when either
// is thrown. Everything else the host or the extension raises (rt::Error, a case file
// that cannot be read or written) passes through as it is.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "standalone/actions/field_checks.hpp"
#include "standalone/actions/input_error.hpp"
#include "standalone/host/host.hpp"

namespace standalone {

// What pressing the report button with an answered save dialog gave.
struct ReportOutcome {
    bool asked = false;                           // the extension showed its save dialog
    std::optional<std::filesystem::path> file;    // the file written; nullopt when cancelled or failed
    std::string failure;                          // why no file was written ("" when one was or the user cancelled)
};

class Actions {
public:
    // The host must outlive the actions.
    explicit Actions(Host& host) : host_(host) {}

    Host& host() { return host_; }
    // The extension the actions go to: the one placed or opened last. InputError when there
    // is none yet.
    PlacedExtension& extension();
    bool hasExtension() const { return !host_.extensions().empty(); }

    // The flowsheet's fluid package: the engine's package of those components; placed
    // extensions are told of the change. InputError for an empty name, PackageError for an
    // unknown package or component.
    void changePackage(const std::string& propertyPackage, const std::vector<std::string>& components);
    // A new extension on the flowsheet.
    PlacedExtension& place();
    // The user edits a number field (nullopt erases its value): stored, then reported.
    void setValue(const std::string& tag, std::optional<double> value);
    // The user edits a text field: stored, then reported.
    void setText(const std::string& tag, const std::string& text);
    // A button of the view: reported as a change of its variable.
    void press(const std::string& tag);
    // The host's request to solve.
    void solve();
    // Presses the report button with the save dialog answered by `file` (nullopt: the user
    // cancels). A relative name is taken in the current folder; the dialog adds ".txt" to a
    // name without extension. The extension's own dialog is put back afterwards. A report
    // the extension could not write whole (a binary page whose step count is beyond the
    // report's 16-bit row count, from a case another host wrote) is not begun: the outcome
    // says why, and no file is created or replaced.
    ReportOutcome saveReport(const std::optional<std::filesystem::path>& file);
    // The case: every placed extension and the flowsheet's package (standalone/cases/).
    void saveCase(const std::filesystem::path& file);
    void openCase(const std::filesystem::path& file);
    void openCaseText(const std::string& text, const std::string& source);

private:
    Host& host_;
};

// The report button of the view.
inline constexpr const char* kReportButton = "msgprinttable";

}  // namespace standalone
