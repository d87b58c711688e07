#include "standalone/container.hpp"

#include <algorithm>

#include "runtime/errors.hpp"
#include "standalone/tag_match.hpp"

namespace standalone {

namespace {

// What FindVariable hands back: the variable behind its Variable member.
class Slot final : public com::Object<host::VariableSlot> {
public:
    explicit Slot(com::Ptr<host::Variable> variable) : variable_(std::move(variable)) {}
    com::Ptr<host::Variable> Variable() override { return variable_; }

private:
    com::Ptr<host::Variable> variable_;
};

constexpr const char* kSubject = "container";

template <class Impl>
Impl* as(const com::Ptr<host::Variable>& v) {
    return v ? dynamic_cast<Impl*>(v.get()) : nullptr;
}

}  // namespace

Container::Container(const ExtensionDefinition& definition, standalone::Flowsheet& flowsheet)
    : definition_(definition), flowsheet_(flowsheet), dialog_(std::make_shared<ScriptedSaveDialog>()) {
    const VariableContext context{&log_, &faults_};
    for (const VariableDefinition& d : definition_.variables) {
        auto v = makeVariable(d, context);
        if (!byLowerTag_.emplace(foldName(d.tag), v).second)
            throw std::invalid_argument("The extension definition holds the tag '" + d.tag + "' twice (ignoring case)");
        ordered_.push_back(v);
    }
}

// ----- host::ExtensionContainer -----

com::Ptr<host::VariableSlot> Container::FindVariable(const std::string& tag) {
    faults_.check("FindVariable", kSubject, tag);
    log_.record(kSubject, "FindVariable", {describe(tag)});
    auto v = variable(tag);
    if (!v) throw rt::HostCallError("FindVariable: no variable with tag '" + tag + "'");
    return com::makeObject<Slot>(v);
}

com::Ptr<host::Flowsheet> Container::Flowsheet() {
    faults_.check("Flowsheet", kSubject);
    log_.record(kSubject, "Flowsheet");
    return flowsheet_.object();
}

com::Ptr<host::Fluid> Container::CreateFluid(const std::string& name, rt::Bool16 flag) {
    faults_.check("CreateFluid", kSubject);
    log_.record(kSubject, "CreateFluid", {describe(name), describe(flag)});
    return flowsheet_.createFluid();
}

void Container::Trace(const std::string& text, rt::Bool16 flag) {
    faults_.check("Trace", kSubject);
    log_.record(kSubject, "Trace", {describe(text), describe(flag)});
    flowsheet_.trace().write(text);
}

void Container::ClearStatusBar() {
    faults_.check("ClearStatusBar", kSubject);
    log_.record(kSubject, "ClearStatusBar");
    flowsheet_.statusBar().clear();
}

namespace {
const std::string* findName(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return sameName(n, name); });
    return it == names.end() ? nullptr : &*it;
}
}  // namespace

void Container::OpenView(const std::string& name) {
    faults_.check("OpenView", kSubject, name);
    log_.record(kSubject, "OpenView", {describe(name)});
    const std::string* view = findName(definition_.views, name);
    if (!view) throw rt::HostCallError("OpenView: no view named '" + name + "'");
    views_.push_back("OpenView:" + *view);
}

void Container::ShowView(const std::string& name) {
    faults_.check("ShowView", kSubject, name);
    log_.record(kSubject, "ShowView", {describe(name)});
    const std::string* view = findName(definition_.views, name);
    if (!view) throw rt::HostCallError("ShowView: no view named '" + name + "'");
    views_.push_back("ShowView:" + *view);
}

void Container::DeletePlot(const std::string& name) {
    faults_.check("DeletePlot", kSubject, name);
    log_.record(kSubject, "DeletePlot", {describe(name)});
    if (!findName(definition_.plots, name)) throw rt::HostCallError("DeletePlot: no plot named '" + name + "'");
    plots_.erase(foldName(name));
}

void Container::BuildPlot(const std::string& name, com::Ptr<host::Plot>& plot, std::int32_t flags) {
    faults_.check("BuildPlot", kSubject, name);
    log_.record(kSubject, "BuildPlot", {describe(name), describe(static_cast<double>(flags))});
    const std::string* defined = findName(definition_.plots, name);
    if (!defined) throw rt::HostCallError("BuildPlot: no plot named '" + name + "'");
    auto& slot = plots_[foldName(name)];
    // An existing plot is handed back as it is: building it again keeps its data sets.
    if (!slot) slot = com::makeObject<RecordingPlot>(*defined, &log_, &faults_);
    plot = com::Ptr<host::Plot>(slot);
}

void Container::GetPlot(const std::string& name, com::Ptr<host::Plot>& plot) {
    faults_.check("GetPlot", kSubject, name);
    log_.record(kSubject, "GetPlot", {describe(name)});
    const auto it = plots_.find(foldName(name));
    if (it == plots_.end()) throw rt::HostCallError("GetPlot: there is no plot named '" + name + "'");
    plot = com::Ptr<host::Plot>(it->second);
}

// ----- host::PlatformServices -----

std::string Container::ShowSaveDialog(const host::SaveDialogSettings& settings) {
    faults_.check("ShowSaveDialog", kSubject);
    log_.record(kSubject, "ShowSaveDialog", {describe(settings.title), describe(settings.filter),
                                             describe(settings.defaultExtension), describe(settings.initialName),
                                             describe(settings.initialFolder), describe(static_cast<double>(settings.flags))});
    if (!dialog_) throw rt::HostCallError("ShowSaveDialog: the host has no save dialog");
    const auto chosen = dialog_->ask(settings);
    if (chosen) return *chosen;
    if (settings.cancelIsError) throw rt::DialogCancelledError();
    return "";
}

void Container::MessageBox(const std::string& text, std::int32_t style, const std::string& title) {
    faults_.check("MessageBox", kSubject);
    log_.record(kSubject, "MessageBox", {describe(text), describe(static_cast<double>(style)), describe(title)});
    messages_.push_back(MessageBoxRecord{text, title, style});
    if (onMessageBox) onMessageBox(messages_.back());
}

host::LocaleFormats Container::CurrentLocaleFormats() {
    faults_.check("CurrentLocaleFormats", kSubject);
    log_.record(kSubject, "CurrentLocaleFormats");
    return locale_ ? *locale_ : currentLocaleFormats();
}

// ----- the host's side -----

com::Ptr<host::Variable> Container::variable(const std::string& tag) const {
    const auto it = byLowerTag_.find(foldName(tag));
    return it == byLowerTag_.end() ? nullptr : it->second;
}

RealVariableImpl* Container::real(const std::string& tag) const { return as<RealVariableImpl>(variable(tag)); }
TextVariableImpl* Container::text(const std::string& tag) const { return as<TextVariableImpl>(variable(tag)); }
ArrayVariableImpl* Container::array(const std::string& tag) const { return as<ArrayVariableImpl>(variable(tag)); }
MatrixVariableImpl* Container::matrix(const std::string& tag) const { return as<MatrixVariableImpl>(variable(tag)); }

std::vector<com::Ptr<host::Variable>> Container::variables() const { return ordered_; }

RecordingPlot* Container::plot(const std::string& name) const {
    const auto it = plots_.find(foldName(name));
    return it == plots_.end() ? nullptr : it->second.get();
}

}  // namespace standalone
