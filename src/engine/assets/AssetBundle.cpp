/*
 * Opens bundles from files or memory and decodes their entries on demand. Open reads the file and
 * FromBytes parses it and registers the bundle; LoadEntry then checks, decodes and keeps one
 * object per entry, in a slot with the entry's index. The registries of open files and bundles are
 * shared by all bundles and are left through Release, which both Unload and the destructor call.
 * The raw bytes stay in memory until Unload, since an entry may be decoded at any time before
 * that.
 */
#include "engine/assets/AssetBundle.h"

#include <fstream>
#include <set>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Material.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/SkeletonDataAsset.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/SpriteAtlasManager.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// Keys of the files held by open bundles, as made by FileKey; Open refuses a file whose key is in
// here.
std::set<std::string>& openFiles() {
    static std::set<std::string> files;
    return files;
}
// The open bundles, for the engine's unused-object step.
std::set<AssetBundle*>& openBundles() {
    // These are plain pointers that keep no bundle alive, so a bundle must be taken out before it
    // is destroyed; Release does that.
    static std::set<AssetBundle*> bundles;
    return bundles;
}
// Bundles open now, from files and memory alike; fileOpenCount below counts attempts to open a
// file, refused ones included, and never goes down.
int openCount = 0;
int fileOpenCount = 0;

// Brings different spellings of one path to the same key, so that "x/./y/../a" and "x/a" count as
// one file. When the path cannot be resolved, the given one is only tidied as text.
std::string FileKey(const fs::path& path) {
    std::error_code ec;
    const fs::path full = fs::weakly_canonical(path, ec);
    return (ec ? path : full).lexically_normal().string();
}

void Refuse(const fs::path& path, const std::string& why) {
    Log::Error("AssetBundle: cannot open " + path.string() + ": " + why);
}

// Turns a decoder's result into an asset; an empty result becomes null, which LoadEntry reports
// with the decoder's error.
template <class T, class Data>
std::shared_ptr<Asset> Make(const std::string& name, const std::optional<Data>& data) {
    if (!data) return nullptr;
    return std::make_shared<T>(name, *data);
}

}  // namespace

AssetBundle::~AssetBundle() { Release(); }

// Runs its steps once per bundle: loaded_ is cleared first, so the destructor of a bundle already
// unloaded does not lower the count a second time.
void AssetBundle::Release() {
    if (!loaded_) return;
    loaded_ = false;
    --openCount;
    openBundles().erase(this);
    if (!fileKey_.empty()) openFiles().erase(fileKey_);
}

size_t AssetBundle::DropUnusedObjects() {
    size_t dropped = 0;
    for (AssetBundle* bundle : openBundles()) {
        for (auto& object : bundle->loadedObjects_) {
            // A count of 1 means that only this slot holds the object. Dropping it loses nothing
            // for good: the next load decodes the entry again from the bytes.
            if (object && object.use_count() == 1) {
                object.reset();
                ++dropped;
            }
        }
    }
    return dropped;
}

const std::set<AssetBundle*>& AssetBundle::OpenBundles() { return openBundles(); }

int AssetBundle::OpenCount() { return openCount; }
int AssetBundle::FileOpenCount() { return fileOpenCount; }

std::shared_ptr<AssetBundle> AssetBundle::FromBytes(std::vector<uint8_t> bytes, std::string name,
                                                    std::string key) {
    // Parsing comes before any registration, so refused bytes leave the counts and registries
    // untouched.
    BundleParse parse = BundleFormat::Parse(bytes);
    if (!parse.ok) {
        Refuse(name, parse.error);
        return nullptr;
    }
    std::shared_ptr<AssetBundle> b(new AssetBundle());
    b->name_ = std::move(name);
    b->bytes_ = std::move(bytes);
    b->layout_ = std::move(parse.layout);
    b->loadedObjects_.resize(b->layout_.entries.size());
    // Names may repeat, so each maps to a list of entry indices in file order: entries a, b, a
    // give a the list 0, 2.
    for (uint32_t i = 0; i < b->layout_.entries.size(); ++i)
        b->index_[b->layout_.entries[i].name].push_back(i);
    b->fileKey_ = std::move(key);
    // A bundle from memory has no key and claims no file, so the same bytes can be opened more
    // than once.
    if (!b->fileKey_.empty()) openFiles().insert(b->fileKey_);
    openBundles().insert(b.get());
    ++openCount;
    return b;
}

std::shared_ptr<AssetBundle> AssetBundle::Open(const fs::path& path, uint64_t offset) {
    ++fileOpenCount;
    std::string key = FileKey(path);
    if (openFiles().count(key)) {
        Refuse(path, "another bundle already holds this file");
        return nullptr;
    }
    std::error_code ec;
    const uint64_t size = fs::file_size(path, ec);
    if (ec) {
        Refuse(path, "missing or unreadable file");
        return nullptr;
    }
    // Must come before the subtraction below, which is unsigned: a size of 10 with an offset of 16
    // would wrap round to a huge number instead of -6.
    if (size < offset) {
        Refuse(path, "truncated prefix");
        return nullptr;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size - offset > BundleFormat::kMaxFileBytes) {
        Refuse(path, "oversized bundle: " + std::to_string(size - offset) + " bytes");
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(size_t(size - offset));
    in.seekg(std::streamoff(offset));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!in || in.gcount() != std::streamsize(bytes.size())) {
        Refuse(path, "read failed");
        return nullptr;
    }
    // The file is claimed only once its bytes have parsed, so a refused file can be tried again.
    return FromBytes(std::move(bytes), path.filename().string(), std::move(key));
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const fs::path& path, uint64_t offset) {
    return Open(path, offset);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const fs::path& path,
                                                                         uint64_t offset) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    request->startFrame_ = Time::frameCount();
    // The whole open happens here, inside the call; only the report of it is put off, by isDone.
    request->bundle_ = Open(path, offset);
    return request;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes, std::string name) {
    return FromBytes(std::move(bytes), std::move(name), {});
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const BundleEntry& e : layout_.entries) names.push_back(e.name);
    return names;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(const std::string& name) { return LoadAsset<Asset>(name); }

std::shared_ptr<Asset> AssetBundle::LoadEntry(size_t index) {
    if (!loaded_) {
        Log::Error("AssetBundle: " + name_ + " is unloaded");
        return nullptr;
    }
    // Repeated loads share one object until DropUnusedObjects or Unload empties the slot.
    if (loadedObjects_[index]) return loadedObjects_[index];
    const BundleEntry& e = layout_.entries[index];
    // subspan does not check its range: the layout must keep every entry within the bytes.
    const std::span<const uint8_t> data = std::span(bytes_).subspan(layout_.dataStart + e.offset, e.size);
    if (BundleFormat::Crc32(data) != e.crc) {
        Log::Error("AssetBundle: corrupt entry " + e.name + " in " + name_ + " (checksum mismatch)");
        return nullptr;
    }
    std::string error;
    std::shared_ptr<Asset> object;
    switch (e.kind) {
        case AssetKind::Text:
        case AssetKind::Bytes:
            object =
                std::make_shared<TextAsset>(e.name, e.kind, std::vector<uint8_t>(data.begin(), data.end()));
            break;
        case AssetKind::Texture:
            object = Make<Texture2D>(e.name, AssetDecoder::Texture(data, error));
            break;
        case AssetKind::Sprite:
            object = Make<Sprite>(e.name, AssetDecoder::Sprite(data, error));
            break;
        case AssetKind::SpriteAtlas:
            object = Make<SpriteAtlas>(e.name, AssetDecoder::SpriteAtlas(data, error));
            break;
        case AssetKind::AudioClip:
            object = Make<AudioClip>(e.name, AssetDecoder::AudioClip(data, error));
            break;
        case AssetKind::Prefab:
            object = Make<Prefab>(e.name, AssetDecoder::Prefab(data, error));
            break;
        case AssetKind::Manifest:
            object = Make<AssetBundleManifest>(e.name, AssetDecoder::Manifest(data, error));
            break;
        case AssetKind::Data:
            // Fields without a type key become a plain data asset. With one, the registry must
            // read them into a record; if it cannot, object stays null and is reported below.
            if (std::optional<nlohmann::json> fields = AssetDecoder::Data(data, error)) {
                auto type = fields->find(AssetDecoder::kDataTypeKey);
                if (type == fields->end()) {
                    object = std::make_shared<DataAsset>(e.name, std::move(*fields));  // moved, never copied
                } else if (auto record = DataRecordRegistry::Read(type->get<std::string>(), *fields, error)) {
                    // The name is copied out first because type points into fields, which the next
                    // statement moves away.
                    std::string typeName = type->get<std::string>();
                    object = std::make_shared<DataAsset>(e.name, std::move(*fields), std::move(typeName),
                                                         std::move(record));
                }
            }
            break;
        case AssetKind::Material:
            object = Make<Material>(e.name, AssetDecoder::Material(data, error));
            break;
        case AssetKind::SkeletonData:
            object = Make<SkeletonDataAsset>(e.name, SkeletonDataReader::Read(data, error));
            break;
    }
    // Failures of every decoder end here. The slot stays empty, so a later load decodes and logs
    // again.
    if (!object) {
        Log::Error("AssetBundle: bad " + std::string(AssetKindName(e.kind)) + " entry " + e.name + " in " +
                   name_ + ": " + error);
        return nullptr;
    }
    // Stored before the atlas is asked for, so that a load of the same entry during that request
    // would get this object and not a second one.
    loadedObjects_[index] = object;
    // A sprite bound late asks for its atlas now.
    if (e.kind == AssetKind::Sprite)
        SpriteAtlasManager::RequestIfUnbound(static_cast<Sprite&>(*object).atlasTag());
    return object;
}

// With false, objects already handed out stay alive for their holders and the bundle merely lets
// go of them; with true, those still in a slot are unloaded for everyone who holds them.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects) {
        for (auto& object : loadedObjects_) {
            if (!object) continue;
            if (object->kind() == AssetKind::SpriteAtlas)
                static_cast<SpriteAtlas&>(*object).UnloadSprites();
            else
                object->MarkUnloaded();
        }
    }
    loadedObjects_.assign(loadedObjects_.size(), nullptr);
    bytes_.clear();
    // clear alone keeps the buffer's capacity; this asks for the memory back.
    bytes_.shrink_to_fit();
    // Gives up the file key too, so the same file can be opened again while this object still
    // exists.
    Release();
}

// A request begun in frame 120 is not done during that frame and is done from 121 on, unless
// forced earlier.
bool AssetBundleCreateRequest::isDone() const { return forced_ || Time::frameCount() > startFrame_; }

}  // namespace Engine
