#pragma once
// The on-disk form of an asset bundle. A bundle file is, after an optional prefix of fixed length
// that every open skips:
//
//   offset  size  field (little-endian)
//   0       4     magic "CVAB"
//   4       2     format version (1)
//   6       2     header length (24)
//   8       4     entry count
//   12      4     directory length in bytes
//   16      4     CRC-32 of the directory
//   20      4     reserved, 0
//   24      ...   directory: per entry kind (1), 0 (1), name length (2), CRC-32 of the data (4),
//                 data offset (8, from the start of the data area), data length (8), name bytes
//   ...           data area, up to the end of the file
//
// Nothing in a file is trusted: ParseBundle checks every length, offset and count against the
// bytes it was given and against fixed limits before any of it is used.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// What an entry holds. The numbers are stored in files: never renumber.
enum class AssetKind : uint8_t {
    Text = 1,         // UTF-8 text (config tables, scripts, server table)
    Bytes = 2,        // raw bytes, read through the same text-asset type
    Prefab = 3,       // an object tree with its components' fields (JSON)
    Sprite = 4,       // a rectangle of a texture, possibly bound late to an atlas (JSON)
    Texture = 5,      // a texture's size (JSON)
    SpriteAtlas = 6,  // a tagged set of sprites (JSON)
    AudioClip = 7,    // a clip's length, frequency and channels (JSON)
    Manifest = 8,     // every bundle's dependencies, in the manifest bundle (JSON)
    Data = 9,         // a data object: one JSON object of its fields (language lists and packs)
    Material = 10,    // a material record: shader and properties (JSON)
    SkeletonData = 11,  // bones, skins, events and animations of a skeletal animation (JSON)
};

const char* AssetKindName(AssetKind kind);
bool IsKnownAssetKind(uint8_t value);

struct BundleEntry {
    AssetKind kind = AssetKind::Text;
    std::string name;
    uint64_t offset = 0;  // from the start of the data area
    uint64_t size = 0;
    uint32_t crc = 0;
};

struct BundleLayout {
    uint16_t version = 0;
    uint64_t dataStart = 0;  // from the start of the bytes given to the parser
    std::vector<BundleEntry> entries;
};

// The result of parsing: on failure `error` says what is wrong and `layout` is empty.
struct BundleParse {
    bool ok = false;
    std::string error;
    BundleLayout layout;
};

// One entry to write: its kind, name and data.
struct BundleInput {
    AssetKind kind = AssetKind::Text;
    std::string name;
    std::vector<uint8_t> data;
};

class BundleFormat {
public:
    static constexpr char kMagic[4] = {'C', 'V', 'A', 'B'};
    static constexpr uint16_t kVersion = 1;
    static constexpr uint32_t kHeaderBytes = 24;
    static constexpr uint32_t kEntryFixedBytes = 24;
    // Limits of a well-formed file; a larger one is refused as oversized.
    static constexpr uint64_t kMaxFileBytes = 512ull << 20;
    static constexpr uint32_t kMaxEntries = 1u << 16;
    static constexpr uint32_t kMaxNameBytes = 512;

    // Parses the header and directory of `bytes` (the file past its prefix).
    static BundleParse Parse(std::span<const uint8_t> bytes);
    // The bytes of a bundle holding `entries` in that order, without prefix. Names must be
    // unique per kind; the caller (the packer) checks that.
    static std::vector<uint8_t> Write(const std::vector<BundleInput>& entries);
    // CRC-32 (the common reflected polynomial 0xEDB88320).
    static uint32_t Crc32(std::span<const uint8_t> bytes);
};

}  // namespace Engine
