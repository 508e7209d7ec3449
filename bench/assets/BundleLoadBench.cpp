// Opening a bundle and loading 1,000 small text assets from it, beside reading the same bundle
// file whole into memory in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundlePacker.h"
#include "engine/assets/TextAsset.h"

namespace {

namespace fs = std::filesystem;
// Both benchmarks draw on one fixture, built by the first call of content(): it writes the small
// files to a temporary folder, packs them, and removes the folder at process exit. Each benchmark
// makes that call before its timed loop, so packing is not measured. The packer and LoadFromFile
// are given the same kPrefix.
constexpr int kAssets = 1000;
constexpr uint32_t kPrefix = 32;

std::string AssetName(int i) {
    std::string name = "a";
    name += std::to_string(i);
    return name;
}

struct Content {
    fs::path root;
    Content() {
        std::string pattern = (fs::temp_directory_path() / "corvane_bench_XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "content" / "small");
        for (int i = 0; i < kAssets; ++i) {
            const std::string text =
                "{\"id\":" + std::to_string(i) + ",\"name\":\"row " + std::to_string(i) + "\"}";
            // The temporary stream closes at the end of this statement, so each file is flushed
            // before PackAll runs. For i = 7 it writes a7.conf with id 7 and name "row 7".
            std::ofstream(root / "content" / "small" / (AssetName(i) + ".conf")) << text;
        }
        std::string error;
        if (!Engine::BundlePacker::PackAll(root / "content", root / "out", kPrefix, error)) std::abort();
    }
    ~Content() {
        // With an error_code a failed removal does not throw, which in a destructor would end the
        // process.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Content& content() {
    static Content c;
    return c;
}

// Baseline: the same bundle file opened once and read whole.
void BM_ReadBundleFile(benchmark::State& state) {
    const fs::path file = content().root / "out" / "small";
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes(fs::file_size(file));
        in.read(bytes.data(), std::streamsize(bytes.size()));
        if (!in) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}

void BM_BundleOpenAndLoad(benchmark::State& state) {
    const fs::path file = content().root / "out" / "small";
    for (auto _ : state) {
        auto bundle = Engine::AssetBundle::LoadFromFile(file, kPrefix);
        size_t bytes = 0;
        for (int i = 0; i < kAssets; ++i)
            bytes += bundle->LoadAsset<Engine::TextAsset>(AssetName(i))->bytes().size();
        // Unloading is timed too, as the next iteration opens the same file again.
        bundle->Unload(true);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}

}  // namespace

BENCHMARK(BM_ReadBundleFile);
BENCHMARK(BM_BundleOpenAndLoad);
