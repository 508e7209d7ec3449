#pragma once
// A two-faced card: flips between its faces and lets the scripts compose tween sequences around
// it. Disabling the card turns it to its front.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Tween.h"
#include "ui/framework/TreeRef.h"

namespace Corvane {

enum class CardQuality { Green = 0, Blue = 1, Purple = 2 };
enum class CardState { Front = 0, Back = 1 };

class Card : public Engine::MonoBehaviour {
public:
    TreeRef front;  // the face objects
    TreeRef back;
    CardQuality cardQuality = CardQuality::Green;  // read by the scripts
    Engine::Sequence sequence{Engine::TweenHandle{}};  // made by Init; none before

    Card() = default;
    Card(const Card& other);

    // Front: front at world angles (0, 0, 0), back at (0, 90, 0); Back: the other way round.
    void Set(CardState state);
    // Any non-zero number is Back.
    void Set(int32_t state);
    // Shows the front, then flips: front turns to (0, 90, 0) over `time`, then back to (0, 0, 0)
    // over `time`, linearly. A `loopCount` above 1 loops the flip as yoyo (an even count ends on
    // the front). `func` runs when the sequence is killed, at its end or earlier. A null sequence
    // (logged) without both faces or with a time that is not finite.
    Engine::Sequence PlayAnim(int32_t loopCount, float time, std::function<void()> func);
    // Kills the stored sequence without completing and stores a new empty one.
    Engine::Sequence Init();
    // Add to the stored sequence.
    void AppendInterval(float time);
    void Append(const Engine::Tween& tween);
    void Join(const Engine::Tween& tween);
    // `call` runs when the tween completes (nothing when empty).
    void OnComplete(Engine::Tween tween, std::function<void()> call);
    void SetDelay(Engine::Tween tween, float delay);
    // The card's local position or scale tweens to `dest` over `time` (no snapping); `func` runs
    // on completion.
    Engine::Tween StartMove(Engine::Vector3 dest, float time, std::function<void()> func);
    Engine::Tween StartScale(Engine::Vector3 dest, float time, std::function<void()> func);

    void OnDisable() override;

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<Card>(*this); }

private:
    Engine::Transform* Face(TreeRef& face);
};

}  // namespace Corvane
