#pragma once
// The published identity of the extension: what its type library "Tarvik" declares.
// Hosts create the class by its programmatic identifier and call it through dispatch.
#include "com/dispatch.hpp"
#include "com/guid.hpp"

namespace tarvik {

inline constexpr const char* kProgId = "Tarvik.Dovrane";
inline constexpr const char* kTypeLibName = "Tarvik";
inline constexpr const char* kTypeLibVersion = "1.0";
inline constexpr com::Guid kClassId = com::Guid::parse("{0F0F3BA3-9F15-11D2-AEC9-006097A01559}");
inline constexpr com::Guid kInterfaceId = com::Guid::parse("{0F0F3BA2-9F15-11D2-AEC9-006097A01559}");
inline constexpr com::Guid kTypeLibId = com::Guid::parse("{0F0F3BAA-9F15-11D2-AEC9-006097A01559}");

inline constexpr com::DispId kDispHycontainer = 0x40030000;
inline constexpr com::DispId kDispInitialize = 0x60030000;
inline constexpr com::DispId kDispVariableChanged = 0x60030001;
inline constexpr com::DispId kDispExecute = 0x60030002;
inline constexpr com::DispId kDispBasischanged = 0x60030003;

// The build number of the host extension interface the component was made for.
inline constexpr std::int32_t kInterfaceBuild = 1685;

}  // namespace tarvik
