// configgen: writes the 24 config table files of a generated set into a folder.
//   configgen <out-dir> [small|bench] [seed]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ConfigSetGenerator.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: configgen <out-dir> [small|bench] [seed]\n");
        return 2;
    }
    const std::string size = argc > 2 ? argv[2] : "small";
    if (size != "small" && size != "bench") {
        std::fprintf(stderr, "configgen: size must be small or bench\n");
        return 2;
    }
    Corvane::ConfigGen::Options options =
        size == "bench" ? Corvane::ConfigGen::BenchOptions() : Corvane::ConfigGen::Options{};
    if (argc > 3) options.seed = uint32_t(std::strtoul(argv[3], nullptr, 10));
    const std::filesystem::path out(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "configgen: cannot create %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    std::size_t total = 0;
    for (const auto& file : Corvane::ConfigGen::Generate(options)) {
        std::ofstream f(out / file.name, std::ios::binary);
        f << file.text;
        if (!f) {
            std::fprintf(stderr, "configgen: cannot write %s\n", file.name.c_str());
            return 1;
        }
        total += file.text.size();
    }
    std::printf("configgen: 24 files, %zu bytes in %s\n", total, argv[1]);
    return 0;
}
