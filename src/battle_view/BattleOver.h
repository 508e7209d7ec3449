#pragma once
// On the result page's objects: plays configured win or fail animations when the battle ends,
// and their enable animations, looped, whenever the page is enabled. Bound to its event only
// while enabled. Main thread.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "framework/core/B_EventType.h"

namespace Engine {
class GameObject;
}

namespace Corvane {

// One animation of the page: `type` 1 plays the target's engine animation controller; any other
// value a UI skeletal animation on the target, else its role model.
struct BattleOverAnim {
    int32_t type = 0;
    std::string animName;
    Engine::Handle<Engine::GameObject> target;
    bool isLoop = false;
    bool isMix = false;
    std::string onEnableName;
};

class BattleOver : public Engine::MonoBehaviour {
public:
    // Plays a UI skeletal animation by its object (the script utilities' PlayUIAnim): the seam
    // the script bridge binds at its start-up. Unbound, such a record is logged and skipped.
    using PlayUIAnimFn = std::function<void(Engine::GameObject* go, std::string_view name, bool loop, bool isMix)>;
    static inline PlayUIAnimFn playUIAnim;

    // The prefab component types "BattleOver" (fields "eventType", "wins" and "fails", each
    // record with "type", "animName", "target" as a reference, "isLoop", "isMix" and
    // "onEnableName") and "DropMono"; registered once, again does nothing more.
    static void Register();

    // The outcome's records (wins for true): their enable names looped with `isInit`, else their
    // result names with their own loop flag.
    void PlayAnim(bool state, bool isInit);
    // The battle's end: AFTER_BATTLE's first element is the win flag; BATTLE_OVER's round
    // results win with more won rounds than half the rounds (rounded down); any other event wins.
    void OnEvent(const std::any& obj);

    B_EventType eventType = B_EventType::BATTLE_OVER;
    std::vector<BattleOverAnim> wins;
    std::vector<BattleOverAnim> fails;

    BattleOver() = default;
    BattleOver(const BattleOver& other)
        : MonoBehaviour(other), eventType(other.eventType), wins(other.wins), fails(other.fails) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<BattleOver>(*this); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The outcome `obj` carries for eventType; none (logged) for a payload of another shape.
    bool Outcome(const std::any& obj, bool& win) const;
    B_EventType bound_ = B_EventType::BATTLE_OVER;
    bool isBound_ = false;
};

}  // namespace Corvane
