#pragma once
// A rolling-digit (odometer) number: each decimal place is an item whose strip of two digit slots
// scrolls up one digit per step, the places starting one after another.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/tween/AnimationCurve.h"
#include "ui/framework/TreeRef.h"

namespace Engine {
class Sprite;
}  // namespace Engine

namespace Corvane {

class TrunNumber : public Engine::MonoBehaviour {
public:
    // The digit item template (a RectTransform). An item's first child is its strip; the strip's
    // first two images (image mode) or texts (text mode), inactive ones included, are slot 0 (the
    // current digit) and slot 1 (the next one).
    TreeRef prefab;
    bool isImage = false;
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;  // index = digit
    std::vector<Engine::Handle<Engine::GameObject>> items;  // run-time; index = decimal place
    Engine::AnimationCurve timeCurve;  // step progress (0..1) -> elapsed-time fraction
    float time = 0;                     // duration scale of a roll, seconds
    int32_t loops = 0;                  // extra full turns of every place
    float delayTime = 0.1f;             // start delay per decimal place, seconds
    float height = 0;                   // run-time: half the template's height, one step
    bool isInit = false;

    // Shows a non-negative number at once.
    void Value(int32_t value);
    // Rolls from `start` to `end`, units first.
    void ValueTo(int32_t start, int32_t end);
    void HideAll();
    void SS() { Value(369); }
    void SSS() { ValueTo(369, 5559); }

    void Start() override { Init(); }

    TrunNumber() = default;
    TrunNumber(const TrunNumber& other);
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<TrunNumber>(*this); }

private:
    void Init();
    // Item `place`, made from the template when missing; null (logged) without a template.
    Engine::GameObject* Item(size_t place);
    // Puts the item first among its siblings, active, its strip at rest; answers the strip.
    Engine::Transform* Ready(Engine::GameObject* item);
    void Show(Engine::GameObject* item, int slot0, int slot1);
};

}  // namespace Corvane
