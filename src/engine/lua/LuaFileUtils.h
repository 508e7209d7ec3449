#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Reads one file out of an opened bundle; the bundle format itself lives with the asset code.
class ILuaBundle {
public:
    virtual ~ILuaBundle() = default;
    // The bytes of the entry, or nothing when the bundle does not hold it.
    virtual std::optional<std::string> ReadFile(std::string_view entryName) const = 0;
};

// Where script files come from: folders searched in order, or, with `beZip` set, search bundles
// keyed by the folder of the module, lower-case, each entry named by its file without ".lua"
// ("Logic/Network" is the entry "Network" of the bundle "lua_logic"; "Main.lua" is "Main" in the
// bundle "lua"). One instance is current at a time.
class LuaFileUtils {
public:
    LuaFileUtils() = default;
    virtual ~LuaFileUtils();
    LuaFileUtils(const LuaFileUtils&) = delete;
    LuaFileUtils& operator=(const LuaFileUtils&) = delete;

    static LuaFileUtils* Instance();
    // Makes this the current file utility (the one `require` and file loading use).
    void MakeCurrent();

    bool beZip = false;

    // Appends a folder (an existing one is not added twice).
    void AddSearchPath(std::string path);
    const std::vector<std::string>& SearchPaths() const { return searchPaths_; }
    // Registers a bundle under its key (lower-case, e.g. "lua_common"); a later one replaces it.
    void AddSearchBundle(std::string name, std::unique_ptr<ILuaBundle> bundle);
    const ILuaBundle* FindBundle(std::string_view name) const;
    size_t BundleCount() const { return bundles_.size(); }

    // The bytes of a script by module path or file name ("Main.lua", "Logic/Network", "Logic.Network"),
    // or nothing when it is not found or the name is refused.
    virtual std::optional<std::string> ReadFile(std::string_view fileName) const;

    // "Logic/Network.lua" for any of the accepted spellings; nothing for a name that could leave the
    // script folders (empty, absolute, with "..", a backslash or an empty segment).
    static std::optional<std::string> NormalizeName(std::string_view fileName);
    // The bundle key and entry name of a normalized module path.
    static std::pair<std::string, std::string> BundleEntryOf(std::string_view normalized);

private:
    std::vector<std::string> searchPaths_;
    std::map<std::string, std::unique_ptr<ILuaBundle>, std::less<>> bundles_;
};

}  // namespace Engine
