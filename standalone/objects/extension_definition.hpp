#pragma once
// The extension definition: every variable the extension's view holds, with its tag and
// kind, and the names of its views and plots. It lies outside the extension, as a data
// file that ships beside the extension library (data/extension/dovrane.json in the
// output folder), read when the host places an extension.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace standalone {

enum class VariableKind { Real, Text, Array, Matrix };

// What the view lets a user do with a variable. The extension itself may write every
// variable; this restricts only the user's actions.
enum class UserAccess {
    None,   // shown or used by the view only (the information bar, the tables, the lists)
    Edit,   // a field the user types or chooses
    Press,  // a button: pressing it reports a change of the variable
};

// The values a user may enter in a real field; an empty rule allows every finite number.
struct ValueRule {
    std::optional<double> minimum, maximum;  // inclusive bounds
    std::optional<double> exclusiveMinimum;  // a bound the value must lie above
    std::vector<double> allowed;             // the only values allowed, when not empty
    std::string refusal;                     // the message for a value outside the rule

    bool empty() const { return !minimum && !maximum && !exclusiveMinimum && allowed.empty(); }
    bool admits(double value) const;  // for a finite value
};

// The texts a user may enter in a text field: none (an empty text), or an entry of one of
// the listed array variables as it holds them when the text is entered (the components a
// list offers); an empty rule allows every text.
struct ChoiceRule {
    std::vector<std::string> from;  // tags of array variables
    std::string refusal;            // the message for a text none of them holds

    bool empty() const { return from.empty(); }
};

struct VariableDefinition {
    std::string tag;
    VariableKind kind = VariableKind::Real;
    std::string description;  // what the view shows beside it, with its unit
    bool numbers = false;     // an array of doubles rather than strings ("elements": "number")
    UserAccess user = UserAccess::None;
    std::string label;        // the field as a user names it ("Pressure"); the tag when not given
    ValueRule rule;           // real fields only
    ChoiceRule choices;       // text fields only

    const std::string& name() const { return label.empty() ? tag : label; }
};

struct ExtensionDefinition {
    std::string progId;  // "Tarvik.Dovrane"
    std::vector<VariableDefinition> variables;
    std::vector<std::string> views;  // "Table", "psettings", "ptersettings"
    std::vector<std::string> plots;  // "BinPlot", "TerPlot"

    // Reads the file; throws std::runtime_error naming the file and the fault (an
    // unreadable file, bad JSON, an unknown kind or access, a missing field, a value rule
    // on anything but a real field the user edits or without its refusal text, two tags
    // or names that differ only in letter case, which the host's lookup could not tell
    // apart).
    //
    // {"progId": "Tarvik.Dovrane",
    //  "variables": [{"tag": "Pbin", "kind": "real|text|array|matrix", "description": "...",
    //                 "user": "edit|press" (absent: the user cannot write it), "label": "Pressure",
    //                 "minimum": x, "maximum": y, "exclusiveMinimum": z, "allowed": [0, 1],
    //                 "refusal": "Pressure must be above 0 kPa"}],
    //                 (a text field the user edits: "choicesFrom": ["componentnames", ...] with
    //                 its "refusal"; a list the container lacks offers nothing)
    //  "views": ["Table", ...], "plots": ["BinPlot", ...]}
    static ExtensionDefinition load(const std::filesystem::path& file);
    // The file beside the running program or the extension library:
    // $DOVRANE_DATA_DIR/data/extension/dovrane.json, else <dir of the executable>/data/extension/dovrane.json,
    // else (an installed program) <dir of the executable>/../share/dovrane/data/extension/dovrane.json.
    static std::filesystem::path defaultFile();

    const VariableDefinition* find(const std::string& tag) const;  // exact match
    // The definition's data without one variable, e.g. to test a host that lacks a tag.
    ExtensionDefinition without(const std::string& tag) const;
};

}  // namespace standalone
