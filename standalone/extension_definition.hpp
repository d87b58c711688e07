#pragma once
// The extension definition: every variable the extension's view holds, with its tag and
// kind, and the names of its views and plots. It lies outside the extension, as a data
// file that ships beside the extension library (data/extension/dovrane.json in the
// output folder), read when the host places an extension.
#include <filesystem>
#include <string>
#include <vector>

namespace standalone {

enum class VariableKind { Real, Text, Array, Matrix };

struct VariableDefinition {
    std::string tag;
    VariableKind kind = VariableKind::Real;
    std::string description;  // what the view shows beside it, with its unit
    bool numbers = false;     // an array of doubles rather than strings ("elements": "number")
};

struct ExtensionDefinition {
    std::string progId;  // "Tarvik.Dovrane"
    std::vector<VariableDefinition> variables;
    std::vector<std::string> views;  // "Table", "psettings", "ptersettings"
    std::vector<std::string> plots;  // "BinPlot", "TerPlot"

    // Reads the file; throws std::runtime_error naming the file and the fault (an
    // unreadable file, bad JSON, an unknown kind, a missing field, two tags or names that
    // differ only in letter case, which the host's lookup could not tell apart).
    //
    // {"progId": "Tarvik.Dovrane",
    //  "variables": [{"tag": "Pbin", "kind": "real|text|array|matrix", "description": "..."}],
    //  "views": ["Table", ...], "plots": ["BinPlot", ...]}
    static ExtensionDefinition load(const std::filesystem::path& file);
    // The file beside the running program or the extension library:
    // $DOVRANE_DATA_DIR/data/extension/dovrane.json, else <dir of the executable>/data/extension/dovrane.json.
    static std::filesystem::path defaultFile();

    const VariableDefinition* find(const std::string& tag) const;  // exact match
    // The definition's data without one variable, e.g. to test a host that lacks a tag.
    ExtensionDefinition without(const std::string& tag) const;
};

}  // namespace standalone
