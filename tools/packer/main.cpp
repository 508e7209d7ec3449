// Command-line bundle packer: builds one bundle per subfolder of an input folder and the
// manifest bundle "StreamingAssets".
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/assets/BundlePacker.h"

// Exit codes: 0 when every bundle is packed, 1 when packing fails, 2 for a bad command line.
int main(int argc, char** argv) {
    uint32_t offset = 0;
    std::string in, out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--offset" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long v = std::strtoul(argv[++i], &end, 10);
            // Trailing characters, as in "12x", leave *end nonzero. The limit is 1048576
            // inclusive; "-1" wraps to a huge unsigned value and is refused by it too.
            if (*end != '\0' || v > (1u << 20)) {
                std::cerr << "packer: bad --offset " << argv[i] << "\n";
                return 2;
            }
            offset = uint32_t(v);
        } else if (in.empty()) {
            in = arg;
        } else if (out.empty()) {
            out = arg;
        } else {
            // A third folder name clears `in`, so the test below prints the usage.
            in.clear();
            break;
        }
    }
    if (in.empty() || out.empty()) {
        std::cerr << "usage: corvane_packer [--offset N] <input-folder> <output-folder>\n";
        return 2;
    }
    std::string error;
    if (!Engine::BundlePacker::PackAll(in, out, offset, error)) {
        std::cerr << "packer: " << error << "\n";
        return 1;
    }
    return 0;
}
