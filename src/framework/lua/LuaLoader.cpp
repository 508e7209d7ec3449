/*
 * Turns a script bundle's name into a search key and a file path, and registers the bundle if it
 * opens. The constructor makes this loader current and takes the bundle mode from the settings.
 */
#include "framework/lua/LuaLoader.h"

#include <cctype>

#include "engine/core/Log.h"
#include "framework/assets/AppConst.h"
#include "framework/assets/AssetKey.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/Util.h"
#include "framework/lua/LuaBundleFile.h"

namespace Corvane {

LuaLoader::LuaLoader() {
    MakeCurrent();
    beZip = AppConstLua::LuaBundleMode;
}

void LuaLoader::AddBundle(std::string_view bundleName) {
    std::string name(bundleName);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string key = name;
    // With the extension ".orbix3d", "Lua/Lua_Common.orbix3d" is by now lower case and ends as
    // "lua_common".
    if (key.rfind("lua/", 0) == 0) key.erase(0, 4);
    const std::string ext(AppConstLua::ExtName);
    if (key.size() > ext.size() && key.compare(key.size() - ext.size(), ext.size(), ext) == 0)
        key.resize(key.size() - ext.size());
    // Checked after stripping, because this exact key goes into the path below.
    if (!Asset::AssetKey::IsBareBundleName(key)) {
        Engine::Log::Error("LuaLoader: refused script bundle name \"" + std::string(bundleName) + "\"");
        return;
    }
    auto bundle =
        LuaBundleFile::Open(Asset::AppConst::GetAssetPath("lua/" + key + ext), uint64_t(Util::AB_Offset));
    if (bundle) AddSearchBundle(key, std::move(bundle));
}

}  // namespace Corvane
