#pragma once
// The carrier's side of its effects: adding or refreshing an effect, filing it under its row id,
// buff type and sub type at its start so dispels and passive conditions find it, and unfiling and
// undoing it at its end.
#include <memory>

#include "battle/skills/IEffectRole.h"

namespace Corvane {

class BuffBook {
public:
    // Puts the record's effect row on the role: refreshes the instances of that row it holds (the
    // result is the last refreshed, or null), or starts a new instance.
    static EffectPtr AddSkillEffect(IEffectRole& role, const std::shared_ptr<BattleEffectInfo>& data);
    // A moment reported by one of the role's effects.
    static void BuffState(IEffectRole& role, SkillEffectState state, const EffectPtr& effect);
    // The state mark of an effect with a duration (instant effects leave none).
    static void TryAddState(IEffectRole& role, const EffectPtr& effect);
    // One frame of the role's carried effects, from the last to the first; ended ones are passed
    // over without a step. An effect started during the pass is not stepped in it; a list emptied
    // during it (the role re-initialised) ends the pass.
    static void UpdateEffects(IEffectRole& role, LFloat frameTime);
    // Drops one instance id from the list under key; an emptied list takes its key with it.
    static void Unfile(OrderedMap<int32_t, EffectIdList>& map, int32_t key, int32_t id);

private:
    static void OnNew(IEffectRole& role, const EffectPtr& effect);
    static void OnDel(IEffectRole& role, const EffectPtr& effect);
};

}  // namespace Corvane
