#include "standalone/objects/extension_definition.hpp"

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "standalone/objects/tag_match.hpp"

namespace standalone {

namespace {

using nlohmann::json;

const std::map<std::string, VariableKind>& kindNames() {
    static const std::map<std::string, VariableKind> names{
        {"real", VariableKind::Real}, {"text", VariableKind::Text}, {"array", VariableKind::Array}, {"matrix", VariableKind::Matrix}};
    return names;
}

const std::map<std::string, UserAccess>& accessNames() {
    static const std::map<std::string, UserAccess> names{{"edit", UserAccess::Edit}, {"press", UserAccess::Press}};
    return names;
}

std::optional<double> optionalNumber(const json& v, const char* field) {
    if (!v.contains(field)) return std::nullopt;
    return v.at(field).get<double>();
}

ValueRule ruleOf(const json& v, const VariableDefinition& var) {
    ValueRule rule;
    rule.minimum = optionalNumber(v, "minimum");
    rule.maximum = optionalNumber(v, "maximum");
    rule.exclusiveMinimum = optionalNumber(v, "exclusiveMinimum");
    if (v.contains("allowed")) rule.allowed = v.at("allowed").get<std::vector<double>>();
    rule.refusal = v.value("refusal", "");
    if (rule.empty()) return rule;
    if (var.kind != VariableKind::Real || var.user != UserAccess::Edit)
        throw std::runtime_error("variable '" + var.tag + "' has a value rule but is not a real field the user edits");
    if (rule.refusal.empty()) throw std::runtime_error("variable '" + var.tag + "' has a value rule without its \"refusal\"");
    return rule;
}

ChoiceRule choicesOf(const json& v, const VariableDefinition& var) {
    ChoiceRule rule;
    if (!v.contains("choicesFrom")) return rule;
    rule.from = v.at("choicesFrom").get<std::vector<std::string>>();
    rule.refusal = v.value("refusal", "");
    if (rule.empty()) return rule;
    if (var.kind != VariableKind::Text || var.user != UserAccess::Edit)
        throw std::runtime_error("variable '" + var.tag + "' has choices but is not a text field the user edits");
    if (rule.refusal.empty()) throw std::runtime_error("variable '" + var.tag + "' has choices without their \"refusal\"");
    return rule;
}

std::vector<std::string> names(const json& j, const char* field) {
    std::vector<std::string> out;
    if (!j.contains(field)) return out;
    for (const json& n : j.at(field)) out.push_back(n.get<std::string>());
    return out;
}

void requireDistinct(const std::vector<std::string>& list, const char* what) {
    std::map<std::string, std::string> seen;
    for (const std::string& n : list) {
        const auto [it, fresh] = seen.emplace(foldName(n), n);
        if (!fresh) throw std::runtime_error(std::string(what) + " '" + n + "' and '" + it->second + "' differ only in letter case or repeat");
    }
}

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

}  // namespace

bool ValueRule::admits(double value) const {
    if (minimum && value < *minimum) return false;
    if (maximum && value > *maximum) return false;
    if (exclusiveMinimum && !(value > *exclusiveMinimum)) return false;
    if (!allowed.empty()) {
        for (double a : allowed)
            if (value == a) return true;
        return false;
    }
    return true;
}

ExtensionDefinition ExtensionDefinition::load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("Cannot read the extension definition " + file.string());
    try {
        const json j = json::parse(in);
        ExtensionDefinition d;
        d.progId = j.at("progId").get<std::string>();
        for (const json& v : j.at("variables")) {
            VariableDefinition var;
            var.tag = v.at("tag").get<std::string>();
            const std::string kind = v.at("kind").get<std::string>();
            const auto k = kindNames().find(kind);
            if (k == kindNames().end()) throw std::runtime_error("variable '" + var.tag + "' has an unknown kind '" + kind + "'");
            var.kind = k->second;
            var.description = v.value("description", "");
            var.numbers = v.value("elements", "string") == "number";
            if (v.contains("user")) {
                const std::string user = v.at("user").get<std::string>();
                const auto a = accessNames().find(user);
                if (a == accessNames().end())
                    throw std::runtime_error("variable '" + var.tag + "' has an unknown user access '" + user + "' (edit or press)");
                var.user = a->second;
            }
            var.label = v.value("label", "");
            var.rule = ruleOf(v, var);
            var.choices = choicesOf(v, var);
            d.variables.push_back(std::move(var));
        }
        d.views = names(j, "views");
        d.plots = names(j, "plots");
        std::vector<std::string> tags;
        for (const auto& v : d.variables) tags.push_back(v.tag);
        requireDistinct(tags, "the tags");
        requireDistinct(d.views, "the views");
        requireDistinct(d.plots, "the plots");
        return d;
    } catch (const std::exception& e) {
        throw std::runtime_error("The extension definition " + file.string() + " is not valid: " + e.what());
    }
}

std::filesystem::path ExtensionDefinition::defaultFile() {
    const std::filesystem::path relative = std::filesystem::path("data") / "extension" / "dovrane.json";
    if (const char* dir = std::getenv("DOVRANE_DATA_DIR"); dir && *dir) return std::filesystem::path(dir) / relative;
    // A build tree keeps data/ beside the programs; the install rules put it under
    // <prefix>/share/dovrane, the program being in <prefix>/bin.
    const std::filesystem::path beside = executableFolder() / relative;
    const std::filesystem::path installed = executableFolder().parent_path() / "share" / "dovrane" / relative;
    std::error_code ec;
    return !std::filesystem::exists(beside, ec) && std::filesystem::exists(installed, ec) ? installed : beside;
}

const VariableDefinition* ExtensionDefinition::find(const std::string& tag) const {
    for (const auto& v : variables)
        if (v.tag == tag) return &v;
    return nullptr;
}

ExtensionDefinition ExtensionDefinition::without(const std::string& tag) const {
    ExtensionDefinition d = *this;
    std::erase_if(d.variables, [&](const VariableDefinition& v) { return sameName(v.tag, tag); });
    return d;
}

}  // namespace standalone
