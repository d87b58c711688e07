#pragma once
// The container the host hands an extension: its variables, the flowsheet, flashes,
// trace window, status bar, views and plots. Members marked late-bound are reached by
// name on the host's side; here they are ordinary calls that raise rt::HostCallError
// where the host lacks them.
#include <string>

#include "host/fluid.hpp"
#include "host/plot.hpp"
#include "host/variables.hpp"

namespace host {

struct ExtensionContainer : com::Unknown {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C41-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = com::Unknown;

    // Late-bound members.
    virtual Ptr<VariableSlot> FindVariable(const std::string& tag) = 0;
    virtual Ptr<host::Flowsheet> Flowsheet() = 0;
    // A new fluid of the package's components, or an empty reference.
    virtual Ptr<Fluid> CreateFluid(const std::string& name, Bool16 flag) = 0;
    virtual void Trace(const std::string& text, Bool16 flag) = 0;
    virtual void ClearStatusBar() = 0;
    virtual void OpenView(const std::string& name) = 0;
    virtual void DeletePlot(const std::string& name) = 0;
    // Creates the plot and hands it back in `plot`, which may stay empty.
    virtual void BuildPlot(const std::string& name, Ptr<Plot>& plot, std::int32_t flags) = 0;
    virtual void GetPlot(const std::string& name, Ptr<Plot>& plot) = 0;

    // Typed member.
    virtual void ShowView(const std::string& name) = 0;
};

}  // namespace host
