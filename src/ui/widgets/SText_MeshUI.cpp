/*
 * Draws one group of sprites as textured quads, with a material copy and a sheet loaded for this
 * graphic. Init takes the new quads, loads whatever is missing and marks the graphic dirty;
 * OnPopulateMesh later looks up each sprite in the sheet and emits its quad. LoadCounted notes the
 * bundle of a reference it took in materialBundle_ or sheetBundle_, where an empty name means that
 * nothing is owed. OnDestroy settles both names.
 */
#include "ui/widgets/SText_MeshUI.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/assets/DataAsset.h"
#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetManager.h"
#include "ui/widgets/EmojiConfig.h"

namespace Corvane {

namespace {

int32_t BundleCount(const std::string& bundle) {
    Asset::AssetManager* store = Asset::AssetManager::Instance();
    Asset::AssetWrap* wrap = store ? store->_GetBundle(bundle) : nullptr;
    return wrap ? wrap->Count : 0;
}

// Clearing the name makes a second call do nothing, so ReleaseSheet may run again on a sheet
// already given back.
void Release(std::string& bundle) {
    if (bundle.empty()) return;
    if (Asset::AssetManager* store = Asset::AssetManager::Instance()) store->UnLoadBundle(bundle);
    bundle.clear();
}

// Loads `key` through the loading facade. `held` is set to the key's bundle when the load took a
// reference of it and found a T; a reference taken for a load that found none is given back.
template <class T>
std::shared_ptr<T> LoadCounted(const std::string& key, std::string& held) {
    Asset::AssetBundleManager* facade = Asset::AssetBundleManager::Instance();
    if (!facade) return nullptr;
    std::string bundle = Asset::AssetBundleManager::OnUse(key);
    // Only a rise of the count across the load is taken as a reference. From 2 to 3 the name is
    // kept for a later Release; from 2 to 2 `held` is left alone, so nothing is given back that
    // was not taken.
    const int32_t before = BundleCount(bundle);
    std::shared_ptr<T> found = std::dynamic_pointer_cast<T>(facade->LoadAssetSync(key).target);
    const bool took = BundleCount(bundle) > before;
    if (took && found) held = std::move(bundle);
    if (took && !found) Release(bundle);
    return found;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

// The bundle names stay empty here, so destroying a copy releases nothing until its own Init has
// loaded something.
SText_MeshUI::SText_MeshUI(const SText_MeshUI& other)
    : Graphic(other), key(other.key), sprites(other.sprites) {}

void SText_MeshUI::Init(const std::string& groupKey, std::vector<Data> groupSprites) {
    if (groupKey != key) {
        key = groupKey;
        ReleaseSheet();
    }
    sprites = std::move(groupSprites);
    if (!material_) LoadMaterial();
    // The old name has to be released before LoadSheet can overwrite it. A sheet that failed
    // earlier left sheetAsset_ null, so each Init tries it again.
    if (!sheetAsset_ || !sheetAsset_->alive()) {
        ReleaseSheet();
        LoadSheet();
    }
    if (material_) material_->SetTexture(kTextureProperty, emojiConfig ? emojiConfig->texture : nullptr);
    SetAllDirty();
}

void SText_MeshUI::LoadMaterial() {
    std::shared_ptr<Engine::Material> loaded = LoadCounted<Engine::Material>(kMaterialKey, materialBundle_);
    if (!loaded) {
        Engine::Log::Error(std::string("SText_MeshUI: no material ") + kMaterialKey + ": no emoji drawn");
        return;
    }
    // SetTexture changes this copy alone, so groups with different sheets do not overwrite each
    // other's texture.
    material_ = Engine::Material::CopyOf(*loaded);
    SetMaterial(material_->name());
}

void SText_MeshUI::LoadSheet() {
    const std::string sheetKey = Lower(key);
    sheetAsset_ = LoadCounted<Engine::DataAsset>(sheetKey, sheetBundle_);
    emojiConfig = sheetAsset_ ? sheetAsset_->As<EmojiConfig>() : nullptr;
    if (emojiConfig) return;
    Engine::Log::Error("SText_MeshUI: no emoji sheet " + sheetKey + " for the group " + key);
    // Reached also when an asset was found that is no EmojiConfig; a reference taken for it is
    // already noted and is returned here. When nothing was found the name is empty and Release
    // does nothing.
    sheetAsset_ = nullptr;
    Release(sheetBundle_);
}

void SText_MeshUI::ReleaseSheet() {
    sheetAsset_ = nullptr;
    emojiConfig = nullptr;
    Release(sheetBundle_);
}

void SText_MeshUI::OnDestroy() {
    ReleaseSheet();
    material_ = nullptr;
    Release(materialBundle_);
}

void SText_MeshUI::OnPopulateMesh(Engine::VertexHelper& vh) {
    if (!material_ || !emojiConfig) {
        vh.Clear();
        return;
    }
    // Every entry first: a sheet lacking one keeps the mesh it had.
    std::vector<const EmojiConfig::Data*> entries;
    entries.reserve(sprites.size());
    for (const Data& sprite : sprites) {
        const EmojiConfig::Data* entry = emojiConfig->GetDataByKey(sprite.key);
        if (!entry) {
            Engine::Log::Error("SText_MeshUI: sheet " + Lower(key) + " lacks \"" + sprite.key +
                               "\": the group keeps its previous quads");
            vh.Clear();
            for (const Engine::UIVertex& v : mesh().vertices) vh.AddVert(v);
            for (size_t i = 0; i + 2 < mesh().indices.size(); i += 3)
                vh.AddTriangle(mesh().indices[i], mesh().indices[i + 1], mesh().indices[i + 2]);
            return;
        }
        entries.push_back(entry);
    }
    vh.Clear();
    constexpr Engine::Color kNone = Engine::Color::clear();
    // Corners run bottom-left, top-left, top-right, bottom-right, and each takes the matching
    // corner of the entry's rectangle from e.start to e.end.
    std::array<Engine::UIVertex, 4> quad{};
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Data& s = sprites[i];
        const EmojiConfig::Data& e = *entries[i];
        const Engine::Vector3 a{s.endPos.x * e.scale, s.endPos.y * e.scale, s.endPos.z * e.scale};
        // Colours stay zero: the emoji material does not read them.
        quad[0] = {s.startPos, kNone, {e.start.x, e.start.y}, {}};
        quad[1] = {{s.startPos.x, a.y, 0}, kNone, {e.start.x, e.end.y}, {}};
        quad[2] = {{a.x, a.y, 0}, kNone, {e.end.x, e.end.y}, {}};
        quad[3] = {{a.x, s.startPos.y, 0}, kNone, {e.end.x, e.start.y}, {}};
        vh.AddUIVertexQuad(quad);
    }
}

}  // namespace Corvane
