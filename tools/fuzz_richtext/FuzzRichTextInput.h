#pragma once
// Outside text fed to a rich text, or an emoji sheet's fields fed to its reader. The first byte
// picks: with its top bit set the rest is a sheet's data object, looked up by every key it lists;
// otherwise the rest is the text of a rich text whose size, alignment, box width and pixel
// rounding the byte chooses. The text's rebuild must keep its records in range (raw indexes within
// the rewritten text, every record of the visible map in the raw one at no smaller an index, link
// vertices from their visible index, finite boxes), its mesh's triangles on its
// vertices and its rewritten text valid UTF-8; the children's update after the frame must follow.
// Shared by the libFuzzer target and the corpus test of the normal suite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/AssetDecoder.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"
#include "ui/widgets/EmojiConfig.h"
#include "ui/widgets/SText.h"

namespace Corvane::FuzzRichText {

inline void Require(bool ok) {
    if (!ok) std::abort();
}

inline bool Finite(Engine::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline void CheckSheet(std::span<const uint8_t> bytes) {
    std::string error;
    std::optional<nlohmann::json> fields = Engine::AssetDecoder::Data(bytes, error);
    if (!fields) return;
    std::shared_ptr<EmojiConfig> sheet = EmojiConfig::Read(*fields, error);
    if (!sheet) return;
    Require(sheet->texture != nullptr);
    for (const EmojiConfig::Data& entry : sheet->list) {
        const EmojiConfig::Data* found = sheet->GetDataByKey(entry.key);
        Require(!found || (found >= sheet->list.data() && found < sheet->list.data() + sheet->list.size()));
    }
}

inline void CheckText(std::string_view text, uint8_t pick) {
    Engine::TestWorld world;
    auto* root = Engine::GameObject::CreateWith<Engine::RectTransform>("uiroot");
    root->AddComponent<Engine::Canvas>()->SetPixelPerfect((pick & 0x40) != 0);
    auto* go = Engine::GameObject::CreateWith<Engine::RectTransform>("label", root->transform());
    static_cast<Engine::RectTransform*>(go->transform())->SetSizeDelta({float(21 + (pick & 0x0f) * 20), 60});
    auto* label = go->AddComponent<SText>();
    label->SetFontSize(1 + (pick & 0x30) + (pick & 0x07));
    label->SetAlignment(Engine::TextAnchor(pick % 9));
    label->SetText(std::string(text));
    world.Tick();

    const std::u32string rewritten = Engine::Utf8::Decode(label->rewrittenText());
    Require(Engine::Utf8::Encode(rewritten) == label->rewrittenText());
    for (const SText::IndexMap::Entry& e : label->dic) {
        // The visible length of the text before the tag is at most that text's length.
        const SText::IndexMap::Entry* raw = nullptr;
        for (const SText::IndexMap::Entry& r : label->dic1)
            if (r.record == e.record) raw = &r;
        Require(raw != nullptr && e.index >= 0 && e.index <= raw->index);
        const SText::Data& r = *e.record;
        if (r.type != 1) continue;
        Require(r.startIndex == e.index * 4 && r.endIndex >= r.startIndex - 1);
        for (const Engine::Rect& box : r.boxes)
            Require(std::isfinite(box.x) && std::isfinite(box.y) && box.width >= 0 && box.height >= 0);
    }
    for (const SText::IndexMap::Entry& e : label->dic1)
        Require(e.index >= 0 && size_t(e.index) <= rewritten.size());
    const Engine::Mesh& mesh = label->mesh();
    Require(mesh.vertices.size() % 4 == 0 && mesh.indices.size() == mesh.vertices.size() / 4 * 6);
    for (int index : mesh.indices) Require(index >= 0 && size_t(index) < mesh.vertices.size());
    for (const SText::SpriteGroup& group : label->spriteDic)
        for (const SText_MeshUI::Data& sprite : group.sprites)
            Require(Finite(sprite.startPos) && Finite(sprite.endPos));
    world.Tick();  // the children take the groups
    Require(!label->isChange && label->spriteDic.empty());
}

inline void Run(const uint8_t* data, size_t size) {
    if (size == 0) return;
    Engine::LogCapture quiet;
    if (data[0] & 0x80) {
        CheckSheet({data + 1, size - 1});
    } else {
        CheckText({reinterpret_cast<const char*>(data) + 1, size - 1}, data[0]);
    }
}

}  // namespace Corvane::FuzzRichText
