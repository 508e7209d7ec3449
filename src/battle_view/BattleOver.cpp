/*
 * Plays the animation records of a won or lost battle on the objects they point at. The prefab
 * reader fills the win and fail lists, and their targets arrive later through callbacks. Enabling
 * the component plays the enable animations of both lists and subscribes to its event; disabling
 * it ends the subscription. When the event comes, its payload is turned into an outcome first, and
 * just the list of that outcome is played.
 */
#include "battle_view/BattleOver.h"

#include <nlohmann/json.hpp>

#include "battle/GameCtrl.h"
#include "battle_view/DropManager.h"
#include "battle_view/RoleManager.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/assets/PrefabComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "framework/core/EventManager.h"

namespace Corvane {

namespace {

using P = Engine::PrefabComponents;

// The records of the array field `key` into `list`; their targets bound once the tree is built.
void ReadAnims(BattleOver& over, std::vector<BattleOverAnim> BattleOver::*list, const nlohmann::json& fields,
               const char* key) {
    const nlohmann::json& entries = P::Entries(fields, key);
    (over.*list).resize(entries.size());
    // An entry that is not an object still takes up its slot as a default record, so the indexes
    // of the later entries stay in step with the prefab's array.
    for (size_t i = 0; i < entries.size(); ++i) {
        const nlohmann::json& entry = entries[i];
        BattleOverAnim& anim = (over.*list)[i];
        if (!entry.is_object()) {
            Engine::Log::Error(std::string("BattleOver: an entry of \"") + key + "\" is not an object");
            continue;
        }
        P::Read(entry, "type", anim.type);
        P::Read(entry, "animName", anim.animName);
        P::Read(entry, "isLoop", anim.isLoop);
        P::Read(entry, "isMix", anim.isMix);
        P::Read(entry, "onEnableName", anim.onEnableName);
        // The callback keeps the list and the index, not the record's address. The component must
        // stay in place and the list must not get shorter until the targets are bound.
        P::ReadReference<Engine::GameObject>(entry, "target", [&over, list, i](Engine::GameObject* target) {
            (over.*list)[i].target = Engine::Handle<Engine::GameObject>(target);
        });
    }
}

}  // namespace

void BattleOver::Register() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    P::RegisterType<BattleOver>("BattleOver", [](BattleOver& b, const nlohmann::json& f) {
        // Read as a plain integer so that the number can be checked before it becomes an enum
        // value. It starts from the current eventType.
        int32_t type = int32_t(b.eventType);
        P::Read(f, "eventType", type);
        if (IsValidEventType(B_EventType(type)))
            b.eventType = B_EventType(type);
        else
            Engine::Log::Error("BattleOver: unknown eventType " + std::to_string(type) + "; it keeps BATTLE_OVER");
        ReadAnims(b, &BattleOver::wins, f, "wins");
        ReadAnims(b, &BattleOver::fails, f, "fails");
    });
    // The reader takes nothing from the fields: DropMono is registered so that prefabs can name
    // it.
    P::RegisterType<DropMono>("DropMono", [](DropMono&, const nlohmann::json&) {});
}

// Wins play before fails, so a target found in both lists gets the fail record's enable animation
// last. The flag keeps a repeated enable from subscribing twice.
void BattleOver::OnEnable() {
    PlayAnim(true, true);
    PlayAnim(false, true);
    if (isBound_) return;
    // The subscribed event is remembered apart from eventType, so OnDisable leaves the same event
    // even if eventType is changed in between.
    bound_ = eventType;
    isBound_ = true;
    EventManager::Regist(bound_, EventManager::Handler::Bind<&BattleOver::OnEvent>(this));
}

void BattleOver::OnDisable() {
    if (!isBound_) return;
    isBound_ = false;
    EventManager::UnRegist(bound_, EventManager::Handler::Bind<&BattleOver::OnEvent>(this));
}

bool BattleOver::Outcome(const std::any& obj, bool& win) const {
    if (eventType == B_EventType::AFTER_BATTLE) {
        // The pointer form of any_cast gives null for another type instead of throwing, so a
        // payload of the wrong shape ends in the logged failure below.
        const auto* items = std::any_cast<std::vector<std::any>>(&obj);
        const bool* flag = items && !items->empty() ? std::any_cast<bool>(&items->front()) : nullptr;
        if (flag == nullptr) {
            Engine::Log::Error("BattleOver.OnEvent: AFTER_BATTLE without a win flag first");
            return false;
        }
        win = *flag;
        return true;
    }
    if (eventType == B_EventType::BATTLE_OVER) {
        const auto* rounds = std::any_cast<BattleResult>(&obj);
        if (rounds == nullptr) {
            Engine::Log::Error("BattleOver.OnEvent: BATTLE_OVER without round results");
            return false;
        }
        size_t won = 0;
        for (bool round : *rounds) won += round ? 1 : 0;
        // Integer division rounds half down: 2 wins of 3 is 2 > 1, a win; 2 of 4 is 2 > 2, a loss.
        // An empty result is 0 > 0, also a loss.
        win = won > rounds->size() / 2;
        return true;
    }
    win = true;
    return true;
}

void BattleOver::OnEvent(const std::any& obj) {
    bool win = false;
    if (Outcome(obj, win)) PlayAnim(win, false);
}

void BattleOver::PlayAnim(bool state, bool isInit) {
    for (const BattleOverAnim& anim : state ? wins : fails) {
        const std::string& name = isInit ? anim.onEnableName : anim.animName;
        const bool loop = isInit || anim.isLoop;
        Engine::GameObject* target = anim.target.Get();
        if (target == nullptr) {
            Engine::Log::Error("BattleOver.PlayAnim: a record without a target is skipped");
            continue;
        }
        // An Animator gets the name alone; loop and isMix reach just the other two players. The
        // role model is the last choice, and without a RoleManager nothing is played or logged.
        if (anim.type == 1) {
            if (auto* animator = target->GetComponent<Engine::Animator>())
                animator->Play(name);
            else
                Engine::Log::Error("BattleOver.PlayAnim: \"" + target->name() + "\" has no animation controller");
        } else if (target->GetComponent<Engine::SkeletonGraphic>() != nullptr) {
            if (playUIAnim)
                playUIAnim(target, name, loop, anim.isMix);
            else
                Engine::Log::Error("BattleOver.PlayAnim: no UI animation player is bound");
        } else if (RoleManager* roles = RoleManager::Instance()) {
            roles->PlayAnim(target, name, loop, anim.isMix);
        }
    }
}

}  // namespace Corvane
