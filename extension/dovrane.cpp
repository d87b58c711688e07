#include "extension/dovrane.hpp"

#include <initializer_list>
#include <string_view>

#include "control/checked_ref.hpp"
#include "control/plot_request.hpp"
#include "extension/server_counts.hpp"
#include "runtime/convert.hpp"

namespace dovrane {

namespace {

bool isOneOf(const std::string& tag, std::initializer_list<std::string_view> tags) {
    for (std::string_view t : tags)
        if (tag == t) return true;
    return false;
}

// The changed variable's late-bound Tag: through the variable interface, or by name
// for any other dispatch object.
std::string tagOf(com::Unknown* msgvar) {
    if (!msgvar) throw rt::ObjectNotSetError("Object variable not set: the changed variable");
    if (const auto variable = com::query<host::Variable>(msgvar)) return variable->Tag();
    if (const auto late = com::query<com::Dispatch>(msgvar))
        return com::invoke(late.get(), "Tag", com::kInvokePropertyGet).toString();
    throw rt::HostCallError("Object doesn't support property or method 'Tag'");
}

// The object argument of a dispatch call; an object variant holding nothing is Nothing.
com::Ptr<com::Unknown> objectArgument(const com::Variant& v) {
    if (v.isObject()) return std::get<com::Ptr<com::Unknown>>(v.storage());
    return v.toObject();  // raises the platform's error for any other kind
}

com::Ptr<host::ExtensionContainer> containerArgument(const com::Variant& v) {
    const com::Ptr<com::Unknown> object = objectArgument(v);
    if (!object) return {};
    com::Ptr<host::ExtensionContainer> container = com::query<host::ExtensionContainer>(object);
    if (!container) throw rt::TypeMismatchError("Type mismatch: the object is not an extension container");
    return container;
}

// The shape a dispatch call must have: the invoke kinds a member answers to and its
// argument count. Anything else is refused before the member runs.
com::HResult checkShape(com::DispId id, std::uint16_t kind, std::size_t argc) {
    auto method = [&](std::size_t expected) {
        if (!(kind & com::kInvokeMethod)) return com::kMemberNotFound;
        return argc == expected ? com::kOk : com::kBadParamCount;
    };
    switch (id) {
        case tarvik::kDispHycontainer:
            if (kind & com::kInvokePropertyGet) return argc == 0 ? com::kOk : com::kBadParamCount;
            if (kind & com::kInvokePropertyPutRef) return argc == 1 ? com::kOk : com::kBadParamCount;
            return com::kMemberNotFound;
        case tarvik::kDispInitialize: return method(2);
        case tarvik::kDispVariableChanged: return method(1);
        case tarvik::kDispExecute: return method(1);
        case tarvik::kDispBasischanged: return method(0);
        default: return com::kOk;  // the table answers "member not found"
    }
}

// The vtable's boundary: a run-time error becomes kException with its number and text.
template <class Body>
com::HResult reportFailure(const char* member, com::ExceptionInfo* error, Body&& body) {
    try {
        body();
        return com::kOk;
    } catch (const rt::Error& e) {
        if (error) *error = com::ExceptionInfo{e.number(), member, e.what()};
        return com::kException;
    }
}

}  // namespace

Dovrane::Dovrane() {
    ++serverCounts().objects;
    dispatch_.add(tarvik::kDispHycontainer, "hycontainer", [this](std::uint16_t kind, std::vector<com::Variant>& args) {
        if (kind & com::kInvokePropertyGet) return com::Variant(hycontainer);
        hycontainer = containerArgument(args.at(0));
        return com::Variant();
    });
    dispatch_.add(tarvik::kDispInitialize, "Initialize", [this](std::uint16_t, std::vector<com::Variant>& args) {
        return com::Variant(initialize(containerArgument(args.at(0)), args.at(1).toBool()));
    });
    dispatch_.add(tarvik::kDispVariableChanged, "VariableChanged", [this](std::uint16_t, std::vector<com::Variant>& args) {
        onVariableChanged(objectArgument(args.at(0)).get());
        return com::Variant();
    });
    dispatch_.add(tarvik::kDispExecute, "execute", [this](std::uint16_t, std::vector<com::Variant>& args) {
        onExecute(args.at(0).toBool());
        return com::Variant();
    });
    dispatch_.add(tarvik::kDispBasischanged, "basischanged", [this](std::uint16_t, std::vector<com::Variant>&) {
        changeBasis();
        return com::Variant();
    });
}

Dovrane::~Dovrane() { --serverCounts().objects; }

com::HResult Dovrane::GetIDsOfNames(const std::string& name, com::DispId* id) {
    if (!id) return com::kPointer;
    return dispatch_.idOf(name, id);
}

com::HResult Dovrane::Invoke(com::DispId id, std::uint16_t kind, std::vector<com::Variant>& args, com::Variant* result,
                             com::ExceptionInfo* error) {
    if (const com::HResult shape = checkShape(id, kind, args.size()); shape != com::kOk) return shape;
    return dispatch_.call(id, kind, args, result, error);
}

com::HResult Dovrane::get_hycontainer(host::ExtensionContainer** container) {
    if (!container) return com::kPointer;
    *container = com::Ptr<host::ExtensionContainer>(hycontainer).detach();
    return com::kOk;
}

com::HResult Dovrane::putref_hycontainer(host::ExtensionContainer* container) {
    hycontainer = com::Ptr<host::ExtensionContainer>(container);
    return com::kOk;
}

com::HResult Dovrane::Initialize(host::ExtensionContainer* container, rt::Bool16 isrecalling, std::int32_t* result,
                                 com::ExceptionInfo* error) {
    return reportFailure("Initialize", error, [&] {
        const std::int32_t build = initialize(com::Ptr<host::ExtensionContainer>(container), isrecalling);
        if (result) *result = build;
    });
}

com::HResult Dovrane::VariableChanged(com::Unknown* msgvar) {
    onVariableChanged(msgvar);
    return com::kOk;
}

com::HResult Dovrane::execute(rt::Bool16 forgetting) {
    onExecute(forgetting);
    return com::kOk;
}

com::HResult Dovrane::basischanged(com::ExceptionInfo* error) {
    return reportFailure("basischanged", error, [&] { changeBasis(); });
}

AuxiliarClass& Dovrane::auxiliary() {
    if (!auxobject) throw rt::ObjectNotSetError("Object variable not set: the extension is not initialised");
    return *auxobject;
}

std::int32_t Dovrane::tabPage() { return rt::toInt32(ref(auxiliary().tabpage, "tabpage").GetValue()); }

// Binds everything; a new instance receives its defaults, a recalled one is checked,
// recomputed and redrawn at once (varchanged makes the plot request recompute). Traps
// nothing: a tag the host cannot find fails the call with the auxiliary object only
// partly bound.
std::int32_t Dovrane::initialize(const com::Ptr<host::ExtensionContainer>& container, rt::Bool16 isrecalling) {
    hycontainer = container;
    auxobject = std::make_unique<AuxiliarClass>();
    auxobject->auxcontainer = container;
    AuxiliarClass& aux = *auxobject;
    aux.findVariablesTxyPlots();
    if (!isrecalling) {
        aux.recallingTxyPlots();
    } else {
        aux.enoughtocalc();
        aux.varchanged = true;
        aux.shouldIPlot(tabPage());
        aux.enoughtocalc();
        aux.UpdateInfoBar();
    }
    return tarvik::kInterfaceBuild;
}

// Dispatch by the changed variable's tag, exact and case-sensitive; the first row that
// matches decides, and a tag that matches none causes nothing. "execute" is this
// object's own solve request, which applies its own condition.
void Dovrane::onVariableChanged(com::Unknown* msgvar) {
    try {
        const std::string tag = tagOf(msgvar);
        AuxiliarClass& aux = auxiliary();
        if (isOneOf(tag, {"BinOptions", "Nsteps", "TernOptions", "Tabpage", "Increment", "DeltaX"})) {
            aux.enoughtocalc();
            aux.varchanged = true;
            aux.enoughtocalc();
            aux.UpdateInfoBar();
        } else if (isOneOf(tag, {"Fractions", "Fractions(ter)", "Tter", "Pter"})) {
            aux.enoughtocalc();
            aux.varchanged = true;
            aux.enoughtocalc();
            aux.UpdateInfoBar();
            onExecute(false);
        } else if (tag == "MsgPlot") {
            aux.enoughtocalc();
            aux.shouldIPlot(tabPage());
            aux.UpdateInfoBar();
        } else if (tag == "msgaddcomp") {
            aux.enoughtocalc();
            aux.changeElementFromTo(true);
            aux.UpdateInfoBar();
            onExecute(false);
        } else if (tag == "msgdelcomp") {
            aux.enoughtocalc();
            aux.changeElementFromTo(false);
            aux.UpdateInfoBar();
        } else if (tag == "msgshowtable") {
            aux.enoughtocalc();
            aux.shouldIPlot(plotrequest::kTable);
        } else if (tag == "msgsettings") {
            const bool binaryPage = ref(aux.tabpage, "tabpage").GetValue() == 0;
            aux.enoughtocalc();
            ref(hycontainer, "hycontainer").ShowView(binaryPage ? "psettings" : "ptersettings");
            aux.UpdateInfoBar();
        } else if (tag == "msgprinttable") {
            aux.enoughtocalc();
            aux.printtable();
            aux.UpdateInfoBar();
        } else if (tag == "Pbin" || tag == "Tbin") {
            aux.enoughtocalc();
            aux.updateStateVars(tag == "Pbin" ? 0 : 1);
            aux.plotcomplete = false;
            aux.UpdateInfoBar();
            onExecute(false);
        }
    } catch (const rt::Error&) {
        // The event ends here; the remaining steps are skipped and what was done stays.
    }
}

// Recomputes only when automatic calculation is on (any value but 0, so an empty
// switch reading -32767 counts as on), the readiness check passed and the plot is not
// complete. The three tests combine bitwise, so the switch is always read.
void Dovrane::onExecute(rt::Bool16 forgetting) {
    try {
        if (forgetting) return;
        AuxiliarClass& aux = auxiliary();
        if (~aux.plotcomplete & aux.gocalc & rt::Bool16(ref(aux.automatic, "automatic").GetValue() != 0)) {
            aux.shouldIPlot(tabPage());
            aux.UpdateInfoBar();
        }
    } catch (const rt::Error&) {
        // The solve request ends silently.
    }
}

void Dovrane::changeBasis() { auxiliary().basischanged(); }

}  // namespace dovrane
