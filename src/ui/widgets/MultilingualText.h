#pragma once
// Fills a text (or an image) from the language pack by a text id and applies per-language
// overrides of best fit, font size and anchored position. It follows the language manager's change
// event: on screen it switches at once; while its object is inactive the change waits until the
// component is enabled again. An override list is searched for the current language first, then
// for language 1; the first match in list order wins.
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Vector2.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Corvane {

class MultilingualText : public Engine::MonoBehaviour {
public:
    enum class MultilingualType : int32_t { Text = 0, Image = 1 };

    struct FontType {
        int32_t lantype = 0;
        bool bestFit = false;
        bool setSize = false;
        int32_t fontSize = 0;
    };

    struct PosType {
        int32_t lantype = 0;
        Engine::Vector2 anchorPos;
    };

    MultilingualType type = MultilingualType::Text;
    // Taken from the own object on first use when not set.
    Engine::Handle<Engine::Text> text;
    Engine::Handle<Engine::Image> image;
    // -1 leaves the text as authored.
    int32_t id = -1;
    std::vector<FontType> fontTypes;
    std::vector<PosType> posTypes;
    // A language change arrived while the object was inactive.
    bool isChange = false;

    void SetTarget();
    void OnLanguageChanged();

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    std::unique_ptr<Engine::Component> Clone() const override;

private:
    int listenerId_ = 0;
};

}  // namespace Corvane
