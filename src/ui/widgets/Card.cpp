/*
 * Turns a card between two faces by rotating them about the y axis, one flat to view while the
 * other stands edge-on. Set jumps to a side, and PlayAnim builds the same change as a sequence
 * that it returns to the caller without storing it. The stored `sequence` is separate: Init
 * replaces it, and AppendInterval, Append and Join extend it, so Init has to come before them.
 */
#include "ui/widgets/Card.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"

namespace Corvane {

namespace {
constexpr Engine::Vector3 kShown{0, 0, 0};
constexpr Engine::Vector3 kEdgeOn{0, 90, 0};

// Sets the world rotation, so the face's angle does not depend on how its parents are turned; a
// missing face is skipped.
void Turn(Engine::Transform* face, Engine::Vector3 angles) {
    if (face) face->SetRotation(Engine::Quaternion::Euler(angles.x, angles.y, angles.z));
}
}  // namespace

// The stored sequence is not copied, so the copy needs its own Init. The face references are
// remapped from the original's root to the copy's tree.
Card::Card(const Card& other)
    : Engine::MonoBehaviour(other), cardQuality(other.cardQuality) {
    const Engine::Transform* root = other.gameObject() ? other.transform() : nullptr;
    front = other.front.ForCopy(root);
    back = other.back.ForCopy(root);
}

Engine::Transform* Card::Face(TreeRef& face) {
    face.Resolve(transform());
    Engine::GameObject* object = face.object();
    return object ? object->transform() : nullptr;
}

void Card::Set(CardState state) {
    const bool showFront = state == CardState::Front;
    Turn(Face(front), showFront ? kShown : kEdgeOn);
    Turn(Face(back), showFront ? kEdgeOn : kShown);
}

void Card::Set(int32_t state) { Set(state == 0 ? CardState::Front : CardState::Back); }

Engine::Sequence Card::PlayAnim(int32_t loopCount, float time, std::function<void()> func) {
    Engine::Transform* f = Face(front);
    Engine::Transform* b = Face(back);
    if (!f || !b || !std::isfinite(time)) {
        Engine::Log::Error("Card.PlayAnim on " + gameObject()->name() +
                           ": needs both faces and a finite time; nothing plays");
        return Engine::Sequence(Engine::TweenHandle{});
    }
    // Puts both faces at the angles the tweens start from, whatever side was showing.
    Set(CardState::Front);
    Engine::Sequence flip;
    // The turns run one after the other, so a pass lasts twice `time`: with 0.2 the front is
    // edge-on at 0.2 s and the back is flat at 0.4 s. Three yoyo loops take 1.2 s and end on the
    // back.
    flip.Append(Engine::DORotate(f, kEdgeOn, time).SetEase(Engine::Ease::Linear))
        .Append(Engine::DORotate(b, kShown, time).SetEase(Engine::Ease::Linear));
    // Zero and negative counts play a single pass; they do not mean endless looping.
    if (loopCount > 1) flip.SetLoops(loopCount, Engine::LoopType::Yoyo);
    flip.SetAutoKill(true);
    if (func) flip.OnKill(std::move(func));
    return flip;
}

Engine::Sequence Card::Init() {
    // Killed before it is replaced, since afterwards the card has no handle left to stop the old
    // one.
    sequence.Kill(false);
    sequence = Engine::Sequence();
    return sequence;
}

void Card::AppendInterval(float time) { sequence.AppendInterval(time); }
void Card::Append(const Engine::Tween& tween) { sequence.Append(tween); }
void Card::Join(const Engine::Tween& tween) { sequence.Join(tween); }

void Card::OnComplete(Engine::Tween tween, std::function<void()> call) {
    if (call) tween.OnComplete(std::move(call));
}

void Card::SetDelay(Engine::Tween tween, float delay) { tween.SetDelay(delay); }

Engine::Tween Card::StartMove(Engine::Vector3 dest, float time, std::function<void()> func) {
    Engine::Tween tween = Engine::DOLocalMove(transform(), dest, time);
    if (func) tween.OnComplete(std::move(func));
    return tween;
}

Engine::Tween Card::StartScale(Engine::Vector3 dest, float time, std::function<void()> func) {
    Engine::Tween tween = Engine::DOScale(transform(), dest, time);
    if (func) tween.OnComplete(std::move(func));
    return tween;
}

void Card::OnDisable() { Set(CardState::Front); }

}  // namespace Corvane
