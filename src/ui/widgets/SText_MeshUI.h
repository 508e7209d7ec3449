#pragma once
// A child graphic of a rich text that draws one group of quads: the emoji of one emoji sheet, or
// every link underline of the text (the group "UnderLine", drawn from the sheet "underline").
// Quad corners are in the text's local units; the child covers the text's rect, so with the
// text's pivot at its centre the two spaces coincide.
//
// The child makes one instance of the material "emojimaterial" on its first Init and keeps it.
// It holds one reference of the bundle of the sheet it shows, given back when the key changes or
// the child goes; it holds one of the material's bundle while it lives. A load that fails gives
// back only a reference it took. Without a material or a sheet it draws nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/ui/Graphic.h"

namespace Engine {
class DataAsset;
class Material;
}  // namespace Engine

namespace Corvane {

class EmojiConfig;

class SText_MeshUI : public Engine::Graphic {
public:
    static constexpr const char* kMaterialKey = "emojimaterial";
    static constexpr const char* kTextureProperty = "_EmojiTex";

    struct Data {
        Engine::Vector3 startPos;  // bottom-left corner of the quad
        Engine::Vector3 endPos;    // top-right corner
        std::string key;           // the entry of the sheet
    };

    std::string key;  // the group shown
    std::vector<Data> sprites;
    std::shared_ptr<EmojiConfig> emojiConfig;  // the sheet of `key`; null until loaded

    // Shows the group `key` with its quads.
    void Init(const std::string& groupKey, std::vector<Data> groupSprites);

    // The material instance; null until a load of "emojimaterial" succeeded.
    const std::shared_ptr<Engine::Material>& emojiMaterial() const { return material_; }

    void OnDestroy() override;
    // A copy shares no material, sheet or references with its original.
    SText_MeshUI() = default;
    SText_MeshUI(const SText_MeshUI& other);
    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<SText_MeshUI>(*this);
    }

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    void LoadMaterial();
    void LoadSheet();
    void ReleaseSheet();

    std::shared_ptr<Engine::Material> material_;
    std::string materialBundle_;  // the bundle this child holds a reference of
    std::shared_ptr<Engine::DataAsset> sheetAsset_;
    std::string sheetBundle_;  // likewise for the sheet
};

}  // namespace Corvane
