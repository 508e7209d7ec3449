#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/lua/LuaFileUtils.h"

namespace Corvane {

// Supplies the host's script files: from the search folders, or from the script bundles when
// `beZip` is set. Becomes the binding layer's current file utility when built.
class LuaLoader : public Engine::LuaFileUtils {
public:
    LuaLoader();

    // Opens the script bundle file `bundleName` ("lua/lua_common.orbix3d", any case) from the data
    // folder, else from the package, past the bundle prefix, and registers it under its key
    // ("lua_common"). A missing or malformed file registers nothing, silently; a name that could
    // leave the "lua" folder is refused with a log line.
    void AddBundle(std::string_view bundleName);
    std::optional<std::string> ReadFile(std::string_view fileName) const override {
        return LuaFileUtils::ReadFile(fileName);
    }
};

}  // namespace Corvane
