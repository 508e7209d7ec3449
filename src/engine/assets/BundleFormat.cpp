/*
 * Reads and writes the bundle container: a fixed header, a directory of entries with their names,
 * then the entries' data back to back. Parse works through the bytes in that order, testing each
 * length before it reads what the length covers, and answers either a complete layout or an error.
 * Write builds the same arrangement from a list of inputs. Numbers are little-endian on any
 * machine, since they are put together byte by byte. A change to the order or width of a field
 * must be made in both Parse and Write.
 */
#include "engine/assets/BundleFormat.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

namespace Engine {

namespace {

// These readers do no bounds check, so the caller must have made sure of the bytes. The bytes 34
// 12 (hex) read as 0x1234.
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift; a top byte of 0x80 or more shifted as an int would reach
// the sign bit.
uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t Read64(const uint8_t* p) { return uint64_t(Read32(p)) | (uint64_t(Read32(p + 4)) << 32); }

// Writes little-endian values at a cursor into a buffer sized beforehand.
struct Writer {
    // Moves on with each write and knows no end, so the buffer must already be large enough and
    // must not be reallocated meanwhile.
    uint8_t* at;
    void Bytes(const void* data, size_t n) {
        // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
        if (n) std::memcpy(at, data, n);
        at += n;
    }
    void U16(uint16_t v) {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        Bytes(b, 2);
    }
    void U32(uint32_t v) {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Bytes(b, 4);
    }
    void U64(uint64_t v) {
        U32(uint32_t(v));
        U32(uint32_t(v >> 32));
    }
};

// Starts from a fresh result, so an error never carries the entries read before it.
BundleParse Fail(std::string why) {
    BundleParse r;
    r.error = std::move(why);
    return r;
}

}  // namespace

const char* AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Text:
            return "text";
        case AssetKind::Bytes:
            return "bytes";
        case AssetKind::Prefab:
            return "prefab";
        case AssetKind::Sprite:
            return "sprite";
        case AssetKind::Texture:
            return "texture";
        case AssetKind::SpriteAtlas:
            return "spriteatlas";
        case AssetKind::AudioClip:
            return "audioclip";
        case AssetKind::Manifest:
            return "manifest";
        case AssetKind::Data:
            return "data";
        case AssetKind::Material:
            return "material";
        case AssetKind::SkeletonData:
            return "skeletondata";
    }
    return "unknown";
}

// A plain range test: it relies on Text and SkeletonData being the lowest and highest kinds with
// no gaps between. A kind added after SkeletonData must replace it here.
bool IsKnownAssetKind(uint8_t value) {
    return value >= uint8_t(AssetKind::Text) && value <= uint8_t(AssetKind::SkeletonData);
}

uint32_t BundleFormat::Crc32(std::span<const uint8_t> bytes) {
    // zlib's CRC-32 (the same polynomial and values), fed in pieces its length type can hold.
    uLong c = crc32(0L, Z_NULL, 0);
    const uint8_t* at = bytes.data();
    for (size_t left = bytes.size(); left > 0;) {
        const uInt n = uInt(std::min<size_t>(left, std::numeric_limits<uInt>::max()));
        // The running value goes back in, so the pieces give the same result as one call over all
        // the bytes. Empty input skips the loop and gives 0.
        c = crc32(c, at, n);
        at += n;
        left -= n;
    }
    return uint32_t(c);
}

BundleParse BundleFormat::Parse(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxFileBytes)
        return Fail("oversized bundle: " + std::to_string(bytes.size()) + " bytes");
    if (bytes.size() < kHeaderBytes) return Fail("truncated header");
    const uint8_t* h = bytes.data();
    if (std::memcmp(h, kMagic, 4) != 0) return Fail("not a bundle (bad magic)");
    const uint16_t version = Read16(h + 4);
    if (version != kVersion) return Fail("unsupported bundle version " + std::to_string(version));
    if (Read16(h + 6) != kHeaderBytes) return Fail("bad header length");
    const uint32_t count = Read32(h + 8);
    const uint32_t dirBytes = Read32(h + 12);
    const uint32_t dirCrc = Read32(h + 16);
    if (count > kMaxEntries) return Fail("too many entries: " + std::to_string(count));
    // Subtracting is fine here because the size was checked against the header above; adding to
    // dirBytes could wrap.
    if (dirBytes > bytes.size() - kHeaderBytes) return Fail("truncated directory");
    // Ties the count to bytes that are really there before memory is reserved for it. The product
    // is taken in 64 bits so that it cannot wrap.
    if (uint64_t(count) * kEntryFixedBytes > dirBytes) return Fail("directory too short for its entries");
    const std::span<const uint8_t> dir = bytes.subspan(kHeaderBytes, dirBytes);
    if (Crc32(dir) != dirCrc) return Fail("corrupt directory (checksum mismatch)");

    BundleParse r;
    r.layout.version = version;
    r.layout.dataStart = uint64_t(kHeaderBytes) + dirBytes;
    // Entry offsets count from dataStart, not from the start of the file, so they are checked
    // against this length.
    const uint64_t dataBytes = bytes.size() - r.layout.dataStart;
    r.layout.entries.reserve(count);
    // Keyed by kind and name together: a sprite and a texture may share a name, two sprites may
    // not. The views point into `bytes`, which outlives the set.
    std::set<std::pair<uint8_t, std::string_view>> seen;
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // `at` moves only past bytes already checked, so it stays within the directory and this
        // difference cannot go below zero.
        if (dir.size() - at < kEntryFixedBytes) return Fail("truncated directory entry " + std::to_string(i));
        const uint8_t* e = dir.data() + at;
        const uint8_t kind = e[0];
        const uint16_t nameLen = Read16(e + 2);
        BundleEntry entry;
        // The data checksum is only recorded in the layout here; it is not compared with the data.
        entry.crc = Read32(e + 4);
        entry.offset = Read64(e + 8);
        entry.size = Read64(e + 16);
        at += kEntryFixedBytes;
        // Tested on the raw byte, before the cast to AssetKind below. The second byte must be the
        // zero that Write puts there.
        if (!IsKnownAssetKind(kind) || e[1] != 0) return Fail("unknown kind in entry " + std::to_string(i));
        if (nameLen == 0 || nameLen > kMaxNameBytes)
            return Fail("bad name length in entry " + std::to_string(i));
        if (dir.size() - at < nameLen) return Fail("truncated name in entry " + std::to_string(i));
        const std::string_view name(reinterpret_cast<const char*>(dir.data() + at), nameLen);
        at += nameLen;
        if (name.find('\0') != std::string_view::npos) return Fail("bad name in entry " + std::to_string(i));
        // Written without offset + size, which could wrap. With 100 data bytes, offset 90 and size
        // 10 pass and size 11 fails; offset 100 passes with size 0.
        if (entry.offset > dataBytes || entry.size > dataBytes - entry.offset)
            return Fail("entry " + std::to_string(i) + " lies outside the data area");
        if (!seen.emplace(kind, name).second) return Fail("duplicate entry " + std::string(name));
        entry.kind = AssetKind(kind);
        entry.name = std::string(name);
        r.layout.entries.push_back(std::move(entry));
    }
    // The entries must use up the directory exactly, so a count lower than what the directory
    // holds is refused too.
    if (at != dir.size()) return Fail("trailing bytes in directory");
    r.ok = true;
    return r;
}

std::vector<uint8_t> BundleFormat::Write(const std::vector<BundleInput>& entries) {
    // Sizes are summed first so that the buffer is allocated once; the cursors below point into
    // it.
    size_t dirBytes = 0;
    size_t dataBytes = 0;
    for (const BundleInput& in : entries) {
        dirBytes += kEntryFixedBytes + in.name.size();
        dataBytes += in.data.size();
    }
    std::vector<uint8_t> out(kHeaderBytes + dirBytes + dataBytes);
    Writer dir{out.data() + kHeaderBytes};
    uint64_t offset = 0;
    for (const BundleInput& in : entries) {
        const uint8_t kindAndZero[2] = {uint8_t(in.kind), 0};
        dir.Bytes(kindAndZero, 2);
        dir.U16(uint16_t(in.name.size()));
        dir.U32(Crc32(in.data));
        dir.U64(offset);
        dir.U64(in.data.size());
        dir.Bytes(in.name.data(), in.name.size());
        // Data sizes of 10, 0 and 5 give the offsets 0, 10 and 10.
        offset += in.data.size();
    }
    // The directory cursor now stands at the start of the data area. The data must follow in the
    // same order as the loop above, or the offsets would not match.
    Writer data{dir.at};
    for (const BundleInput& in : entries) data.Bytes(in.data.data(), in.data.size());
    // Filled last, because its checksum covers the finished directory.
    Writer header{out.data()};
    header.Bytes(kMagic, 4);
    header.U16(kVersion);
    header.U16(uint16_t(kHeaderBytes));
    header.U32(uint32_t(entries.size()));
    header.U32(uint32_t(dirBytes));
    header.U32(Crc32(std::span(out).subspan(kHeaderBytes, dirBytes)));
    header.U32(0);
    return out;
}

}  // namespace Engine
