/*
 * Turns a tree of folders into bundle files plus one manifest bundle. PackAll drives the work: for
 * each subfolder it has ReadFolder turn the files into checked entries, has WriteFile store them
 * behind the prefix, and notes the direct dependencies. Only once every folder is read are
 * dependency names checked and Closure run, because Closure looks names up without testing for
 * them. Failures travel back as false or an empty optional, with the text in the caller's error
 * string.
 */
#include "engine/assets/BundlePacker.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/assets/AssetDecoder.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// The leading dot makes ReadFolder skip this file, so the list never becomes an entry of the
// bundle.
constexpr const char* kDependencyFile = ".dependencies";

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

// Without dots and separators a name stays a single path component below the output folder, and it
// cannot equal another bundle's ".tmp" file.
bool IsBareName(const std::string& name) {
    return !name.empty() && name.find_first_of("./\\") == std::string::npos;
}

// Trims blanks and the carriage return of Windows line ends, and drops blank lines: "  ui \r" has
// b = 2 and e = 3, giving "ui". A file that does not exist reads as no lines, so a bundle without
// one has no dependencies.
std::vector<std::string> ReadDependencyFile(const fs::path& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos) continue;
        const auto e = line.find_last_not_of(" \t\r");
        names.push_back(line.substr(b, e - b + 1));
    }
    return names;
}

// Every dependency of `root`, direct and indirect: each direct one followed by its own, once
// each. Walked with a list of its own (the folders are outside data); a bundle that reaches
// itself again is refused, since no load order could open it after its dependencies.
bool Closure(const std::map<std::string, std::vector<std::string>>& direct, const std::string& root,
             std::vector<std::string>& all, std::string& error) {
    // Example: with a -> b, c and b -> c, the walk from a adds b, goes down to add c, comes back,
    // and skips the second c, giving "b", "c".
    std::set<std::string> seen{root};
    std::vector<std::pair<std::string, size_t>> path{{root, 0}};  // the chain being walked
    while (!path.empty()) {
        // These are references into the last path element, so they dangle once path grows. The
        // name is therefore copied into dep and next advanced before emplace_back.
        auto& [name, next] = path.back();
        const std::vector<std::string>& deps = direct.at(name);
        if (next >= deps.size()) {
            path.pop_back();
            continue;
        }
        const std::string dep = deps[next++];
        // This test has to come before the one on seen: every name on the path is also in seen, so
        // a cycle would otherwise be skipped as a duplicate. The message starts at the repeated
        // name, not at the root.
        const auto onPath =
            std::find_if(path.begin(), path.end(), [&](const auto& p) { return p.first == dep; });
        if (onPath != path.end()) {
            error = "dependency cycle:";
            for (auto it = onPath; it != path.end(); ++it) error += " " + it->first + " ->";
            error += " " + dep;
            return false;
        }
        if (!seen.insert(dep).second) continue;
        all.push_back(dep);
        path.emplace_back(dep, 0);
    }
    return true;
}

}  // namespace

// The match is exact and case-sensitive, so ".PREFAB" or a missing extension gives Text. No
// extension leads to Manifest; PackAll alone makes that entry.
AssetKind BundlePacker::KindOfExtension(const std::string& extension) {
    static const std::map<std::string, AssetKind> kinds = {
        {".prefab", AssetKind::Prefab},   {".sprite", AssetKind::Sprite},
        {".texture", AssetKind::Texture}, {".spriteatlas", AssetKind::SpriteAtlas},
        {".audio", AssetKind::AudioClip}, {".bytes", AssetKind::Bytes},
        {".asset", AssetKind::Data},      {".mat", AssetKind::Material},
        {".skeleton", AssetKind::SkeletonData},
    };
    auto it = kinds.find(extension);
    return it == kinds.end() ? AssetKind::Text : it->second;
}

std::optional<std::vector<BundleInput>> BundlePacker::ReadFolder(const fs::path& folder, std::string& error) {
    std::vector<fs::path> files;
    std::error_code ec;
    // If the folder cannot be opened, the iterator equals the end iterator and the loop body never
    // runs; the check of ec after the loop then reports it.
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        const std::string file = item.path().filename().string();
        if (file.empty() || file[0] == '.') continue;
        if (!item.is_regular_file()) {
            error = "not a file: " + item.path().string();
            return std::nullopt;
        }
        files.push_back(item.path());
    }
    if (ec) {
        error = "cannot read folder " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Directory iteration has no specified order; sorting keeps the entry order the same from run
    // to run.
    std::sort(files.begin(), files.end());
    std::vector<BundleInput> entries;
    // Uniqueness is per kind: hero.sprite and hero.texture can share a bundle, while readme.txt
    // and readme.json are both Text named "readme" and clash.
    std::set<std::pair<AssetKind, std::string>> names;
    for (const fs::path& file : files) {
        BundleInput in;
        in.kind = KindOfExtension(file.extension().string());
        // Only the last extension is removed, so "a.b.txt" becomes the entry "a.b".
        in.name = file.stem().string();
        if (in.name.empty() || in.name.size() > BundleFormat::kMaxNameBytes) {
            error = "bad entry name: " + file.string();
            return std::nullopt;
        }
        if (!names.emplace(in.kind, in.name).second) {
            error = "two " + std::string(AssetKindName(in.kind)) + " entries named " + in.name + " in " +
                    folder.string();
            return std::nullopt;
        }
        auto data = ReadBytes(file);
        if (!data) {
            error = "cannot read " + file.string();
            return std::nullopt;
        }
        in.data = std::move(*data);
        std::string why;
        // Checking the content here makes a malformed description stop the packing with its file
        // name, before the bundle is written.
        if (!AssetDecoder::Validate(in.kind, in.data, why)) {
            error = file.string() + ": " + why;
            return std::nullopt;
        }
        entries.push_back(std::move(in));
    }
    if (entries.size() > BundleFormat::kMaxEntries) {
        error = "too many entries in " + folder.string();
        return std::nullopt;
    }
    return entries;
}

bool BundlePacker::WriteFile(const fs::path& file, const std::vector<BundleInput>& entries,
                             uint32_t prefixBytes, std::string& error) {
    std::vector<uint8_t> bytes(prefixBytes, 0);
    const std::vector<uint8_t> body = BundleFormat::Write(entries);
    bytes.insert(bytes.end(), body.begin(), body.end());
    // The bytes go to a neighbouring file that is then renamed, so a write error noticed below
    // returns before the destination is touched. The inner block ends the stream's life, closing
    // the file ahead of the rename.
    const fs::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        error = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Stops at the first failure, and bundles written before it stay in the output folder. The
// manifest comes last, after every bundle has been written and its dependencies resolved. An input
// root without folders still gives a manifest, with an empty list.
bool BundlePacker::PackAll(const fs::path& inputRoot, const fs::path& outputDir, uint32_t prefixBytes,
                           std::string& error) {
    std::error_code ec;
    std::vector<fs::path> folders;
    for (const auto& item : fs::directory_iterator(inputRoot, ec))
        if (item.is_directory() && item.path().filename().string()[0] != '.') folders.push_back(item.path());
    if (ec) {
        error = "cannot read folder " + inputRoot.string() + ": " + ec.message();
        return false;
    }
    std::sort(folders.begin(), folders.end());
    fs::create_directories(outputDir, ec);
    if (ec) {
        error = "cannot create " + outputDir.string() + ": " + ec.message();
        return false;
    }

    // Keyed by bundle name, which also puts the manifest rows in name order.
    std::map<std::string, std::vector<std::string>> direct;
    for (const fs::path& folder : folders) {
        const std::string name = folder.filename().string();
        // The manifest's own name is refused because the manifest is written to that same path at
        // the end and would replace the bundle.
        if (!IsBareName(name) || name == kManifestBundle) {
            error = "bad bundle name: " + name;
            return false;
        }
        auto entries = ReadFolder(folder, error);
        if (!entries || !WriteFile(outputDir / name, *entries, prefixBytes, error)) return false;
        direct[name] = ReadDependencyFile(folder / kDependencyFile);
    }
    // This waits until all folders are read, since a bundle may depend on one that sorts after it.
    // It also guarantees that direct.at in Closure finds every name.
    for (const auto& [name, deps] : direct)
        for (const std::string& d : deps)
            if (!direct.count(d)) {
                error = "bundle " + name + " depends on unknown bundle " + d;
                return false;
            }

    // The ordered variant keeps keys as inserted, so "name" precedes "dependencies" in each row
    // instead of being sorted after it.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& [name, deps] : direct) {
        std::vector<std::string> all;
        if (!Closure(direct, name, all, error)) return false;
        rows.push_back({{"name", name}, {"dependencies", all}});
    }
    const std::string text = nlohmann::ordered_json{{"bundles", rows}}.dump(1);
    BundleInput manifest{AssetKind::Manifest, kManifestAsset, std::vector<uint8_t>(text.begin(), text.end())};
    return WriteFile(outputDir / kManifestBundle, {manifest}, prefixBytes, error);
}

}  // namespace Engine
