#pragma once
#include <string>
#include <string_view>

namespace Corvane {

// The folders the Lua host reads from. The start-up chain fills them from the settings record and
// the data folder before the host starts; each folder text ends without a separator unless given.
struct LuaHostPaths {
    static inline std::string projectLuaRoot;  // the project's own scripts (debug mode)
    static inline std::string frameworkRoot;   // the framework folder (debug mode)
    static inline std::string dataPath;        // the writable data folder, ending in '/'
    static inline std::string packagePath;     // the packaged content, ending in '/'

    // The binding layer's own Lua folder under the framework folder.
    static std::string BindingLuaFolder() { return frameworkRoot + "/Binding/Lua"; }
    // `file` in the data folder when it exists there, else in the package.
    static std::string AssetPath(std::string_view file);
};

}  // namespace Corvane
