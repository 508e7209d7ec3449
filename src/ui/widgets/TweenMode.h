#pragma once
// The authored entries of a window's opening animation and the running fades they start, with
// the steps the two window components share: transform entries become tweens of the tween
// package, alpha entries linear fades stepped by their component.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "ui/framework/TreeRef.h"

namespace Engine {
class Transform;
}  // namespace Engine

namespace Corvane {

enum class TransformType { Position = 0, Scale = 1, Rotate = 2 };
enum class PlayStyle { Once = 0, Loop = 1, PingPong = 2 };

struct TransformMode {
    TransformType type = TransformType::Position;
    TreeRef target;  // a rect transform
    Engine::Vector3 from{}, to{};
    Engine::Ease ease = Engine::Ease::Unset;
    PlayStyle playStyle = PlayStyle::Once;
    float duration = 0;  // seconds
    float delay = 0;     // seconds
};

struct AlphaMode {
    TreeRef target;  // a canvas group
    float from = 0, to = 0;
    PlayStyle playStyle = PlayStyle::Once;
    float duration = 0;  // seconds
    float delay = 0;     // seconds
};

struct TweenMode {
    std::vector<TransformMode> transformModes;
    std::vector<AlphaMode> alphaModes;
};

// One running fade.
struct TempTweene {
    AlphaMode mode;
    std::function<void()> action;  // run when it ends; may be empty
    float t = 0;           // to - from
    float frameCount = 0;  // seconds faded so far
    float delay = 0;       // seconds waited so far
};

namespace WindowModes {

// The entries as a copy of the tree below `originalRoot` refers to them.
TransformMode ForCopy(const TransformMode& mode, const Engine::Transform* originalRoot);
AlphaMode ForCopy(const AlphaMode& mode, const Engine::Transform* originalRoot);
// Binds a copy's entries to the nodes below its own root (once; nothing for bound ones).
void Resolve(std::vector<TransformMode>& modes, const Engine::Transform* root);
void Resolve(std::vector<AlphaMode>& modes, const Engine::Transform* root);

// Every tween on the entry's target, when there is one, is killed without completing.
void KillTargetTweens(const TransformMode& mode);
// Puts the target's value to `from` and makes the tween to `to` over `duration`, with `delay`:
// Position is the anchored 3D position, Scale the local scale, Rotate (when `withRotate`) the
// local Euler angles the shortest way. A null tween when the target is missing, the kind is not
// played, or a value is not finite (logged).
Engine::Tween StartTransform(const TransformMode& mode, bool withRotate);
// The same entry with `from` and `to` swapped.
template <class Mode>
Mode Swapped(Mode mode) {
    std::swap(mode.from, mode.to);
    return mode;
}

// Sets the group's alpha to `from` and appends the fade; nothing when the target is missing or a
// value is not finite (logged).
void StartFade(std::vector<TempTweene>& fades, const AlphaMode& mode, std::function<void()> action);
// One frame of the fades, visited from the last to the first (fades their actions append wait for
// the next frame): a fade waits its delay, then alpha = from + faded / duration * t; the step that
// reaches the duration puts `to` exactly (a duration of 0 or less at once), runs the action and
// removes the fade.
void StepFades(std::vector<TempTweene>& fades, float deltaTime);

}  // namespace WindowModes

}  // namespace Corvane
