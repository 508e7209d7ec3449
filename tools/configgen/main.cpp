// configgen: writes the 24 config table files of a generated set into <out-dir>/battle_config/
// and, with --pack, packs that folder into the bundle "battle_config" with the bundle packer.
//   configgen <out-dir> [small|bench] [seed] [--pack <bundle-dir>]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ConfigSetGenerator.h"
#include "engine/assets/BundlePacker.h"

// Sorts the arguments into the --pack folder and up to three positional ones, turns those into
// generator options, then writes the generated files one by one. Packing comes last because it
// needs the files on disk. Returns 2 for bad arguments and 1 when a step fails, leaving files
// already written in place.
int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string packDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A final --pack with no folder after it counts as positional: "configgen out --pack" gets
        // the size "--pack" and ends in the usage text.
        if (arg == "--pack" && i + 1 < argc)
            packDir = argv[++i];
        else
            positional.push_back(arg);
    }
    const std::string size = positional.size() > 1 ? positional[1] : "small";
    if (positional.empty() || positional.size() > 3 || (size != "small" && size != "bench")) {
        std::fprintf(stderr, "usage: configgen <out-dir> [small|bench] [seed] [--pack <bundle-dir>]\n");
        return 2;
    }
    Corvane::ConfigGen::Options options =
        size == "bench" ? Corvane::ConfigGen::BenchOptions() : Corvane::ConfigGen::Options{};
    if (positional.size() > 2) options.seed = uint32_t(std::strtoul(positional[2].c_str(), nullptr, 10));

    const std::filesystem::path root(positional[0]);
    const std::filesystem::path folder = root / "battle_config";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists is no error, so a second run writes over the earlier files.
    if (ec) {
        std::fprintf(stderr, "configgen: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    std::size_t total = 0;
    for (const auto& file : Corvane::ConfigGen::Generate(options)) {
        std::ofstream f(folder / file.name, std::ios::binary);
        f << file.text;
        // Also catches a failed open, since writing to an unopened stream sets its fail state.
        if (!f) {
            std::fprintf(stderr, "configgen: cannot write %s\n", file.name.c_str());
            return 1;
        }
        total += file.text.size();
    }
    std::printf("configgen: 24 files, %zu bytes in %s\n", total, folder.c_str());
    if (!packDir.empty()) {
        std::string error;
        if (!Engine::BundlePacker::PackAll(root, packDir, 0, error)) {
            std::fprintf(stderr, "configgen: packing failed: %s\n", error.c_str());
            return 1;
        }
        std::printf("configgen: packed into %s\n", packDir.c_str());
    }
    return 0;
}
