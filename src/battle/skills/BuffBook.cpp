/*
 * Keeps a role's effect files in step with the life of its effects. AddSkillEffect refreshes the
 * instances already filed under the row id or has a new one built; BuffState receives the effects'
 * reports, and through it OnNew files an instance by type, sub type, row id and instance id, while
 * OnDel takes those entries out and reverses what certain kinds left on the role. The files are
 * the role's own, reached through the references in BuffFiles; only the pool of emptied id lists
 * lives here, per thread. An ended effect stays in skillEffects, and UpdateEffects drops its place
 * from the live ones.
 */
#include "battle/skills/BuffBook.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "battle/BattleError.h"
#include "battle/skills/SkillEffect.h"
#include "battle/skills/SkillEffectExtend.h"
#include "battle/skills/SkillInfo.h"
#include "engine/core/Log.h"

namespace Corvane {

namespace {
constexpr int32_t kKindAttribute = 5;
constexpr int32_t kKindImmune = 15;
constexpr int32_t kKindTransform = 16;
constexpr int32_t kKindShield = 17;
constexpr int32_t kKindTransformState = 22;

// Id lists emptied by an effect's end, kept for the thread with their room: effects come and go
// by the thousand, and an effect filed under a key that has no list then allocates none.
thread_local std::vector<EffectIdList> spareIdLists;
// Past this many spares, Unfile lets an emptied list go with its key.
constexpr std::size_t kSpareIdLists = 256;

void File(OrderedMap<int32_t, EffectIdList>& map, int32_t key, int32_t id) {
    EffectIdList& ids = map.GetOrAdd(key);
    // A list just added has no capacity and takes over a spare's. Unfile stores spares empty, so
    // no old ids come along.
    if (ids.capacity() == 0 && !spareIdLists.empty()) {
        ids = std::move(spareIdLists.back());
        spareIdLists.pop_back();
    }
    ids.push_back(id);
}
}  // namespace

EffectPtr BuffBook::AddSkillEffect(IEffectRole& role, const std::shared_ptr<BattleEffectInfo>& data) {
    if (!data || !data->skillEffect) {
        Engine::Log::Error("AddSkillEffect: a record without an effect row");
        return nullptr;
    }
    const SkillEffectConfig& row = *data->skillEffect;
    BuffFiles files = role.Files();
    EffectPtr result;
    if (files.buffIdMap.ContainsKey(row.id)) {
        // By index, re-reading the list: a refresh may end an effect and unfile it.
        for (std::size_t i = 0;; ++i) {
            const EffectIdList* ids = files.buffIdMap.Find(row.id);
            if (!ids || i >= ids->size()) break;
            const int32_t id = (*ids)[i];
            if (EffectPtr* found = files.effectMap.Find(id)) {
                // The shared copy keeps the effect alive through Refresh, which may remove its map
                // entry and leave found dangling.
                EffectPtr effect = *found;
                effect->Refresh();
                result = effect;
            }
        }
    } else {
        // The count rises before it is used, so a count of 0 gives instance id 1; the number is
        // spent even when no effect comes back.
        files.effectCount += 1;
        result = SkillEffectExtend::NewSkillEffect(role.Carrier(), files.effectCount, data);
        if (row.duration == -1 && result) files.tempSkillEffects.push_back(result);
    }
    if (!row.eff_one_off.empty()) role.RaiseEvent(B_EventType::BATTLE_EFFECT_ADD, data);
    return result;
}

void BuffBook::UpdateEffects(IEffectRole& role, LFloat frameTime) {
    const BuffFiles files = role.Files();
    std::vector<EffectPtr>& effects = files.skillEffects;
    LiveEffects& live = files.liveEffects;
    const uint32_t generation = live.generation;
    // The places of the whole list from the last to the first; those of ended effects are
    // skipped (stepping them does nothing, and the list only shrinks when it is emptied, which
    // ends the skipping: the rest of the pass then walks every place as it stands).
    std::size_t i = effects.size();
    std::size_t p = live.places.size();
    while (true) {
        const bool skipping = live.generation == generation;
        if (skipping) {
            if (p == 0) break;
            i = live.places[--p];
        } else {
            if (i == 0) break;
            --i;
        }
        if (i >= effects.size()) break;
        SkillEffect* effect = effects[i].get();
        if (!effect) continue;
        effect->Update(frameTime);  // the effect holds itself while it steps
        // Erasing at p shifts just the places above it, which were visited already or added during
        // this pass, so the walk down stays correct. With places 0, 2, 5 and p at 1, dropping 2
        // leaves 0 still to come. After a generation change p no longer refers to this list.
        if (skipping && live.generation == generation && !effect->IsActive)
            live.places.erase(live.places.begin() + std::ptrdiff_t(p));
    }
}

void BuffBook::TryAddState(IEffectRole& role, const EffectPtr& effect) {
    if (effect->config->duration != 0) role.AddState(effect->config->eff_type, effect->Id);
}

void BuffBook::BuffState(IEffectRole& role, SkillEffectState state, const EffectPtr& effect) {
    switch (state) {
        case SkillEffectState::SKILL_EVENT_EFFECT_NEW:
            OnNew(role, effect);
            break;
        case SkillEffectState::SKILL_EVENT_EFFECT_EFFECTIVE:
            role.Effective(effect);
            role.RaiseEvent(B_EventType::BATTLE_EFFECT_EFFECTIVE, effect->Data);
            break;
        case SkillEffectState::SKILL_EVENT_EFFECT_UPDATE:
            break;
        case SkillEffectState::SKILL_EVENT_EFFECT_DEL:
            OnDel(role, effect);
            break;
    }
}

void BuffBook::OnNew(IEffectRole& role, const EffectPtr& effect) {
    BuffFiles files = role.Files();
    // The place is the size before the push: with three effects listed, the new one gets place 3.
    files.liveEffects.places.push_back(uint32_t(files.skillEffects.size()));
    files.skillEffects.push_back(effect);
    File(files.buffTypeMap, effect->BuffType, effect->Id);
    if (effect->BuffSubType > 0) File(files.buffSubTypeMap, effect->BuffSubType, effect->Id);
    File(files.buffIdMap, effect->BuffId, effect->Id);
    if (files.effectMap.ContainsKey(effect->Id)) {
        Engine::Log::Error("W..effectMap.ContainsKey:" + std::to_string(effect->Id));
    } else {
        files.effectMap.Add(effect->Id, effect);
    }
    if (effect->config->eff_type == kKindShield) files.shieldEffectList.push_back(effect);
    // Raised after the filing, so listeners and passives can already find the effect in the role's
    // files.
    role.RaiseEvent(B_EventType::BATTLE_EFFECT_NEW, effect->Data);
    role.Passive(PassiveTrigType::BuffChanged, effect->Data);
}

void BuffBook::Unfile(OrderedMap<int32_t, EffectIdList>& map, int32_t key, int32_t id) {
    EffectIdList* ids = map.Find(key);
    if (!ids) return;
    auto it = std::find(ids->begin(), ids->end(), id);
    if (it != ids->end()) ids->erase(it);
    if (!ids->empty()) return;
    // The room is moved out before Remove, which drops the list that ids points to.
    if (spareIdLists.size() < kSpareIdLists) spareIdLists.push_back(std::move(*ids));
    map.Remove(key);
}

void BuffBook::OnDel(IEffectRole& role, const EffectPtr& effect) {
    const std::shared_ptr<BattleEffectInfo> data = effect->Data;
    // Runs before the unfiling, so passives still find the ending effect in the role's files.
    role.Passive(PassiveTrigType::BuffRemove, data);
    BuffFiles files = role.Files();
    Unfile(files.buffTypeMap, effect->BuffType, effect->Id);
    // OnNew files no sub type of 0 or below; for those Unfile finds no list and returns.
    Unfile(files.buffSubTypeMap, effect->BuffSubType, effect->Id);
    Unfile(files.buffIdMap, effect->BuffId, effect->Id);
    files.effectMap.Remove(effect->Id);

    const SkillEffectConfig& row = *effect->config;
    switch (row.eff_type) {
        case kKindAttribute:
            role.RemoveBuffAttr(row.id);
            break;
        case kKindImmune:
            for (const IntArray& r : row.eff_param)
                for (int32_t v : r) role.RemoveImmune(v);
            break;
        case kKindTransform:
            role.SetPlayerState(ActionType::Idle);
            break;
        case kKindShield: {
            auto& shields = files.shieldEffectList;
            auto it = std::find_if(shields.begin(), shields.end(),
                                   [&](const EffectPtr& e) { return e->Id == effect->Id; });
            if (it != shields.end()) shields.erase(it);
            // CurrentShield is rebuilt from the shields that remain: Values 300 and 200 give 500,
            // and an empty list gives 0.
            int32_t sum = 0;
            for (const EffectPtr& e : shields) sum = Wrap::Add(sum, e->Value);
            role.UpdateAttr(RoleAttrType::CurrentShield, sum);
            break;
        }
        case kKindTransformState:
            role.StopAttack();
            break;
        default:
            break;
    }
    role.RemoveState(row.eff_type, effect->Id);
    role.RaiseEvent(B_EventType::BATTLE_EFFECT_DEL, data);

    if (files.endActionSkillGroupId > 0 && data && files.endActionSkillGroupId == data->skillGroupId) {
        // Cleared before the event and the delayed call, so another effect of the same group
        // ending later does not start them again.
        files.endActionSkillGroupId = -1;
        role.RaiseEvent(B_EventType::BATTLE_RESETANIM);
        if (!data->skill || !data->skill->SkillConfig || data->skill->SkillConfig->delay.empty())
            throw BattleError("BuffState: the record of skill group " + std::to_string(data->skillGroupId) +
                              " has no skill delay");
        const int32_t groupId = data->skillGroupId;
        IEffectRole* self = &role;
        role.RoleDelayCall(LFloat(true, data->skill->SkillConfig->delay[0]), [self, groupId] {
            // The role may have moved on to another skill group during the delay, and that one
            // must not be ended here. groupId is a copy, but self is a plain pointer, so the role
            // has to outlive the pending call.
            const int32_t current = self->CurrentSkillGroupId();
            if (current == -1 || current == groupId) self->SubSkillOver();
        });
    }
}

}  // namespace Corvane
