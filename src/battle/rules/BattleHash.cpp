/*
 * Folds a battle into one running 64-bit hash: first the rules controller's clock, flags, counters
 * and generator position, then the roles of the attacker, defender and neutral maps. The feeds
 * carry no labels, so their order is part of the result. Adding, dropping or moving one changes
 * the digests, and two runs compare only when both use the same sequence.
 */
#include "battle/rules/BattleHash.h"

#include "battle/GameCtrl.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roles/PlayerAction.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/RoleCtrl.h"
#include "battle/skills/SkillEffect.h"

namespace Corvane {

namespace {

// 64-bit FNV-1a over the values fed in, each as its 8 bytes, low first.
class Digest {
public:
    void Add(int64_t value) {
        // Shifting takes the bytes out by value, independent of the machine's byte order: 258
        // feeds 2, then 1, then six zeros, and -1 feeds eight times 255.
        for (int i = 0; i < 8; ++i) {
            state_ ^= uint64_t(value >> (8 * i)) & 0xffu;
            state_ *= 0x100000001b3ull;
        }
    }
    void Add(const LVector3& v) {
        Add(v._x);
        Add(v._y);
        Add(v._z);
    }
    uint64_t Value() const { return state_; }

private:
    uint64_t state_ = 0xcbf29ce484222325ull;
};

void AddRole(Digest& d, const HeroPlayer& role) {
    d.Add(role.Id);
    d.Add(int64_t(role.camp));
    d.Add(role.Index);
    d.Add(role.get_position());
    d.Add(role.get_forward());
    for (int32_t a : role.attributes) d.Add(a);
    d.Add(role.State ? int64_t(role.State->Name()) : -1);
    for (const auto& e : role.stateList) {
        d.Add(e.key);
        d.Add(int64_t(e.value.size()));
    }
    // The size counts null entries, which the loop then skips, so a list with an emptied place
    // differs from one without it.
    d.Add(int64_t(role.skillEffects.size()));
    for (const auto& effect : role.skillEffects) {
        if (!effect) continue;
        d.Add(effect->Id);
        d.Add(effect->BuffId);
        d.Add(effect->CurrStack);
        d.Add(effect->Value);
    }
    d.Add(role.isDie ? 1 : 0);
}

}  // namespace

uint64_t BattleHash::Of(const GameCtrl& game) {
    const BattleCtrl* rules = BattleCtrl::Of(&game);
    const auto* roles = dynamic_cast<const RoleCtrl*>(game.RoleCtrl.get());
    if (!rules || !roles) return 0;
    Digest d;
    d.Add(rules->PlayTimeCount._val);
    d.Add(rules->startTimer ? 1 : 0);
    d.Add(rules->PlayPause ? 1 : 0);
    d.Add(rules->AutoFight() ? 1 : 0);
    d.Add(rules->timeCount._val);
    d.Add(rules->winCount);
    d.Add(rules->failCount);
    d.Add(rules->DrawCount());
    if (rules->random) {
        d.Add(rules->random->roundInt);
        d.Add(rules->random->getSum);
    }
    for (const RoleCtrl::RoleMap* map : {&roles->CurrTeamIndex, &roles->CurrHostileTeamIndex, &roles->CurrNeutralTeamIndex}) {
        // The count goes in ahead of the roles and marks where one map ends and the next begins.
        d.Add(int64_t(map->Count()));
        for (const auto& e : *map)
            if (e.value) AddRole(d, *e.value);
    }
    return d.Value();
}

}  // namespace Corvane
