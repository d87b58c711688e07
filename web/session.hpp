#pragma once
// One served case: the standalone host with its flowsheet and the one placed extension,
// behind a lock. Every public member takes the lock for its whole duration, so user
// actions from any number of browser tabs reach the extension one at a time.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "standalone/host.hpp"
#include "standalone/platform_services.hpp"

namespace web {

// A request the host refuses: bad input from the page (HTTP 400).
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Download {
    std::filesystem::path file;
    std::string name;
};

class Session {
public:
    Session(const std::string& propertyPackage, const std::vector<std::string>& components,
            const std::optional<std::filesystem::path>& caseFile);
    ~Session();

    // The whole view state as JSON (variables, information bar, package, trace, views).
    nlohmann::json state();
    // One user action: {"action": "set"|"text"|"press"|"solve"|"package", ...}.
    // Throws BadRequest for anything malformed; nothing changes then.
    nlohmann::json event(const nlohmann::json& action);
    // The plot of that name as SVG ("" when the plot does not exist yet).
    std::string plotSvg(const std::string& name, int width, int height);
    // Saves the report under the given file name ("" or nullopt = the user cancelled);
    // returns the state plus, when a file was written, a download token.
    nlohmann::json saveReport(const std::optional<std::string>& fileName);
    std::optional<Download> download(const std::string& token);
    // The case as a JSON document, and a case opened from one.
    std::string saveCase();
    nlohmann::json openCase(const std::string& document);

    std::uint64_t revision();

private:
    nlohmann::json stateLocked();
    standalone::PlacedExtension& extension();

    std::mutex mutex_;
    std::unique_ptr<standalone::Host> host_;
    std::filesystem::path workFolder_;
    std::map<std::string, Download> downloads_;
    std::uint64_t revision_ = 0;
    std::uint64_t nextToken_ = 1;
};

}  // namespace web
