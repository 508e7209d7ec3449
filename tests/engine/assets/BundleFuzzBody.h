#pragma once
// What the fuzz target does with one input, shared with the corpus test of the normal suite:
// parse a bundle and decode every entry it lists. Any input must end here without a crash,
// a sanitizer report or an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetDecoder.h"
#include "engine/assets/BundleFormat.h"

namespace TestBundles {

// Returns the number of entries whose checksum holds and that decoded.
inline int ProbeBundle(std::span<const uint8_t> bytes) {
    const Engine::BundleParse p = Engine::BundleFormat::Parse(bytes);
    if (!p.ok) return 0;
    int decoded = 0;
    for (const Engine::BundleEntry& e : p.layout.entries) {
        const auto data = bytes.subspan(p.layout.dataStart + e.offset, e.size);
        // Decoded even when the checksum is wrong: the decoders must hold on any bytes.
        std::string error;
        const bool ok =
            Engine::AssetDecoder::Validate(e.kind, data, error) && Engine::BundleFormat::Crc32(data) == e.crc;
        decoded += ok ? 1 : 0;
    }
    // The same bytes through the engine's open and loads, which check each entry's checksum.
    if (auto bundle = Engine::AssetBundle::LoadFromMemory({bytes.begin(), bytes.end()}, "probe")) {
        for (const std::string& name : bundle->GetAllAssetNames()) bundle->LoadAsset(name);
        bundle->Unload(true);
    }
    return decoded;
}

}  // namespace TestBundles
