/*
 * Turns a script name into the script's bytes. NormalizeName brings the accepted spellings to one
 * form, and ReadFile then looks either through the search folders in the order they were added or,
 * with beZip set, in the one bundle that BundleEntryOf derives from the folder. A refused name and
 * a missing script both come back as nothing. The current instance is a plain static pointer that
 * owns nothing, so the object made current must be kept alive elsewhere.
 */
#include "engine/lua/LuaFileUtils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Engine {

namespace {
// A function-local static, so it is ready even when used during static initialization.
LuaFileUtils*& Current() {
    static LuaFileUtils* current = nullptr;
    return current;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values, which a plain char above
    // 127 can be.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

LuaFileUtils::~LuaFileUtils() {
    // Another instance may have become current since; that one must stay.
    if (Current() == this) Current() = nullptr;
}

LuaFileUtils* LuaFileUtils::Instance() { return Current(); }

void LuaFileUtils::MakeCurrent() { Current() = this; }

void LuaFileUtils::AddSearchPath(std::string path) {
    if (path.empty()) return;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (std::find(searchPaths_.begin(), searchPaths_.end(), path) == searchPaths_.end())
        searchPaths_.push_back(std::move(path));
}

void LuaFileUtils::AddSearchBundle(std::string name, std::unique_ptr<ILuaBundle> bundle) {
    if (!bundle) return;
    bundles_[Lower(name)] = std::move(bundle);
}

// The name is compared as given, so it must already be lower-case like the stored keys.
const ILuaBundle* LuaFileUtils::FindBundle(std::string_view name) const {
    auto it = bundles_.find(name);
    return it == bundles_.end() ? nullptr : it->second.get();
}

std::optional<std::string> LuaFileUtils::NormalizeName(std::string_view fileName) {
    std::string name(fileName);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0) name.resize(name.size() - 4);
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos || name.find('\0') != std::string::npos)
        return std::nullopt;
    // The ending is cut before this step, or its dot would become a slash too: "Logic.Network.lua"
    // becomes "Logic.Network", then "Logic/Network".
    std::replace(name.begin(), name.end(), '.', '/');
    // Checked after the replacement so that dots count as well: "Logic." and "Logic/.Network" are
    // refused.
    if (name.back() == '/' || name.find("//") != std::string::npos) return std::nullopt;
    name.append(".lua");
    return name;
}

std::pair<std::string, std::string> LuaFileUtils::BundleEntryOf(std::string_view normalized) {
    std::string bundle = "lua";
    size_t slash = normalized.rfind('/');
    std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : normalized.substr(0, slash);
    std::string_view file = slash == std::string_view::npos ? normalized : normalized.substr(slash + 1);
    size_t start = 0;
    // Each folder adds one lower-case part, while the entry keeps its case: "UI/Common/Panel.lua"
    // gives "lua_ui_common" and "Panel".
    while (!folder.empty() && start <= folder.size()) {
        size_t next = folder.find('/', start);
        bundle.push_back('_');
        bundle.append(Lower(
            folder.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start)));
        if (next == std::string_view::npos) break;
        start = next + 1;
    }
    if (file.size() > 4 && file.substr(file.size() - 4) == ".lua") file.remove_suffix(4);
    return {bundle, std::string(file)};
}

std::optional<std::string> LuaFileUtils::ReadFile(std::string_view fileName) const {
    auto normalized = NormalizeName(fileName);
    if (!normalized) return std::nullopt;
    if (beZip) {
        auto [bundleName, entry] = BundleEntryOf(*normalized);
        const ILuaBundle* bundle = FindBundle(bundleName);
        if (bundle == nullptr) return std::nullopt;
        return bundle->ReadFile(entry);
    }
    for (const auto& folder : searchPaths_) {
        std::filesystem::path path = std::filesystem::path(folder) / *normalized;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened counts as a miss, and the next folder is tried.
        if (!in) continue;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return std::move(bytes).str();
    }
    return std::nullopt;
}

}  // namespace Engine
