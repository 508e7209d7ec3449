#pragma once
#include <string>

namespace Corvane {

// The project folders the host searches in debug mode. Empty fields take the defaults under the
// application's data folder: "<data>/Script/LuaScripts" and "<data>/Corvane".
struct LuaHostPaths {
    static inline std::string projectLuaRoot;
    static inline std::string frameworkRoot;

    static std::string ProjectLuaRoot();
    static std::string FrameworkRoot();
    // The binding layer's own Lua folder under the framework folder.
    static std::string BindingLuaFolder() { return FrameworkRoot() + "/Binding/Lua"; }
};

}  // namespace Corvane
