#pragma once
// The view of one simulated role: plays its skeletal animations, follows the role's position,
// spawns its effects and bullets from the object pool, flickers when hit and takes part in the
// big-skill slow-down. Its kinds: PlayerControl (heroes and summons), PetControl, GhostControl.
#include <memory>
#include <string>

#include "battle_view/Entity.h"
#include "engine/core/Vector3.h"
#include "framework/core/CallBack.h"
#include "framework/core/XTimer.h"

namespace Engine {
class SkeletonAnimation;
}

namespace Corvane {

class RoleControl : public Entity {
public:
    // Starts an animation on track 0 at the end of the frame (kept for later while disabled).
    void Play(const std::string& animName, bool loop);

    // The simulated role; set by the creator, dropped when the view is destroyed.
    std::shared_ptr<HeroPlayer> player;
    // The view follows a running battle.
    bool forBattle = false;
    XTimer timer;
    Engine::SkeletonAnimation* sk = nullptr;
    Engine::Transform* hitTrans = nullptr;
    Engine::Transform* headTrans = nullptr;
    Engine::Transform* centerTrans = nullptr;
    Engine::Transform* footTrans = nullptr;
    Engine::Transform* meshroot = nullptr;
    Engine::Transform* meshTrans = nullptr;
    float meshScale = 1;
    Engine::GameObject* model = nullptr;
};

// Heroes and summons.
class PlayerControl : public RoleControl {};

// A pet that follows its owner.
class PetControl : public RoleControl {};

// A neutral ghost role.
class GhostControl : public RoleControl {};

}  // namespace Corvane
