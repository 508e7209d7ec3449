#pragma once
// Sizes a chat bubble around its text. From its first frame, whenever the fitted message text
// changes size (x, y): the bubble becomes (x + 40, y + 30), the item's height the title's height
// plus the bubble's (at least minHeght), and the root sits at half the item's height less 50.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Vector2.h"

namespace Engine {
class ContentSizeFitter;
class RectTransform;
}  // namespace Engine

namespace Corvane {

class ChatItem : public Engine::MonoBehaviour {
public:
    static constexpr float minHeght = 140;

    Engine::Handle<Engine::ContentSizeFitter> content;
    Engine::Handle<Engine::RectTransform> bg;
    Engine::Handle<Engine::RectTransform> baseTf;
    Engine::Handle<Engine::RectTransform> titleName;
    Engine::Handle<Engine::RectTransform> root;

    void Start() override;

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ChatItem>(*this); }

private:
    void OnContentSize(Engine::Vector2 size);
};

}  // namespace Corvane
